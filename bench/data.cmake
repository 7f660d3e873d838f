# The data layer against plain sqlite3 loops doing the same work, on a
# generated table of 1,000,000 users.
tralmona_add_bench(bench_data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_data.cpp
  LIBS tralmona_data SQLite::SQLite3)
