# Fails when a model file includes a window. Models (show objects, their
# properties, the fixture library, RDM, sockets, files) are built and
# tested without windows; a question goes through the prompt interface and
# a window opens through a hook the windows install. A model that includes
# a dialog, a wizard, a view or the main frame drags the whole user
# interface into every test and tool that only needs the model.
#
# The build holds the same rule (the model library's include folder shows
# only the model rooms); this check also sees an include written relative
# to the file ("../../Dialogs/x.h"), which the compiler would find.
#
# Usage: cmake -D SOURCE_DIR=<project root> -P CheckModelIncludes.cmake

include("${CMAKE_CURRENT_LIST_DIR}/ModelSources.cmake")

set(offences "")
room_sources(sources)
foreach(file IN LISTS sources)
  is_model("${file}" model)
  if(NOT model)
    continue()
  endif()
  included_paths("${file}" includes)
  foreach(include IN LISTS includes)
    if(NOT include MATCHES "^common/")
      continue()
    endif()
    is_model("${include}" target)
    if(NOT target)
      list(APPEND offences "${file} includes ${include}")
    endif()
  endforeach()
endforeach()

if(offences)
  list(LENGTH offences count)
  string(REPLACE ";" "\n  " listing "${offences}")
  message(FATAL_ERROR "${count} model file(s) include a window:\n  ${listing}\n"
    "Ask through the prompt interface (Library/Dialogs/luPrompt.h) or open the window "
    "through a hook the windows install (see common/PoltraObjects/Network/poNodeHooks.h).")
endif()
