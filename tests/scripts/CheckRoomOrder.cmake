# Fails when a room includes a room above it, model or window. The rooms
# are stacked (cmake/PoltraRooms.cmake: the model rooms, then the window
# rooms, lowest first): each may include its own files and the rooms below
# it, never one above it, so no two rooms include each other, even through
# others. A lower room that must reach a higher one declares a small
# interface or hook of its own that the higher room implements or installs
# (as the port's owner, the universe's patched fixtures or the import's
# pick dialogs do), so that each room can be built, tested and read with
# only what lies below it.
#
# Usage: cmake -D SOURCE_DIR=<project root> -P CheckRoomOrder.cmake
#
# Every folder with sources below common/ must be listed, so that a new
# room takes its place in the order when it is made. Includes outside
# common/ (the Library and Platform layers, the toolkit) are not this
# check's business.

include("${CMAKE_CURRENT_LIST_DIR}/ModelSources.cmake")

set(ROOM_ORDER ${POLTRA_MODEL_ROOMS} ${POLTRA_WINDOW_ROOMS})

set(offences "")
room_sources(sources)
foreach(file IN LISTS sources)
  room_of("${file}" room)
  list(FIND ROOM_ORDER "${room}" rank)
  if(rank EQUAL -1)
    list(APPEND offences "${file} is in ${room}, which has no place in cmake/PoltraRooms.cmake")
    continue()
  endif()
  included_paths("${file}" includes)
  foreach(include IN LISTS includes)
    if(NOT include MATCHES "^common/")
      continue()
    endif()
    room_of("${include}" target)
    list(FIND ROOM_ORDER "${target}" targetRank)
    if(targetRank EQUAL -1)
      list(APPEND offences "${file} (${room}) includes ${include}, outside every room")
    elseif(targetRank GREATER rank)
      list(APPEND offences "${file} (${room}) includes ${include} of the higher room ${target}")
    endif()
  endforeach()
endforeach()

if(offences)
  list(LENGTH offences count)
  string(REPLACE ";" "\n  " listing "${offences}")
  message(FATAL_ERROR "${count} include(s) break the order of the rooms:\n  ${listing}\n"
    "Let the lower room declare an interface or hook that the higher room implements or installs "
    "(see common/CustomProperties/Port/poPortOwner.h), or move the shared code down to the lower room.")
endif()
