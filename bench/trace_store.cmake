# What telling and keeping each event of a batch send costs: no listener,
# one that keeps nothing, one that keeps every event in the window's log.
tralmona_add_bench(bench_trace_store
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_trace_store.cpp
  LIBS tralmona_tracewindow tralmona_chapter32 SQLite::SQLite3)
