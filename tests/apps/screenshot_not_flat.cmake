# Renders frames under a virtual display and checks the screenshot. Skips where there is no xvfb-run.
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN)
  message("SKIPPED: xvfb-run is not installed")
  return()
endif()
file(REMOVE ${OUT})
# Under the sanitizers, the system's GL driver and D-Bus leave allocations that the leak checker reports
# at exit; memory and undefined-behaviour errors still stop the run.
set(asan_options "$ENV{ASAN_OPTIONS}")
if(asan_options)
  string(APPEND asan_options ":")
endif()
string(APPEND asan_options "detect_leaks=0")
execute_process(COMMAND ${CMAKE_COMMAND} -E env "ASAN_OPTIONS=${asan_options}" ${XVFB_RUN} -a ${WINDOW} --scene 2 --screenshot ${OUT} --frames 120 --width 320 --height 240
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "window failed (${rc}):\n${out}\n${err}")
endif()
# The game scene's objects were drawn: the surface, the shaft's blocks, the stands, the player.
string(REGEX MATCH "drawn ([0-9]+) meshes ([0-9]+) labels" drawn "${out}")
if(NOT drawn OR CMAKE_MATCH_1 LESS 40 OR CMAKE_MATCH_2 LESS 10)
  message(FATAL_ERROR "the game scene was not drawn: '${drawn}'\n${out}")
endif()
execute_process(COMMAND ${CHECK} ${OUT} 320 240 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "bad screenshot: ${out}${err}")
endif()
message("${out}")
