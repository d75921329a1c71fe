# tests/reliability/tests.cmake: end-to-end runs of the game program on damaged data files
# (label "reliability"). Included by the top level; needs the game and the generated data pack.
if(TARGET velmarine AND TARGET datapack)
  add_executable(test_reliability ${CMAKE_CURRENT_LIST_DIR}/DamagedFilesTest.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/StaleScoreTest.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/NameEntryShutDownTest.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/UnreadableStateTest.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/FolderSyncTest.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/AwayTimeTest.cpp)
  target_link_libraries(test_reliability PRIVATE vm_scenes GTest::gtest GTest::gtest_main)
  target_include_directories(test_reliability PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(test_reliability PRIVATE VELMARINE_BIN="$<TARGET_FILE:velmarine>"
                             DATA_PACK="${CMAKE_BINARY_DIR}/Data")
  add_dependencies(test_reliability velmarine datapack)
  gtest_discover_tests(test_reliability WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS reliability TIMEOUT 600)
endif()
