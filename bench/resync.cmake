# Resync of one row on a client recordset of 1,000,000 rows against one of
# 1,000 rows: the row is read by its key, whatever the table's size.
tralmona_add_bench(bench_resync
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_resync.cpp
  LIBS tralmona_data SQLite::SQLite3)
