# The data layer against plain sqlite3 loops doing the same work, on a
# generated table of 1,000,000 users.
tralmona_add_bench(bench_data
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_data.cpp
  LIBS tralmona_data SQLite::SQLite3)
# UpdateBatch on tmpfs against a plain prepared UPDATE loop, with and without
# conflicts, and Qt's QSqlTableModel::submitAll for scale.
find_package(Qt6 REQUIRED COMPONENTS Sql)
tralmona_add_bench(bench_update_batch
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_update_batch.cpp
  LIBS tralmona_data Qt6::Sql SQLite::SQLite3)
