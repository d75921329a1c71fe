# extra.cmake: the sound tests also drive the SDL mixer under SDL's dummy and disk audio drivers.
target_link_libraries(test_sound PRIVATE vm_platform_sdl)
