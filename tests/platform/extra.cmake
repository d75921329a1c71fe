# tests/platform/extra.cmake: the file tests spell game paths from data's program folder.
target_link_libraries(test_platform PRIVATE vm_data)
