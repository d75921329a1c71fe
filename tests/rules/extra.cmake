# tests/rules/extra.cmake: recorded levels (tests/rules/recordings/) are read from the source tree.
target_compile_definitions(test_rules PRIVATE VELMARINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
