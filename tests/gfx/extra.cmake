# tests/gfx/extra.cmake: the bitmap tests spell game paths from data's program folder.
target_link_libraries(test_gfx PRIVATE vm_data)
