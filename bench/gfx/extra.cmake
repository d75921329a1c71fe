# bench/gfx/extra.cmake: the desktop present benchmark runs the window conversion of the SDL backend.
target_link_libraries(bench_gfx PRIVATE vm_platform_sdl)
