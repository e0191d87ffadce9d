/*
 * Builds a fixture's context menu and carries out the chosen entry. InstallFixtureMenu puts both
 * functions into the fixture hooks, and Execute then maps each menu id to one command. Some
 * commands act on the clicked fixture, others on the whole selection, and the pool they work on is
 * g_Pool. Scene capture and the replace wizard are reached through show hooks and do nothing while
 * those are unset. ReplaceSelected saves each fixture's patch through KeptPatchParts before it
 * changes the library mode, and restores it afterwards.
 */
#include "common/PoltraObjects/Show/poFixtureCommands.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureHooks.h"
#include "common/PoltraObjects/Fixture/poFixtureRdmDevice.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Show/poShowHooks.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/xml/xml.h>

#include <vector>

namespace
{
// Added to both coordinates, so the copy of a fixture at (100, 40) lands at (125, 65) and does not
// cover it.
const int kDuplicateOffset = 25;
} // namespace

void poFixtureCommands::AppendContextMenu(poFixture* fixture, wxMenu* menu)
{
    // The group, scene and replace entries work on the selection, so a fixture outside it gets no
    // entries.
    if (!fixture || !menu || !fixture->IsSelected())
        return;
    menu->Append(poID_FIXTURE_CREATE_GROUP, _("Create Group"),
                 _("Create a group from the selected fixture(s)"));
    menu->Append(poID_FIXTURE_CREATE_SCENE, _("Create Scene"),
                 _("Create a scene from the current output with the selected fixture(s)"));
    menu->Append(poID_FIXTURE_DUPLICATE, _("Duplicate Fixture"), _("Duplicate the selected fixture"));
    menu->Append(poID_FIXTURE_REPLACE, _("Replace Fixture(s)"), _("Replace fixture(s) with another fixture"));
    // The two RDM entries have separate conditions: selecting needs a device object now, while
    // removing needs g_SaveRDMMatch and a stored UID text. A fixture with a UID but no device can
    // therefore offer removal alone.
    if (fixture->GetRdmDevice())
        menu->Append(poID_FIXTURE_SELECT_RDM_DEVICE, _("Select matched RDM Device"),
                     _("Select the RDM device matched to this fixture"));
    if (g_SaveRDMMatch && !fixture->GetRdmUidText().empty())
        menu->Append(poID_FIXTURE_REMOVE_RDM_DEVICE, _("Remove matched RDM Device"),
                     _("Remove the RDM device matched to this fixture"));
}

void poFixtureCommands::InstallFixtureMenu()
{
    poFixtureHooks::s_AppendContextMenu = &poFixtureCommands::AppendContextMenu;
    poFixtureHooks::s_ContextMenuCommand = &poFixtureCommands::Execute;
}

void poFixtureCommands::Execute(poFixture* fixture, int id, wxWindow* parent)
{
    // A null fixture stops the selection-wide commands too, although they never use the pointer.
    if (!fixture)
        return;
    switch (id)
    {
    case poID_FIXTURE_CREATE_GROUP:
        CreateGroupFromSelection(parent);
        break;
    case poID_FIXTURE_CREATE_SCENE:
        CreateScene(parent);
        break;
    case poID_FIXTURE_DUPLICATE:
        Duplicate(fixture, g_Pool);
        break;
    case poID_FIXTURE_REPLACE:
        Replace(fixture, parent);
        break;
    case poID_FIXTURE_SELECT_RDM_DEVICE:
        SelectRdmDevice(fixture);
        break;
    case poID_FIXTURE_REMOVE_RDM_DEVICE:
        RemoveRdmDevices(g_Pool);
        break;
    default:
        break;
    }
}

poGroup* poFixtureCommands::CreateGroupFromSelection(wxWindow* parent)
{
    return poGroup::RecordNewGroup(parent);
}

void poFixtureCommands::CreateScene(wxWindow* parent)
{
    if (poShowHooks::s_CaptureSceneOfSelection)
        poShowHooks::s_CaptureSceneOfSelection(parent);
}

