# tests/platform_sdl/extra.cmake: the scratch folders tell the log its folder (core).
target_link_libraries(test_platform_sdl PRIVATE vm_core)
