/*
 * Links RDM devices to the fixtures patched at their DMX address and offers the manual dialog for
 * what is left over. The single wizard page is given m_Options to fill; MatchDevices reads it,
 * clears the old matches first if asked, then walks g_Pool and hands each usable device, with the
 * patched fixtures of its universe, to MatchDeviceInUniverse. Clearing has to come before
 * matching, because the match passes over fixtures that still hold a UID or a device.
 */
#include "common/Dialogs/Rdm/poRDMMatchWizard.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Wizard/luWizardPageCheckListBox.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/Dialogs/Rdm/poRDMManualMatch.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/intl.h>

#include <vector>

poRDMMatchWizard::poRDMMatchWizard(wxWindow* parent)
    : luWizard(parent, _("Match RDM Devices"), wxBitmap(GetWizardXpm()))
{
    SetTitle(_("Match RDM Devices"));
    SetPageSize(wxSize(400, -1));
}

poRDMMatchWizard::~poRDMMatchWizard() = default;

luWizardPage* poRDMMatchWizard::CreatePage(int afterId, luWizardPage* previous)
{
    // Any other id gets no page, so the options page is both first and last.
    if (afterId != StartId)
        return nullptr;
    return new luWizardPageCheckListBox(this, OptionsPageId, previous, &m_Options, wxEmptyString,
                                        wxArrayString(1, "Remove all matches"), _("Existing Matches"));
}

void poRDMMatchWizard::RemoveAllMatches(luPool* pool)
{
    if (!pool)
        return;
    // Unlinking changes no pool; the copy only keeps the walk plain.
    const std::vector<luObjectWithProperties*> objects = pool->GetList()->GetVector();
    for (luObjectWithProperties* object : objects)
    {
        if (poFixture* fixture = dynamic_cast<poFixture*>(object))
        {
            // The UID is cleared whether or not a device is linked: a stored UID alone is enough
            // to keep the fixture out of MatchDeviceInUniverse.
            if (poFixtureRdmDevice* device = fixture->GetRdmDevice())
                device->UnlinkFixture(true);
            fixture->ClearRdmUid();
            fixture->Post(luEVT_PROPERTY_CHANGED);
        }
        else if (poRdmDevice* device = dynamic_cast<poRdmDevice*>(object))
        {
            device->UnlinkFixture(true);
            device->ForgetFixture();
            device->Post(luEVT_PROPERTY_CHANGED);
        }
    }
}

bool poRDMMatchWizard::MatchDeviceInUniverse(const luPool* fixtures, poRdmDevice* device)
{
    if (!fixtures || !device)
        return false;
    const int address = static_cast<int>(device->GetDmxAddress());
    for (luObjectWithProperties* object : fixtures->GetList()->GetVector())
    {
        poFixture* fixture = dynamic_cast<poFixture*>(object);
        if (!fixture || !fixture->GetRdmUidText().empty() || fixture->GetRdmDevice())
            continue;
        // Only the start address counts: a device at 101 takes a fixture whose first part starts
        // at 101, not one that starts at 100 and merely covers 101.
        if (fixture->GetPatchProperty().GetPartAddress(0) != address)
            continue;
        // The walk ends with the link, so a change to the list made by linking cannot upset the
        // loop.
        device->LinkFixture(fixture, true);
        return true;
    }
    return false;
}

void poRDMMatchWizard::MatchDevices()
{
    if (!g_Pool)
        return;
    if (m_Options & kRemoveAllMatches)
        RemoveAllMatches(g_Pool);
    // Devices skipped in the loop leave this true; only a failed search in a universe leads to the
    // question about a manual match.
    bool allMatched = true;
    const std::vector<luObjectWithProperties*> objects = g_Pool->GetList()->GetVector();
    for (luObjectWithProperties* object : objects)
    {
        poRdmDevice* device = dynamic_cast<poRdmDevice*>(object);
        if (!device || !device->GetLibDevice() ||
            device->GetLibDevice()->m_ProductCategory >= kFirstOtherCategory)
            continue;
        // A device found through a gateway, or whose node went, has no
        // port and no universe to look in.
        poBasePortProperty* port = device->GetPort();
        poUniverse* universe = port ? port->GetSourceUniverse(0) : nullptr;
        if (!universe)
            continue;
        if (!MatchDeviceInUniverse(universe->GetPatchedFixtures(), device))
            allMatched = false;
    }
    if (allMatched)
        return;
    const int answer = luPrompt::Get().ShowMessage(
        GetParent(), "Some devices could not be matched. Do you want to do a manual match?", _("Warning"),
        wxYES_NO);
    if (answer != wxID_YES)
        return;
    // Closing a modal dialog only hides it, so it is deleted here after ShowModal returns.
    poRDMManualMatch* dialog = new poRDMManualMatch(GetParent(), _("Manual match RDM Devices"));
    luPrompt::Get().ShowModal(dialog);
    delete dialog;
}
