# What the checks of the model code share: where the models live, their
# source files, and the project-relative paths each file includes.
# Included by CheckModelIncludes.cmake and CheckRoomOrder.cmake, which run
# with -D SOURCE_DIR=<project root> -P.

cmake_minimum_required(VERSION 3.17)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR names the project root")
endif()

# Where the models live: show objects, their properties, the fixture
# library, RDM and the sockets.
set(MODEL_FOLDERS
  common/PoltraObjects
  common/CustomProperties
  common/FixtureLibrary
  common/RDM
  common/Socket)

# Every source file below the model folders, relative to the project root.
# A folder that has gone is an error, so that a move cannot leave a check
# looking at nothing.
function(model_sources out)
  set(sources "")
  foreach(folder IN LISTS MODEL_FOLDERS)
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
      message(FATAL_ERROR "The model folder ${folder} does not exist: correct MODEL_FOLDERS in ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    endif()
    file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}"
      "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
      "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.cc" "${SOURCE_DIR}/${folder}/*.inl")
    list(APPEND sources ${found})
  endforeach()
  set(${out} "${sources}" PARENT_SCOPE)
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
