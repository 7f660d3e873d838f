# Moving through a client-side recordset and showing a row cost the same on a
# million rows as on a thousand.
tralmona_add_bench(bench_recordview
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_recordview.cpp
  LIBS tralmona_recordview SQLite::SQLite3)
