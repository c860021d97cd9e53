find_program(ORVISTA_XVFB Xvfb)
find_program(ORVISTA_XAUTH xauth)

# Registers the QtTest window program `target` as the test NAME (default: the target's name),
# run with ARGS and the ENVIRONMENT entries. X11: on an Xvfb server of its own with the SCREEN
# (default 1280x1024x24) when Xvfb and xauth are there, each run on a free display number;
# otherwise, and without X11, on the PLATFORM (default offscreen). A program that passes but
# skips a test function is reported as skipped (run_qtest.sh).
function(orvista_add_window_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "X11" "NAME;SCREEN;PLATFORM" "ARGS;ENVIRONMENT")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orvista_add_window_test(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_NAME)
    set(arg_NAME ${target})
  endif()
  if(NOT arg_SCREEN)
    set(arg_SCREEN 1280x1024x24)
  endif()
  if(NOT arg_PLATFORM)
    set(arg_PLATFORM offscreen)
  endif()
  set(support ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  if(arg_X11 AND ORVISTA_XVFB AND ORVISTA_XAUTH)
    set(server ${support}/run_on_xvfb.sh ${arg_SCREEN})
    set(environment QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none)
  else()
    set(server)
    set(environment QT_QPA_PLATFORM=${arg_PLATFORM})
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${support}/run_qtest.sh ${server} $<TARGET_FILE:${target}> ${arg_ARGS})
  list(APPEND environment ${arg_ENVIRONMENT})
  set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${environment}" SKIP_RETURN_CODE 77)
endfunction()
