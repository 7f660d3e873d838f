# Chapter 3.2's whole click against `sqlite3 -line` printing the same table,
# and how it grows with the rows; chapter 3.3's binding and painting against
# opening the recordset alone, and a jump to the last row on a million rows
# against a thousand.
tralmona_add_bench(bench_chapter32
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_chapter32.cpp
  LIBS tralmona_chapter32 SQLite::SQLite3)
tralmona_add_bench(bench_chapter33
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_chapter33.cpp
  LIBS tralmona_chapter33 SQLite::SQLite3)
