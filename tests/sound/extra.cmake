# tests/sound/extra.cmake: the sound tests also drive the SDL mixer under SDL's dummy and disk audio
# drivers, and find their waves below data's program folder.
target_link_libraries(test_sound PRIVATE vm_platform_sdl vm_data)
# The browser's wave output runs here too, over a fake of its page library (WebWaveOutTest.cpp).
target_sources(test_sound PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/web/WebWaveOut.cpp)
# The refusal reasons are checked in waveplay's own output too.
if(TARGET waveplay)
  add_dependencies(test_sound waveplay)
  target_compile_definitions(test_sound PRIVATE WAVEPLAY_BIN="$<TARGET_FILE:waveplay>")
endif()
