# The program's start-up and peak memory against a Qt hello world built
# with the same flags.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(bench_startup_hello EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/bench_startup_hello.cpp)
target_link_libraries(bench_startup_hello PRIVATE Qt6::Widgets)
set_target_properties(bench_startup_hello PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/helpers)
add_executable(bench_startup_hello_painted EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/bench_startup_hello_painted.cpp)
target_link_libraries(bench_startup_hello_painted PRIVATE Qt6::Widgets)
set_target_properties(bench_startup_hello_painted PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/helpers)
tralmona_add_bench(bench_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
target_compile_definitions(bench_startup PRIVATE TRALMONA_PROGRAM="$<TARGET_FILE:tralmona>"
                                                 TRALMONA_HELLO="$<TARGET_FILE:bench_startup_hello>"
                                                 TRALMONA_HELLO_PAINTED="$<TARGET_FILE:bench_startup_hello_painted>")
add_dependencies(bench_startup bench_startup_hello bench_startup_hello_painted tralmona)
