# tests/app/extra.cmake: zlib reads back screenshots; the command line tests run the game program;
# the desktop test drives the real window under a virtual X server.
find_package(ZLIB REQUIRED)
target_link_libraries(test_app PRIVATE ZLIB::ZLIB)
if(TARGET velmarine)
  add_dependencies(test_app velmarine)
  target_compile_definitions(test_app PRIVATE VELMARINE_BIN="$<TARGET_FILE:velmarine>")
endif()
