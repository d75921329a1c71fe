# tests/app/online.cmake: the game's online scores against the real score server on loopback; included
# after server/ by the top CMakeLists.txt, when the server is built.
add_test(NAME app.online_scores
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/online_test.sh $<TARGET_FILE:velmarine> $<TARGET_FILE:velmarine-scores>
                 ${CMAKE_BINARY_DIR}/Data ${CMAKE_SOURCE_DIR})
set_tests_properties(app.online_scores PROPERTIES LABELS app TIMEOUT 120)
add_test(NAME app.online_record_replay
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/record_test.sh $<TARGET_FILE:velmarine> $<TARGET_FILE:vm_xtool>
                 ${CMAKE_BINARY_DIR}/Data $<TARGET_FILE:velmarine-scores>)
set_tests_properties(app.online_record_replay PROPERTIES LABELS app TIMEOUT 120 SKIP_RETURN_CODE 77)
add_test(NAME app.online_window_close
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/online_window_test.sh $<TARGET_FILE:velmarine> $<TARGET_FILE:vm_xtool>
                 ${CMAKE_BINARY_DIR}/Data)
set_tests_properties(app.online_window_close PROPERTIES LABELS app TIMEOUT 120 SKIP_RETURN_CODE 77)
