find_program(ORVISTA_XVFB Xvfb)
find_program(ORVISTA_XAUTH xauth)

# Registers the QtTest window program `target` as the test NAME (default: the target's name),
# run with ARGS and the ENVIRONMENT entries. X11: on an Xvfb server of its own with the SCREEN
# (default 1280x1024x24) when Xvfb and xauth are there, each run on a free display number;
# otherwise, and without X11, on the PLATFORM (default offscreen). A test function that QtTest
# skips marks the test skipped.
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
  if(arg_X11 AND ORVISTA_XVFB AND ORVISTA_XAUTH)
    add_test(NAME ${arg_NAME} COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_on_xvfb.sh ${arg_SCREEN}
             $<TARGET_FILE:${target}> ${arg_ARGS})
    set(environment QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none)
  else()
    add_test(NAME ${arg_NAME} COMMAND ${target} ${arg_ARGS})
    set(environment QT_QPA_PLATFORM=${arg_PLATFORM})
  endif()
  list(APPEND environment ${arg_ENVIRONMENT})
  set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${environment}" SKIP_REGULAR_EXPRESSION "SKIP   : ")
endfunction()
