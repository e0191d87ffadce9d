# Fails when a model file includes a window. Models (show objects, their
# properties, the fixture library, RDM, sockets) are built and tested
# without windows; a question goes through the prompt interface and a
# window opens through a hook the main frame installs. A model that
# includes a dialog, a wizard, a view or the main frame drags the whole
# user interface into every test and tool that only needs the model.
#
# Usage: cmake -D SOURCE_DIR=<project root> -P CheckModelIncludes.cmake
#
# Folders are matched with every sub-folder below them, so a folder split
# into sub-folders stays covered. Paths are relative to the project root,
# as the includes are written.

# Where the models live.
set(MODEL_FOLDERS
  common/PoltraObjects
  common/CustomProperties
  common/FixtureLibrary
  common/RDM
  common/Socket)

# What a model must not include: a folder (ending in "/", with everything
# below it) or one header.
set(FORBIDDEN_INCLUDES
  common/Dialogs/
  common/Wizards/
  common/Views/
  common/PoltraMainFrame/poMainFrame.h
  common/PoltraMainFrame/poSettingsDialog.h)

cmake_minimum_required(VERSION 3.16)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR names the project root")
endif()
# Makes an include path relative to the project root: as written when it
# is written from the root, else resolved from the including file's folder.
function(resolve_include file include out)
  if(include MATCHES "^\\.")
    get_filename_component(folder "${SOURCE_DIR}/${file}" DIRECTORY)
    get_filename_component(absolute "${folder}/${include}" ABSOLUTE)
    file(RELATIVE_PATH include "${SOURCE_DIR}" "${absolute}")
  endif()
  set(${out} "${include}" PARENT_SCOPE)
endfunction()

function(is_forbidden include out)
  set(hit FALSE)
  foreach(forbidden IN LISTS FORBIDDEN_INCLUDES)
    if(forbidden MATCHES "/$")
      string(LENGTH "${forbidden}" length)
      string(SUBSTRING "${include}" 0 ${length} head)
      if(head STREQUAL forbidden)
        set(hit TRUE)
      endif()
    elseif(include STREQUAL forbidden)
      set(hit TRUE)
    endif()
  endforeach()
  set(${out} ${hit} PARENT_SCOPE)
endfunction()

set(offences "")
foreach(folder IN LISTS MODEL_FOLDERS)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}")
    message(FATAL_ERROR "The model folder ${folder} does not exist: correct MODEL_FOLDERS in ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.hpp"
    "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.cc" "${SOURCE_DIR}/${folder}/*.inl")
  foreach(file IN LISTS sources)
    file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS includes)
      if(NOT line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
        continue()
      endif()
      resolve_include("${file}" "${CMAKE_MATCH_1}" include)
      is_forbidden("${include}" forbidden)
      if(NOT forbidden)
        continue()
      endif()
      list(APPEND offences "${file} includes ${include}")
    endforeach()
  endforeach()
endforeach()

if(offences)
  list(LENGTH offences count)
  string(REPLACE ";" "\n  " listing "${offences}")
  message(FATAL_ERROR "${count} model file(s) include a window:\n  ${listing}\n"
    "Ask through the prompt interface (Library/Dialogs/luPrompt.h) or open the window "
    "through a hook the main frame installs (see common/PoltraObjects/Network/poNodeHooks.h).")
endif()
