# GameplayRun.cmake: plays a scripted level in a headless game and checks what the run leaves.
#
# cmake -DGAME=velmarine -DSCRIPT=file.txt -DDATA=build/Data -DWORK=folder -DSEED=n -P GameplayRun.cmake
# WORK becomes a fresh program folder with a copy of the data pack; the screenshots land in it too.

foreach(var GAME SCRIPT DATA WORK SEED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "GameplayRun.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT EXISTS ${DATA}/std.gan)
  message(FATAL_ERROR "no data pack in ${DATA}: build the datapack target first")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DATA} DESTINATION ${WORK})

execute_process(
  COMMAND ${GAME} --headless --script ${SCRIPT} --data ${WORK} --seed ${SEED}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the game ended with ${status}\n${out}${err}")
endif()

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
if(EXISTS ${WORK}/Data/Continue.dat)
  file(READ ${WORK}/Data/Continue.dat head LIMIT 4)
  if(head STREQUAL "QTX ")
    message(FATAL_ERROR "the level was saved instead of ending")
  endif()
endif()
message(STATUS "level played to its end; screenshots in ${WORK}")
