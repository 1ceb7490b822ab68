# SPDX-License-Identifier: GPL-3.0-or-later
# The data files and the built-in pictures are named once, in the core's
# headers; the build and the install rules read the names from there.
#
#   KRUM_DATA_FILES     the seven data files (core/datafile.h)
#   KRUM_PICTURE_FILES  the pictures under :/pictures/ (core/picturefiles.h)
#   KRUM_SPLASH_PICTURE the splash's file among them
function(krum_names_in header regex out)
  file(STRINGS ${header} lines REGEX "${regex}")
  set(names)
  foreach(line ${lines})
    string(REGEX MATCH "${regex}" match "${line}")
    list(APPEND names ${CMAKE_MATCH_1})
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "no names matching ${regex} in ${header}")
  endif()
  set(${out} ${names} PARENT_SCOPE)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
endfunction()

krum_names_in(${PROJECT_SOURCE_DIR}/core/datafile.h "^inline constexpr const char\\* k[A-Za-z]+File = \"([0-9]+\\.gk)\";"
              KRUM_DATA_FILES)
krum_names_in(${PROJECT_SOURCE_DIR}/core/picturefiles.h "= \":/pictures/([a-z0-9_]+\\.bmp)\";"
              KRUM_PICTURE_FILES)
krum_names_in(${PROJECT_SOURCE_DIR}/core/picturefiles.h "kSplash = \":/pictures/([a-z0-9_]+\\.bmp)\";"
              KRUM_SPLASH_PICTURE)
