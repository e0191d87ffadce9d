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

include("${CMAKE_CURRENT_LIST_DIR}/ModelSources.cmake")

# What a model must not include: a folder (ending in "/", with everything
# below it) or one header.
set(FORBIDDEN_INCLUDES
  common/Dialogs/
  common/Wizards/
  common/Views/
  common/PoltraMainFrame/poMainFrame.h
  common/PoltraMainFrame/poSettingsDialog.h)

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
model_sources(sources)
foreach(file IN LISTS sources)
  included_paths("${file}" includes)
  foreach(include IN LISTS includes)
    is_forbidden("${include}" forbidden)
    if(forbidden)
      list(APPEND offences "${file} includes ${include}")
    endif()
  endforeach()
endforeach()

if(offences)
  list(LENGTH offences count)
  string(REPLACE ";" "\n  " listing "${offences}")
  message(FATAL_ERROR "${count} model file(s) include a window:\n  ${listing}\n"
    "Ask through the prompt interface (Library/Dialogs/luPrompt.h) or open the window "
    "through a hook the main frame installs (see common/PoltraObjects/Network/poNodeHooks.h).")
endif()
