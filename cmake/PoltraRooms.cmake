# The rooms of the program under common/, lowest first. A room is one
# folder without its sub-folders (common/PoltraObjects/Network and
# common/PoltraObjects/Network/Models are two rooms). A room may include
# its own files and the rooms listed before it, never one after it; a lower
# room that must reach a higher one declares a small interface or hook that
# the higher room implements or installs.
#
# Read by the build (CMakeLists.txt: which sources make the model library
# and what its include folder shows) and by the checks that keep the order
# (tests/scripts/CheckRoomOrder.cmake, CheckModelIncludes.cmake).

# The model: the show, the protocols and the files, built as the library
# poltraModel, whose include folder holds only these rooms, so that a
# window header named in a model file does not compile.
set(POLTRA_MODEL_ROOMS
  # Program-wide values and the log, below everything.
  common/Program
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
  # Layouts: the saved arrangements of the main window's tab panels and
  # their tab records, as data and XML (capturing and applying them is the
  # windows' part).
  common/PoltraObjects/Layout
  # Reading and saving the show, show archives, the CSV export's sections.
  common/PoltraObjects/ShowFile
  # The firmware update runner, which works on the node models.
  common/Socket/Remote
  # Patch lists read and imported (CSV, XML, adjustment files); the pick
  # dialogs are hooks the import windows install.
  common/ImportFile
  # The program's settings as stored, and the host's network interfaces.
  common/Settings)

# The windows, built as the library poltraWindows on top of the model.
set(POLTRA_WINDOW_ROOMS
  # Shared dialogs: the base dialog, string dialogs, text layout.
  common/Dialogs
  # Dialogs of one feature each.
  common/Dialogs/Show
  common/Dialogs/Network
  common/Dialogs/Softpatch
  # The wizards (adding fixtures, universes, network items, scenes,
  # drawings, groups) and the fixture search page they share.
  common/Wizards
  # The pick dialogs of the import and the RDM match (they add universes
  # through the universe wizard).
  common/Dialogs/Pickers
  # The import dialogs and wizard; the RDM match dialogs.
  common/Dialogs/Import
  common/Dialogs/Rdm
  # The print sheet (lists, fixtures and universes on paper); the lists
  # of the main window print through it.
  common/Print
  # The panes of the main window, the tab panels with their wizard and the
  # tool bar with the tool wizard.
  common/Views/ControlPanel
  common/Views/PlanView
  # The universe view (channels, fixtures, history of a universe or port).
  common/Views/UniverseView
  common/Views
  common/WebServer
  # The main frame, the application, the preferences and, in Commands, the
  # frame's menu commands split by menu: one room (see below).
  common/PoltraMainFrame)

# Folders that are part of a room listed above rather than rooms of their
# own, as "folder=room": the menu commands work on the frame's members and
# the frame calls them, so they share its room.
set(POLTRA_ROOM_PARTS
  common/PoltraMainFrame/Commands=common/PoltraMainFrame)
