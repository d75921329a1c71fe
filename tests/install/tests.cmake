# tests/install/tests.cmake: the installed game played as a user who cannot write its pack (label
# "install"). Included by the top level; needs the game, its data pack, icons and documents built.
if(TARGET velmarine AND TARGET datapack)
  add_test(NAME Install.InstalledGameKeepsStateInTheUsersFolder
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_BINARY_DIR}
            ${CMAKE_SOURCE_DIR}/tests/scripts/walkthrough.txt ${CMAKE_INSTALL_PREFIX})
  set_tests_properties(Install.InstalledGameKeepsStateInTheUsersFolder PROPERTIES LABELS install TIMEOUT 600)
endif()
# The copyright file's stanzas against the source tree, and its list of lettered pictures against
# the pack drawn again with other fonts.
if(TARGET makedata AND TARGET datapack)
  add_test(NAME Install.CopyrightNamesSourcePathsAndEveryLetteredPicture
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/copyright_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} $<TARGET_FILE:makedata>)
  set_tests_properties(Install.CopyrightNamesSourcePathsAndEveryLetteredPicture PROPERTIES LABELS install)
endif()
# scripts/deps.sh on made-up systems: no apt, VM_DEPS=0, the apt lock, no root and no sudo.
add_test(NAME Install.DepsScriptWaitsForAptAndLeavesOtherSystemsToCMake
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/deps_test.sh ${CMAKE_SOURCE_DIR}/scripts/deps.sh)
set_tests_properties(Install.DepsScriptWaitsForAptAndLeavesOtherSystemsToCMake PROPERTIES LABELS install)
# The manual page against the game's own --help.
if(TARGET velmarine)
  add_test(NAME Install.ManPageDocumentsEveryFlagAndTheScripts
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/manpage_test.sh $<TARGET_FILE:velmarine> ${CMAKE_SOURCE_DIR}/packaging/velmarine.6.in)
  set_tests_properties(Install.ManPageDocumentsEveryFlagAndTheScripts PROPERTIES LABELS install)
endif()
