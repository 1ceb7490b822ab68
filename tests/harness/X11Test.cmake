# SPDX-License-Identifier: GPL-3.0-or-later
# krum_add_x11_test: a CTest test that runs on a private X server.
#
#   include(${PROJECT_SOURCE_DIR}/tests/harness/X11Test.cmake)
#   krum_add_x11_test(NAME <name> COMMAND <cmd> [args...]
#                     [CUPS | CUPS_NO_DEFAULT]
#                     [TIMEOUT <seconds>]          default 120
#                     [ENV <VAR=value>...]
#                     [LABELS <label>...]          "x11" is always added
#                     [WORKING_DIRECTORY <dir>])
#
# COMMAND runs under tests/harness/with-x11 (its own Xvfb and openbox, DISPLAY
# set, QT_QPA_PLATFORM=xcb); with CUPS also under with-cupsd (a private
# scheduler whose default queue prints into $KRUM_PRINT_OUTPUT), with
# CUPS_NO_DEFAULT under a private scheduler that has no printer. A first
# COMMAND word that names a target becomes that target's file, as in
# add_test, so a QtTest program of the xcb platform can be given by target.
# Arguments may use generator expressions ($<TARGET_FILE:krum>).
#
# The test also sees KRUM_HARNESS_DIR (source x11lib.sh from there),
# KRUM_BUILD_DIR, KRUM_TEST_DATA_DIR and KRUM_X11_SNAPSHOT (x11snapshot). Exit code 77 counts as skipped
# (with-cupsd gives it when cupsd cannot start for a normal user).
#
# Example, a black-box script:
#   krum_add_x11_test(NAME print_x11 CUPS
#     COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/print.sh $<TARGET_FILE:krum>)
include_guard(GLOBAL)

set(KRUM_HARNESS_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "tests/harness")

# x11snapshot, the checksum of a box of the screen that the waits of x11lib.sh take many times;
# without libx11-dev they use ImageMagick's import, which is ten times slower.
enable_language(C)
find_package(X11 QUIET)
if(X11_FOUND)
  add_executable(x11snapshot ${CMAKE_CURRENT_LIST_DIR}/x11snapshot.c)
  target_link_libraries(x11snapshot PRIVATE X11::X11)
  set_target_properties(x11snapshot PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/harness)
endif()

# The window managers the placement of the windows is tried under, each as Debian installs it,
# and "none" for a bare X server; and the screens' scales, each with a screen that holds the
# main window's normal bounds at that scale.
set(KRUM_X11_MANAGERS openbox xfwm4 fvwm none CACHE INTERNAL "")
set(KRUM_X11_SCALE_SCREENS "1 1280x1024x24" "2 2560x2048x24" CACHE INTERNAL "")
# The managers that keep the maximised state (the others take the window's maximised state
# only as a size, or there is no manager): the main window can be restored under them.
set(KRUM_X11_MAXIMISING_MANAGERS openbox xfwm4 CACHE INTERNAL "")

function(krum_add_x11_test)
  cmake_parse_arguments(X "CUPS;CUPS_NO_DEFAULT" "NAME;TIMEOUT;WORKING_DIRECTORY"
                        "COMMAND;ENV;LABELS" ${ARGN})
  if(NOT X_NAME OR NOT X_COMMAND)
    message(FATAL_ERROR "krum_add_x11_test: NAME and COMMAND are required")
  endif()
  if(X_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "krum_add_x11_test(${X_NAME}): unknown arguments ${X_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT X_TIMEOUT)
    set(X_TIMEOUT 120)
  endif()

  list(POP_FRONT X_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()

  set(wrapper ${KRUM_HARNESS_DIR}/with-x11)
  if(X_CUPS)
    list(APPEND wrapper ${KRUM_HARNESS_DIR}/with-cupsd)
  elseif(X_CUPS_NO_DEFAULT)
    list(APPEND wrapper ${KRUM_HARNESS_DIR}/with-cupsd --no-default)
  endif()

  set(dir_args)
  if(X_WORKING_DIRECTORY)
    set(dir_args WORKING_DIRECTORY ${X_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${X_NAME} COMMAND ${wrapper} ${program} ${X_COMMAND} ${dir_args})

  set(env
    KRUM_HARNESS_DIR=${KRUM_HARNESS_DIR}
    KRUM_BUILD_DIR=${PROJECT_BINARY_DIR}
    KRUM_TEST_DATA_DIR=${PROJECT_SOURCE_DIR}/tests/data
    ${X_ENV})
  if(TARGET x11snapshot)
    list(APPEND env KRUM_X11_SNAPSHOT=$<TARGET_FILE:x11snapshot>)
  endif()
  set(labels x11 ${X_LABELS})
  if(X_CUPS OR X_CUPS_NO_DEFAULT)
    list(APPEND labels cups)
  endif()
  set_tests_properties(${X_NAME} PROPERTIES
    ENVIRONMENT "${env}"
    LABELS "${labels}"
    TIMEOUT ${X_TIMEOUT}
    SKIP_RETURN_CODE 77)
endfunction()
