# tests/app/extra.cmake: zlib reads back screenshots; the command line tests run the game program;
# the desktop test drives the real window under a virtual X server.
find_package(ZLIB REQUIRED)
target_link_libraries(test_app PRIVATE ZLIB::ZLIB vm_platform_template)
target_compile_definitions(test_app PRIVATE VELMARINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
if(TARGET velmarine)
  add_dependencies(test_app velmarine)
  target_compile_definitions(test_app PRIVATE VELMARINE_BIN="$<TARGET_FILE:velmarine>")
endif()

find_package(X11)
if(TARGET velmarine AND X11_FOUND)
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
endif()
# The desktop test and the scripted runs play the real data pack.
if(TARGET datapack)
  add_dependencies(test_app datapack)
endif()
