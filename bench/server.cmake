# Chapter 3.2's click and UpdateBatch on a database on a PostgreSQL server,
# against psql printing the same table and a plain libpq UPDATE loop, on a
# throwaway cluster the benchmark starts itself (the tests' own).
if(TARGET tralmona_pg_test_support OR BUILD_TESTING)
  tralmona_add_bench(bench_server
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_server.cpp
    LIBS tralmona_chapter32 tralmona_pg_test_support PkgConfig::LIBPQ SQLite::SQLite3)
endif()
