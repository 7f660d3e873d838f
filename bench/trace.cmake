# The trace's cost with no listener: the usual build against a twin whose
# data layer is built with every trace hook left out. Each program links its
# own copy of the layer's objects, which stands in for the library's, so the
# two are laid out alike and differ only in the hooks.
tralmona_add_bench(bench_trace_cost
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_trace_cost.cpp ${TRALMONA_DATA_SOURCES}
  LIBS tralmona_chapter32 SQLite::SQLite3 Threads::Threads)
add_executable(trace_cost_bypassed EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/bench_trace_cost.cpp ${TRALMONA_DATA_SOURCES})
target_compile_definitions(trace_cost_bypassed PRIVATE TRALMONA_TRACE_BYPASS)
target_link_libraries(trace_cost_bypassed PRIVATE tralmona_chapter32 SQLite::SQLite3 Threads::Threads)
set_target_properties(trace_cost_bypassed PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
target_compile_definitions(bench_trace_cost PRIVATE TRALMONA_TRACE_TWIN="$<TARGET_FILE:trace_cost_bypassed>")
add_dependencies(bench_trace_cost trace_cost_bypassed)
