# The trace window: the paint of the log's last screen with 100,000 events
# against 1,000, the memory 100,000 logged batch events take, and chapter
# 3.2's click and an UpdateBatch of 10,000 rows with the window open against
# the same with it closed.
tralmona_add_bench(bench_tracewindow
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_tracewindow.cpp
  LIBS tralmona_tracewindow tralmona_chapter32 SQLite::SQLite3)
