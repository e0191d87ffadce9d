# What the checks of the rooms share: the rooms (cmake/PoltraRooms.cmake),
# their source files, and the project-relative paths each file includes.
# Included by CheckModelIncludes.cmake and CheckRoomOrder.cmake, which run
# with -D SOURCE_DIR=<project root> -P.

cmake_minimum_required(VERSION 3.17)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR names the project root")
endif()

include("${SOURCE_DIR}/cmake/PoltraRooms.cmake")

# A room that has gone is an error, so that a move cannot leave a check
# looking at nothing.
foreach(room IN LISTS POLTRA_MODEL_ROOMS POLTRA_WINDOW_ROOMS)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${room}")
    message(FATAL_ERROR "The room ${room} does not exist: correct cmake/PoltraRooms.cmake")
  endif()
endforeach()

# Every source file below common/, relative to the project root.
function(room_sources out)
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/common/*.h" "${SOURCE_DIR}/common/*.hpp"
    "${SOURCE_DIR}/common/*.cpp" "${SOURCE_DIR}/common/*.cc" "${SOURCE_DIR}/common/*.inl")
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The room of a path relative to the project root: its folder, or the room
# that folder is a part of.
function(room_of path out)
  get_filename_component(folder "${path}" DIRECTORY)
  foreach(part IN LISTS POLTRA_ROOM_PARTS)
    if(part MATCHES "^([^=]+)=(.+)$" AND folder STREQUAL CMAKE_MATCH_1)
      set(folder "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# True when the path lies in a model room.
function(is_model path out)
  room_of("${path}" room)
  list(FIND POLTRA_MODEL_ROOMS "${room}" rank)
  if(rank EQUAL -1)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# The paths a file includes, relative to the project root: as written when
# written from the root, else resolved from the including file's folder.
function(included_paths file out)
  set(paths "")
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  get_filename_component(folder "${SOURCE_DIR}/${file}" DIRECTORY)
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(include "${CMAKE_MATCH_1}")
    if(include MATCHES "^\\.")
      get_filename_component(absolute "${folder}/${include}" ABSOLUTE)
      file(RELATIVE_PATH include "${SOURCE_DIR}" "${absolute}")
    endif()
    list(APPEND paths "${include}")
  endforeach()
  set(${out} "${paths}" PARENT_SCOPE)
endfunction()
