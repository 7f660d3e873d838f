# The server through a link of the tests' own that adds a 2 ms round trip, as
# a school's network would: small and large sends, and chapter 3.2's click.
if(TARGET tralmona_pg_test_support OR BUILD_TESTING)
  tralmona_add_bench(bench_network
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_network.cpp
    LIBS tralmona_chapter32 tralmona_pg_test_support PkgConfig::LIBPQ SQLite::SQLite3)
endif()
