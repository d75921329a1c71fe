# tests/TestFolders.cmake: one test program per module folder under tests/ (tests/X tests the library
# vm_X); a folder with its own tests.cmake sets up its own runs; a folder that would build nothing
# stops the configure, so no test is left out without a word.

# Folders of shared test inputs (scripts, their runners) that build no test of their own.
set(VM_TEST_INPUT_DIRS scripts)

# The test program of one module folder: its sources, the library under test, the headless backend
# every fixture draws on, and the folder's own extra.cmake (fixture writers, data, more runs).
function(vm_module_tests dir mod sources)
  add_executable(test_${mod} ${sources})
  target_link_libraries(test_${mod} PRIVATE vm_${mod} vm_platform_headless GTest::gtest GTest::gtest_main)
  target_include_directories(test_${mod} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools)
  gtest_discover_tests(test_${mod} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${mod})
  if(EXISTS ${dir}/extra.cmake)
    include(${dir}/extra.cmake)
  endif()
endfunction()

function(vm_test_folders root)
  file(GLOB dirs LIST_DIRECTORIES true ${root}/*)
  foreach(dir ${dirs})
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    get_filename_component(mod ${dir} NAME)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(EXISTS ${dir}/tests.cmake)
      include(${dir}/tests.cmake)
    elseif(mod IN_LIST VM_TEST_INPUT_DIRS)
      continue()
    elseif(NOT TARGET vm_${mod})
      message(FATAL_ERROR "tests/${mod}: no library vm_${mod} to test; name the folder after the module "
                          "its tests are for, or give it a tests.cmake")
    elseif(NOT sources)
      message(FATAL_ERROR "tests/${mod}: no test sources (*.cpp), so no test of vm_${mod} would run")
    else()
      vm_module_tests(${dir} ${mod} "${sources}")
    endif()
  endforeach()
endfunction()
