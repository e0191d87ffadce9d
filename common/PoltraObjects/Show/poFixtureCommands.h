#pragma once

#include "common/CustomProperties/Patch/poPatchProperty.h"

#include <wx/string.h>

#include <vector>

class luPool;
class poFixture;
class poGroup;
class wxMenu;
class wxWindow;

// Context-menu commands of a fixture; the ids are local to its menu.
enum
{
    poID_FIXTURE_CREATE_GROUP = 6100,
    poID_FIXTURE_DUPLICATE = 6101,
    poID_FIXTURE_REPLACE = 6102,
    poID_FIXTURE_SELECT_RDM_DEVICE = 6103,
    poID_FIXTURE_REMOVE_RDM_DEVICE = 6104,
    poID_FIXTURE_CREATE_SCENE = 6105,
};

// What a fixture's context menu offers and does: a group or a scene of
// the selected fixtures, a copy of the fixture, another library mode for
// the selected fixtures, and the matched RDM device. The wizards and
// questions they open have the given window as parent. GUI thread.
class poFixtureCommands
{
public:
    // The entries of a selected fixture; an unselected one adds none.
    static void AppendContextMenu(poFixture* fixture, wxMenu* menu);
    // Carries out one of the entries above; other ids do nothing.
    static void Execute(poFixture* fixture, int id, wxWindow* parent);
    // Makes the two above the entries of every fixture's context menu.
    static void InstallFixtureMenu();

    // Asks for a name and records a new group of the selected fixtures;
    // null when none is selected or the question is cancelled.
    static poGroup* CreateGroupFromSelection(wxWindow* parent);
    // Runs the scene wizard preset to the selected fixtures and adds the
    // scene it builds.
    static void CreateScene(wxWindow* parent);
    // An unpatched copy of the fixture with the next free ID above its
    // own, 25 units right of and below it, added to the pool; null when
    // the pool refuses it.
    static poFixture* Duplicate(poFixture* fixture, luPool* pool);
    // Runs the add-fixture wizard in replace mode and gives the selected
    // fixtures its mode (ReplaceSelected).
    static void Replace(poFixture* fixture, wxWindow* parent);
    // Gives every selected fixture of the pool the template's library
    // mode and its name with a running number, keeping each fixture's ID,
    // texts, links and patch addresses. A template without a library mode
    // changes nothing and says so. Returns the number of fixtures changed;
    // the template stays the caller's.
    static int ReplaceSelected(poFixture* fixture, poFixture* replacement, luPool* pool, wxWindow* parent);
    // Selects the fixture's RDM device in its place; nothing without one.
    static void SelectRdmDevice(poFixture* fixture);
    // Unlinks (forced) or forgets the RDM device of every selected fixture.
    static void RemoveRdmDevices(luPool* pool);
    // The patch of each part of the fixture by its fields (universe by
    // number and type, never by name), for RestoreParts: for a fixture
    // kept without its library mode, the parts of the element it was read
    // from.
    static std::vector<poPatchSnapshot> KeptPatchParts(const poFixture* fixture);
};
