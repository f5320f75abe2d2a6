# Runs the window under a virtual display: run_window(TIMEOUT <window and its arguments>) sets window_rc,
# window_out and window_err in the caller. xvfb-run's own exit status is not the window's: when several run
# at once its clean-up can fail and replace it, so a shell around the window prints the window's status and
# that is what window_rc holds.
find_program(XVFB_RUN xvfb-run)

function(run_window timeout)
  # Under the sanitizers, the system's GL driver and D-Bus leave allocations that the leak checker reports
  # at exit; memory and undefined-behaviour errors still stop the run.
  set(asan_options "$ENV{ASAN_OPTIONS}")
  if(asan_options)
    string(APPEND asan_options ":")
  endif()
  string(APPEND asan_options "detect_leaks=0")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "ASAN_OPTIONS=${asan_options}" ${XVFB_RUN} -a
                          sh -c "\"$0\" \"$@\"; echo \"window exit status $?\"" ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT ${timeout})
  if(out MATCHES "window exit status ([0-9]+)\n")
    set(rc ${CMAKE_MATCH_1})
    string(REGEX REPLACE "window exit status [0-9]+\n" "" out "${out}")
  endif()
  set(window_rc ${rc} PARENT_SCOPE)
  set(window_out "${out}" PARENT_SCOPE)
  set(window_err "${err}" PARENT_SCOPE)
endfunction()
