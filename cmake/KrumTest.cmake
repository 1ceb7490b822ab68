# SPDX-License-Identifier: GPL-3.0-or-later
# krum_add_test(<area> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One test program per area. Widget tests run on the offscreen platform unless
# a fixture gives them a display.
function(krum_add_test area)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  set(target test_${area})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE Qt6::Test ${T_LIBS})
  # Helpers shared by the tests: data-file bytes, the fake system services.
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${target} PRIVATE
    KRUM_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    KRUM_BUILD_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${area} COMMAND ${target})
  set(env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${PROJECT_BINARY_DIR}/xdg-runtime ${T_ENV})
  set_tests_properties(${area} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  if(T_LABELS)
    set_tests_properties(${area} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/xdg-runtime)
file(CHMOD ${PROJECT_BINARY_DIR}/xdg-runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
