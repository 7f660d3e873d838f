# The client recordset's row store: time to open and memory held on a
# million rows against the bytes of their values.
tralmona_add_bench(bench_rowstore
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_rowstore.cpp
  LIBS tralmona_data SQLite::SQLite3)
