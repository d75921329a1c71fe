# tests/scenes/extra.cmake: menu and page fixtures are sprite collections written by the sprite writer;
# the scenes run in the world the game application sets up.
target_link_libraries(test_scenes PRIVATE vm_spritewriter vm_app)

# The whole game walked through headless by a script on the generated data pack; the run's checks
# (exit status, the high score file, the sound setting) are in WalkthroughRun.cmake.
add_dependencies(test_scenes velmarine datapack)
add_test(NAME Walkthrough.WholeGameLikeAPlayer
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:velmarine>
          -DSCRIPT=${CMAKE_SOURCE_DIR}/tests/scripts/walkthrough.txt
          -DDATA=${CMAKE_BINARY_DIR}/Data -DWORK=${CMAKE_BINARY_DIR}/walkthrough -DSEED=7
          -P ${CMAKE_SOURCE_DIR}/tests/scripts/WalkthroughRun.cmake)
set_tests_properties(Walkthrough.WholeGameLikeAPlayer PROPERTIES LABELS scenes)