poFixture* poFixtureCommands::Duplicate(poFixture* fixture, luPool* pool)
{
    if (!fixture || !pool)
        return nullptr;
    // The existing fixtures are collected before the copy joins the pool, so CopyFrom gets a list
    // without the copy itself.
    luObjectWithPropertiesPool fixtures;
    pool->QueryInto(&fixtures, "GenericDescription==Fixture");
    poFixture* copy = new poFixture;
    copy->CopyFrom(fixture, &fixtures, 1, false);
    copy->SetName(fixture->GetName());
    copy->RefreshPatch();
    double x = 0;
    double y = 0;
    fixture->GetPosition(&x, &y);
    copy->SetPosition(static_cast<float>(x + kDuplicateOffset), static_cast<float>(y + kDuplicateOffset),
                      false);
    // The copy still belongs to this function when the pool refuses it, so it is deleted here and
    // the caller gets null.
    if (!pool->Add(copy, true))
    {
        delete copy;
        return nullptr;
    }
    return copy;
}

std::vector<poPatchSnapshot> poFixtureCommands::KeptPatchParts(const poFixture* fixture)
{
    if (!fixture)
        return {};
    // An unbound fixture claims nothing; its patch is in the kept element.
    if (const wxXmlNode* kept = fixture->GetKeptElement())
    {
        // The first Patch_Information element decides the result; the type check skips text and
        // comment nodes.
        for (const wxXmlNode* child = kept->GetChildren(); child; child = child->GetNext())
        {
            if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "Patch_Information")
                return poMultiPatchProperty::ReadParts(child);
        }
        // A kept element without patch information gives an empty list and does not fall back to
        // the fixture's patch property.
        return {};
    }
    return fixture->GetPatchProperty().TakeParts();
}

void poFixtureCommands::Replace(poFixture* fixture, wxWindow* parent)
{
    if (fixture && poShowHooks::s_ReplaceFixtures)
        poShowHooks::s_ReplaceFixtures(fixture, parent);
}

int poFixtureCommands::ReplaceSelected(poFixture* fixture, poFixture* replacement, luPool* pool,
                                       wxWindow* parent)
{
    poLibFixture* lib = replacement ? replacement->GetLibFixtureForEdit() : nullptr;
    if (!lib)
    {
        // A fixture without its library mode could not be opened again
        // from the show file.
        luPrompt::Get().ShowMessage(
            parent, _("The chosen fixture is not in the fixture library: no fixture was replaced."),
            "Message", wxOK | wxCENTRE);
        return 0;
    }
    // The comparison is with the clicked fixture alone, and the message only informs: the
    // replacement goes on after it.
    if (fixture && fixture->GetLibFixture() &&
        lib->GetParameterCount() > fixture->GetLibFixture()->GetParameterCount())
        luPrompt::Get().ShowMessage(parent,
                                    "The new fixture has more parameters than the original fixture.\nPlease "
                                    "check the patch for overlapping channels",
                                    "Warning", wxOK | wxCENTRE);
    int count = 0;
    for (poFixture* selected : poFixture::GetSelectedFixtures(pool))
    {
        // Must come before SetLibFixture, so that the snapshot holds the patch as it was under the
        // old mode.
        const std::vector<poPatchSnapshot> kept = KeptPatchParts(selected);
        selected->SetLibFixture(lib);
        // The count rises before it is used, so numbering starts at 1: with a replacement named
        // "Spot", three selected fixtures become "Spot 1", "Spot 2" and "Spot 3", and 3 is
        // returned.
        selected->SetName(replacement->GetName() + wxString::Format(" %d", ++count));
        selected->SetManufacturer(replacement->GetManufacturer());
        selected->SetType(replacement->GetType());
        selected->SetMode(replacement->GetMode());
        selected->GetPatch()->RestoreParts(kept);
        selected->RefreshPatch();
        // Sent last, so that receivers find the new mode, names and restored patch already in
        // place.
        selected->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
    }
    return count;
}

void poFixtureCommands::SelectRdmDevice(poFixture* fixture)
{
    poFixtureRdmDevice* device = fixture ? fixture->GetRdmDevice() : nullptr;
    luObjectWithProperties* object = device ? device->GetDeviceObject() : nullptr;
    if (!object)
        return;
    // Reached only once a device object is found; otherwise the fixture stays selected.
    fixture->SetSelected(false, true, 0);
    object->SetSelected(true, true, 0);
}

void poFixtureCommands::RemoveRdmDevices(luPool* pool)
{
    for (poFixture* fixture : poFixture::GetSelectedFixtures(pool))
    {
        // A present device undoes the link from its side; without one, only the UID stored in the
        // fixture is left to clear.
        if (poFixtureRdmDevice* device = fixture->GetRdmDevice())
            device->UnlinkFixture(true);
        else
            fixture->ClearRdmUid();
    }
}
