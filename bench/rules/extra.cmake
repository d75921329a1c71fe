# bench/rules/extra.cmake: the benchmark plays the tests' random level to have an honest recording.
target_include_directories(bench_rules PRIVATE ${CMAKE_SOURCE_DIR}/tests/rules)
