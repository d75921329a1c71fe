# web.cmake: the browser build (emcmake): the game over the web backend, and the headless game as
# WebAssembly for the parity run under Node, over the modules' libraries. Included by CMakeLists.txt
# after the modules, in place of the native programs.
set(VM_WEB_OUT ${CMAKE_BINARY_DIR} CACHE PATH "where index.html, the .js, .wasm and .data go")
set(VM_WEB_DATA "" CACHE PATH "the data pack folder made by the native build (build/Data)")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${VM_WEB_OUT})

set(web_src ${CMAKE_SOURCE_DIR}/src/platform/web)
# The browser's backend: the page's window, display, sound and storage, and the host that drives the
# game; NoDesktop.cpp stands in for the desktop backend in the command-line game below.
vm_module(vm_platform_web platform/web EXCLUDE NoDesktop.cpp DEPS vm_core)
set(web_common_links -O2 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1)

# The page: velmarine.js, .wasm and .data beside our own index.html (emcc's HTML output is not used:
# its minifier crashes at -O2 in this version).
add_executable(velmarine ${CMAKE_SOURCE_DIR}/src/app/WebMain.cpp)
target_link_libraries(velmarine PRIVATE vm_app vm_platform_web)
set_target_properties(velmarine PROPERTIES SUFFIX ".js"
  LINK_DEPENDS "${web_src}/library.js;${web_src}/page.js;${VM_WEB_DATA}/std.gan")
target_link_options(velmarine PRIVATE ${web_common_links} -sENVIRONMENT=web
  "SHELL:--js-library ${web_src}/library.js" "SHELL:--pre-js ${web_src}/page.js"
  "SHELL:--preload-file ${VM_WEB_DATA}@/pack/Data" --use-preload-cache
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString']")
add_custom_command(TARGET velmarine POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${VM_WEB_OUT}/index.html)

# The command-line game, headless only, reading and writing the real files through Node.
add_executable(velmarine-headless ${CMAKE_SOURCE_DIR}/src/app/Main.cpp ${web_src}/NoDesktop.cpp)
target_link_libraries(velmarine-headless PRIVATE vm_app vm_platform_headless)
set_target_properties(velmarine-headless PROPERTIES SUFFIX ".js")
target_link_options(velmarine-headless PRIVATE ${web_common_links} -sENVIRONMENT=node -sNODERAWFS=1
  -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
