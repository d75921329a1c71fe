# tests/engine/extra.cmake: sprite fixtures are written with the collection writer.
target_link_libraries(test_engine PRIVATE vm_spritewriter)
