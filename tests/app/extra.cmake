# tests/app/extra.cmake: zlib reads back screenshots; the command line tests run the game program;
# the desktop test drives the real window under a virtual X server.
find_package(ZLIB REQUIRED)
target_link_libraries(test_app PRIVATE ZLIB::ZLIB vm_platform_template vm_platform_sdl)
target_compile_definitions(test_app PRIVATE VELMARINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(test_app velmarine)
target_compile_definitions(test_app PRIVATE VELMARINE_BIN="$<TARGET_FILE:velmarine>")

# The X tool is always built, so the desktop tests never vanish: without Xvfb they show as skipped.
find_package(X11 REQUIRED)
add_executable(vm_xtool ${CMAKE_CURRENT_LIST_DIR}/xtool/XTool.cpp)
target_link_libraries(vm_xtool PRIVATE X11::X11 ZLIB::ZLIB)
add_test(NAME app.desktop_window
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/desktop_test.sh $<TARGET_FILE:velmarine> $<TARGET_FILE:vm_xtool>
                 ${CMAKE_BINARY_DIR}/Data)
set_tests_properties(app.desktop_window PROPERTIES LABELS app TIMEOUT 120)
add_test(NAME app.desktop_record_replay
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/record_test.sh $<TARGET_FILE:velmarine> $<TARGET_FILE:vm_xtool>
                 ${CMAKE_BINARY_DIR}/Data)
set_tests_properties(app.desktop_record_replay PROPERTIES LABELS app TIMEOUT 120)
add_test(NAME app.desktop_mouse_player
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/desktop_play_test.sh $<TARGET_FILE:velmarine> $<TARGET_FILE:vm_xtool>
                 ${CMAKE_BINARY_DIR}/Data)
set_tests_properties(app.desktop_mouse_player PROPERTIES LABELS app TIMEOUT 120)
# A machine without the X server shows them as skipped, never as passed.
set_tests_properties(app.desktop_window app.desktop_record_replay app.desktop_mouse_player PROPERTIES
  SKIP_RETURN_CODE 77)
add_test(NAME app.desktop_without_xvfb_is_skipped
         COMMAND sh -c "XVFB=velmarine-no-x-server \"$0\" \"$@\"; [ $? -eq 77 ]"
                 ${CMAKE_CURRENT_LIST_DIR}/desktop_test.sh $<TARGET_FILE:velmarine> $<TARGET_FILE:vm_xtool>
                 ${CMAKE_BINARY_DIR}/Data)
set_tests_properties(app.desktop_without_xvfb_is_skipped PROPERTIES LABELS app TIMEOUT 60)
# The desktop test and the scripted runs play the real data pack.
add_dependencies(test_app datapack)

