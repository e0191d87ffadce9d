# Fails when a model room includes a room above it. The model rooms are
# stacked: each may include its own files and the rooms below it, never one
# above it. A lower room that must reach a higher one declares a small
# interface or hook of its own that the higher room implements or
# installs (as the port's owner, the universe's patched fixtures or the
# network items' RDM services do), so that each room can be built, tested
# and read with only what lies below it.
#
# Usage: cmake -D SOURCE_DIR=<project root> -P CheckRoomOrder.cmake
#
# A room is one folder, without its sub-folders (common/PoltraObjects/Network
# and common/PoltraObjects/Network/Models are two rooms). Every folder with
# sources below the model folders must be listed, so that a new room takes
# its place in the order when it is made. Includes outside common/ (the
# Library and Platform layers, the toolkit) are not this check's business.

include("${CMAKE_CURRENT_LIST_DIR}/ModelSources.cmake")

# The rooms, lowest first.
set(ROOM_ORDER
  # The program's log, below everything.
  common
  # The fixture library files and the RDM wire code (UIDs, request
  # framing, the transport queue, the manufacturer-specific PID library).
  common/FixtureLibrary
  common/RDM
  # Universes, then the DMX sockets that feed them.
  common/PoltraObjects/Universe
  common/Socket/Dmx
  # The node protocol, the node ports, the network items and node models.
  common/Socket/Node
  common/CustomProperties/Port
  common/PoltraObjects/Network
  common/PoltraObjects/Network/Models
  # Patches, fixtures, RDM devices and the show's own content.
  common/CustomProperties/Patch
  common/PoltraObjects/Fixture
  common/CustomProperties/Rdm
  common/PoltraObjects/Rdm
  common/PoltraObjects/Show
  common/PoltraObjects/Drawing
  # The firmware update runner, which works on the node models.
  common/Socket/Remote)

# Headers of a higher room every model may include, each with its reason.
set(ALLOWED_INCLUDES
  # The program-wide settings (RDM mode, broadcast addresses, ...) that
  # the models read; they hold values only, no window.
  common/PoltraMainFrame/poGlobals.h)

# The room of a path relative to the project root: its folder.
function(room_of path out)
  get_filename_component(folder "${path}" DIRECTORY)
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

set(offences "")
model_sources(sources)
foreach(room IN LISTS ROOM_ORDER)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${room}")
    message(FATAL_ERROR "The room ${room} does not exist: correct ROOM_ORDER in ${CMAKE_CURRENT_LIST_FILE}")
  endif()
endforeach()

foreach(file IN LISTS sources)
  room_of("${file}" room)
  list(FIND ROOM_ORDER "${room}" rank)
  if(rank EQUAL -1)
    list(APPEND offences "${file} is in ${room}, which has no place in ROOM_ORDER")
    continue()
  endif()
  included_paths("${file}" includes)
  foreach(include IN LISTS includes)
    if(NOT include MATCHES "^common/")
      continue()
    endif()
    list(FIND ALLOWED_INCLUDES "${include}" allowed)
    if(NOT allowed EQUAL -1)
      continue()
    endif()
    room_of("${include}" target)
    list(FIND ROOM_ORDER "${target}" targetRank)
    if(targetRank EQUAL -1)
      list(APPEND offences "${file} (${room}) includes ${include}, outside the model rooms")
    elseif(targetRank GREATER rank)
      list(APPEND offences "${file} (${room}) includes ${include} of the higher room ${target}")
    endif()
  endforeach()
endforeach()

if(offences)
  list(LENGTH offences count)
  string(REPLACE ";" "\n  " listing "${offences}")
  message(FATAL_ERROR "${count} include(s) break the order of the model rooms:\n  ${listing}\n"
    "Let the lower room declare an interface or hook that the higher room implements or installs "
    "(see common/CustomProperties/Port/poPortOwner.h), or move the shared code down to the lower room.")
endif()
