# Menu and page fixtures are sprite collections written by the sprite writer.
target_link_libraries(test_scenes PRIVATE vm_spritewriter)
