# Chapter 3.2's whole click against `sqlite3 -line` printing the same table,
# its growth with the rows and its peak memory against its text; chapter
# 3.3's press, jump and memory against Qt's own SQL models, its binding
# against opening the recordset alone, and a jump on a million rows against
# a thousand.
find_package(Qt6 REQUIRED COMPONENTS Sql)
tralmona_add_bench(bench_chapter32
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_chapter32.cpp
  LIBS tralmona_chapter32 SQLite::SQLite3)
tralmona_add_bench(bench_chapter33
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_chapter33.cpp
  LIBS tralmona_chapter33 Qt6::Sql SQLite::SQLite3)
