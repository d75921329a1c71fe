# GameplayRun.cmake: plays a scripted level in a headless game and checks what the run leaves.
#
# cmake -DGAME=velmarine -DSCRIPT=file.txt -DDATA=build/Data -DWORK=folder -DSEED=n -P GameplayRun.cmake
# WORK becomes a fresh program folder with a copy of the data pack; the screenshots land in it too.

cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../scripts/HeadlessRun.cmake)
run_headless_game()

foreach(shot highlight burst quit hurry end)
  if(NOT EXISTS ${WORK}/gameplay_${shot}.png)
    message(FATAL_ERROR "no screenshot gameplay_${shot}.png")
  endif()
endforeach()

# The level ran to its end: the high score scene was reached and left (its table is written then),
# and no saved game of the level survives (a name entry may leave its own plain record instead).
if(NOT EXISTS ${WORK}/Data/Highscore.dat)
  message(FATAL_ERROR "the level did not reach the high score scene: no Data/Highscore.dat")
endif()
expect_no_saved_game("the level was saved instead of ending")
message(STATUS "level played to its end; screenshots in ${WORK}")
