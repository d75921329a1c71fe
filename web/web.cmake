# web.cmake: the browser build (emcmake): the game over the web backend, and the headless game as
# WebAssembly for the parity run under Node, over the modules' libraries. Included by CMakeLists.txt
# after the modules, in place of the native programs.
set(VM_WEB_OUT ${CMAKE_BINARY_DIR}/site CACHE PATH "the site folder: the page's own files and nothing else")
set(VM_WEB_DATA "" CACHE PATH "the data pack folder made by the native build (build/Data)")
set(VM_WEB_ICONS "" CACHE PATH "the icons drawn by the native build's makeicons (SIZExSIZE/apps/velmarine.png)")

set(web_src ${CMAKE_SOURCE_DIR}/src/platform/web)
# The browser's backend: the page's window, display, sound and storage, and the host that drives the
# game; NoDesktop.cpp stands in for the desktop backend in the command-line game below.
vm_module(vm_platform_web platform/web EXCLUDE NoDesktop.cpp DEPS vm_core)
set(web_common_links -O2 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1)

# The page: velmarine.js, .wasm and .data beside our own index.html, script, manifest, icons and
# service worker (emcc's HTML output is not used: its minifier crashes at -O2 in this version). The
# page fetches the .wasm and .data itself, for its progress and its failure message.
add_executable(velmarine ${CMAKE_SOURCE_DIR}/src/app/WebMain.cpp)
target_link_libraries(velmarine PRIVATE vm_app vm_platform_web)
set(site_sources index.html shell.js sw.js manifest.webmanifest site.cmake)
list(TRANSFORM site_sources PREPEND ${CMAKE_SOURCE_DIR}/web/)
set_target_properties(velmarine PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VM_WEB_OUT}
  LINK_DEPENDS "${web_src}/library.js;${web_src}/page.js;${VM_WEB_DATA}/std.gan;${site_sources}")
target_link_options(velmarine PRIVATE ${web_common_links} -sENVIRONMENT=web
  "SHELL:--js-library ${web_src}/library.js" "SHELL:--pre-js ${web_src}/page.js"
  "SHELL:--preload-file ${VM_WEB_DATA}@/pack/Data"
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString']")
add_custom_command(TARGET velmarine POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/web -DOUT=${VM_WEB_OUT} -DICONS=${VM_WEB_ICONS}
    -P ${CMAKE_SOURCE_DIR}/web/site.cmake)

# The command-line game, headless only, reading and writing the real files through Node; it stays in
# the build folder, out of the site.
add_executable(velmarine-headless ${CMAKE_SOURCE_DIR}/src/app/Main.cpp ${web_src}/NoDesktop.cpp)
target_link_libraries(velmarine-headless PRIVATE vm_app vm_platform_headless)
set_target_properties(velmarine-headless PROPERTIES SUFFIX ".js")
target_link_options(velmarine-headless PRIVATE ${web_common_links} -sENVIRONMENT=node -sNODERAWFS=1
  -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0)
