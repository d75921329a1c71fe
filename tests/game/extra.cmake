# tests/game/extra.cmake: the gameplay tests write their sprite fixtures with the collection writer.
target_link_libraries(test_game PRIVATE vm_spritewriter)
