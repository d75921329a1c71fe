# bench/gfx/extra.cmake: the desktop present benchmark runs the window conversion of the SDL backend
# over the headless display.
target_link_libraries(bench_gfx PRIVATE vm_platform_sdl vm_platform_headless)
