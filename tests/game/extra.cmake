# tests/game/extra.cmake: the gameplay tests write their sprite fixtures with the collection writer;
# a headless game plays a scripted level to its end on the generated data pack.
target_link_libraries(test_game PRIVATE vm_spritewriter)

add_dependencies(test_game velmarine datapack)
add_test(NAME GameplayScript.RandomLevelEndsInHighScores
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:velmarine>
          -DSCRIPT=${CMAKE_SOURCE_DIR}/tests/scripts/gameplay_random.txt
          -DDATA=${CMAKE_BINARY_DIR}/Data -DWORK=${CMAKE_BINARY_DIR}/gameplay-random -DSEED=7
          -P ${CMAKE_SOURCE_DIR}/tests/game/GameplayRun.cmake)
set_tests_properties(GameplayScript.RandomLevelEndsInHighScores PROPERTIES LABELS game)
