# packaging/Install.cmake: install rules (cmake --install, make install), make uninstall, the documents
# made at build time and the Debian package (make deb, through CPack). Included by the top level.
set(VM_APP_ID io.github.velmarine.velmarine)
set(VM_PACK_SUBDIR share/games/velmarine)
set(pkg ${CMAKE_SOURCE_DIR}/packaging)
set(deb ${CMAKE_SOURCE_DIR}/debian)
set(gen ${CMAKE_BINARY_DIR}/packaging)

# The version is the project's; the files that also name it must agree (a release changes them all).
file(STRINGS ${deb}/changelog changelog_top LIMIT_COUNT 1)
string(REGEX MATCH "\\(([^)]+)\\)" _ "${changelog_top}")
set(version_debian/changelog "${CMAKE_MATCH_1}")
file(READ ${pkg}/${VM_APP_ID}.metainfo.xml metainfo)
string(REGEX MATCH "<release version=\"([^\"]+)\"" _ "${metainfo}")
set(version_metainfo "${CMAKE_MATCH_1}")
foreach(where debian/changelog metainfo)
  if(NOT version_${where} STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "${where} names version '${version_${where}}' first, the project ${PROJECT_VERSION}")
  endif()
endforeach()

# The installed game finds its pack relative to itself first, then at the configured prefix.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/PlatformFiles.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS VM_PACK_DIR="${CMAKE_INSTALL_PREFIX}/${VM_PACK_SUBDIR}")

# The man page (with the version written in) and the changelog are installed gzipped, without a
# time stamp, as Debian has them.
configure_file(${pkg}/velmarine.6.in ${gen}/velmarine.6 @ONLY)
set(doc_outputs ${gen}/velmarine.6.gz ${gen}/changelog.gz)
add_custom_command(OUTPUT ${doc_outputs}
  COMMAND gzip -9n -c ${gen}/velmarine.6 > ${gen}/velmarine.6.gz
  COMMAND gzip -9n -c ${deb}/changelog > ${gen}/changelog.gz
  DEPENDS ${gen}/velmarine.6 ${deb}/changelog
  COMMENT "Compressing the man page and the changelog")
add_custom_target(docs ALL DEPENDS ${doc_outputs})

# Every rule belongs to the game's component; a second package adds a component of its own.
set(c COMPONENT velmarine)
# Which folders this install makes, noted first, so that make uninstall removes only those.
install(CODE "set(VM_BUILD \"${CMAKE_BINARY_DIR}\")" ${c})
install(SCRIPT ${pkg}/NoteNewFolders.cmake ${c})
install(TARGETS velmarine RUNTIME DESTINATION games ${c})
# A stripped install (the package) keeps no compiler notes either: one binary for every build folder.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND objcopy --remove-section=.comment \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/velmarine\")
endif()" ${c})
# The pack only: the state files a run in the build folder may have left there stay behind.
install(DIRECTORY ${CMAKE_BINARY_DIR}/Data/ DESTINATION ${VM_PACK_SUBDIR}/Data ${c}
  PATTERN "*.dat" EXCLUDE PATTERN "*.tmp" EXCLUDE)
# The menu entry starts the game where this install puts it: the prefix is the install's own
# (cmake --install --prefix, make install PREFIX=), not the configured one, and DESTDIR stays out.
install(CODE "set(VM_APP_ID ${VM_APP_ID})
configure_file(${pkg}/${VM_APP_ID}.desktop.in ${gen}/install/${VM_APP_ID}.desktop @ONLY)" ${c})
install(FILES ${gen}/install/${VM_APP_ID}.desktop DESTINATION share/applications ${c})
install(FILES ${pkg}/${VM_APP_ID}.metainfo.xml DESTINATION share/metainfo ${c})
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons ${c})
install(FILES ${gen}/velmarine.6.gz DESTINATION share/man/man6 ${c})
install(FILES ${deb}/copyright ${gen}/changelog.gz DESTINATION share/doc/velmarine ${c})

# make uninstall: removes what the last install wrote (install_manifest.txt), then the folders it made
# that are empty now.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DVM_BUILD=${CMAKE_BINARY_DIR} -P ${pkg}/Uninstall.cmake
  COMMENT "Removing the installed files")

# The package's text is the Debian source package's (debian/control), so that both say the same.
file(STRINGS ${deb}/control control)
set(in_game FALSE)
set(summary "")
set(description "")
foreach(line IN LISTS control)
  if(line MATCHES "^Package: ")
    set(in_game FALSE)
    if(line STREQUAL "Package: velmarine")
      set(in_game TRUE)
    endif()
  elseif(in_game AND line MATCHES "^Description: (.*)")
    set(summary "${CMAKE_MATCH_1}")
  elseif(in_game AND NOT summary STREQUAL "" AND line MATCHES "^ (.*)")
    string(APPEND description "${CMAKE_MATCH_1}\n")
  endif()
endforeach()
string(STRIP "${description}" description)

# One package today. A second one (its own install rules with COMPONENT NAME) turns on
# CPACK_DEB_COMPONENT_INSTALL and names each component's package (CPACK_DEBIAN_<COMPONENT>_PACKAGE_NAME);
# debian/ gets a stanza in control and a NAME.install file (dh_missing fails on a file no package takes).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmarine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${summary}")
set(CPACK_PACKAGE_DESCRIPTION "${description}")
set(CPACK_PACKAGE_CONTACT "Velmarine developers <velmarine@users.noreply.github.com>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/velmarine/velmarine")
include(CPack)
