# tests/data/extra.cmake: the safe writer is checked through every state file's own writer (scenes,
# game) in the world the game application sets up.
target_link_libraries(test_data PRIVATE vm_app vm_spritewriter)
