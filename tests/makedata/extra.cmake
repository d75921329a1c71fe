# tests/makedata/extra.cmake: the pack is read back through the game's own bitmap and sprite loaders.
target_link_libraries(test_makedata PRIVATE vm_engine)
