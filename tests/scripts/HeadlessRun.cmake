# HeadlessRun.cmake: the part every scripted headless run shares, included by the run checks.
#
# The including script is run as cmake -DGAME=velmarine -DSCRIPT=file.txt -DDATA=build/Data
# -DWORK=folder -DSEED=n -P Check.cmake. WORK becomes a fresh program folder with a copy of the data
# pack (no saves, no high scores, no setting), so runs never see each other's files.

# Runs the script in WORK and stops with the game's output unless it ends with 0; the game's
# output and error text are left in `out` and `err`.
macro(run_headless_game)
  foreach(var GAME SCRIPT DATA WORK SEED)
    if(NOT DEFINED ${var})
      message(FATAL_ERROR "${CMAKE_SCRIPT_MODE_FILE} needs -D${var}=...")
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
    message(FATAL_ERROR "the game ended with status ${status}\n${out}${err}")
  endif()
endmacro()

# A finished level deletes its saved game; the name entry may leave its own plain record under the
# same name, which has no "QTX " tag. Stops with `why` when a saved game is left over.
function(expect_no_saved_game why)
  if(EXISTS ${WORK}/Data/Continue.dat)
    file(READ ${WORK}/Data/Continue.dat head LIMIT 4)
    if(head STREQUAL "QTX ")
      message(FATAL_ERROR "${why}")
    endif()
  endif()
endfunction()
