# packaging/Install.cmake: install rules (cmake --install, make install), the documents made at build
# time and the Debian package (make deb, through CPack). Included by the top level.
set(VM_VERSION 2.0)
set(VM_APP_ID io.github.velmarine.velmarine)
set(VM_PACK_SUBDIR share/games/velmarine)

# The installed game finds its pack relative to itself first, then here.
target_compile_definitions(vm_platform PRIVATE VM_PACK_DIR="${CMAKE_INSTALL_PREFIX}/${VM_PACK_SUBDIR}")

set(pkg ${CMAKE_SOURCE_DIR}/packaging)
set(gen ${CMAKE_BINARY_DIR}/packaging)
configure_file(${pkg}/${VM_APP_ID}.desktop.in ${gen}/${VM_APP_ID}.desktop @ONLY)

# The man page and the changelog are installed gzipped, without a time stamp, as Debian has them.
set(doc_outputs ${gen}/velmarine.6.gz ${gen}/changelog.gz)
add_custom_command(OUTPUT ${doc_outputs}
  COMMAND gzip -9n -c ${pkg}/velmarine.6 > ${gen}/velmarine.6.gz
  COMMAND gzip -9n -c ${pkg}/changelog > ${gen}/changelog.gz
  DEPENDS ${pkg}/velmarine.6 ${pkg}/changelog
  COMMENT "Compressing the man page and the changelog")
add_custom_target(docs ALL DEPENDS ${doc_outputs})

install(TARGETS velmarine RUNTIME DESTINATION games)
# The pack only: the state files a run in the build folder may have left there stay behind.
install(DIRECTORY ${CMAKE_BINARY_DIR}/Data/ DESTINATION ${VM_PACK_SUBDIR}/Data
  PATTERN "*.dat" EXCLUDE PATTERN "*.tmp" EXCLUDE)
install(FILES ${gen}/${VM_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${pkg}/${VM_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons)
install(FILES ${gen}/velmarine.6.gz DESTINATION share/man/man6)
install(FILES ${pkg}/copyright ${gen}/changelog.gz DESTINATION share/doc/velmarine)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmarine)
set(CPACK_PACKAGE_VERSION ${VM_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "timed puzzle of same-coloured stone groups")
set(CPACK_PACKAGE_DESCRIPTION
  "Kestan Velmarine II is a puzzle for one player: tap a stone to outline\n"
  "its group of same-coloured neighbours and tap it again to burst it. A\n"
  "group of n stones scores n cubed. Stones fall into the gaps and new ones\n"
  "drop in from above. Three levels of four, five and six colours last 300\n"
  "seconds each, and the best five scores of each level are kept. Every\n"
  "colour has its own shape, so the stones read without colour too.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "Velmarine developers <velmarine@users.noreply.github.com>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/velmarine/velmarine")
include(CPack)
