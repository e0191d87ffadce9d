#include "common/Wizards/poAddFixture.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/CustomProperties/Patch/poPatchProperty.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFreeFixtureIds.h"
#include "common/PoltraObjects/Show/poGroup.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/Wizards/poFixtureWizard.h"

#include <wx/intl.h>

#include <vector>

namespace
{
void Place(poFixture* fixture)
{
    if (poUniverseHooks::s_PlaceNewObject)
        poUniverseHooks::s_PlaceNewObject(fixture);
}

void TellIdsRanOut(wxWindow* parent, int missing)
{
    luPrompt::Get().ShowMessage(
        parent,
        wxString::Format(_("All fixture IDs from 1 to %u are in use: %d fixture(s) could not be added."),
                         poFixture::MaxId, missing),
        "Warning", wxOK | wxCENTRE);
}

// Whether any part of the patch has an address.
bool HasAddress(const poMultiPatchProperty& patch)
{
    for (size_t part = 0; part < patch.GetPartCount(); ++part)
    {
        if (patch.GetPartAddress(static_cast<int>(part)) >= 0)
            return true;
    }
    return false;
}

// The patch of new fixture number failed (counted from 0) of count: the
// fixtures before it are patched. A refused patch is applied whole or not
// at all, so the failed fixture is patched only when it came patched as
// its template was: the message says what the user now has.
void TellPatchFailed(wxWindow* parent, const poMultiPatchProperty& failedPatch, int failed, int count,
                     const wxString& patchText, const wxString& refusal)
{
    wxString message = "Could not patch all fixtures.\n";
    if (HasAddress(failedPatch))
    {
        message +=
            "The last fixture is patched eventhough there is not enough space for the complete fixture.";
    }
    else
    {
        if (failed == 0)
            message += wxString::Format(_("None of the %d new fixtures is patched."), count);
        else
            message += wxString::Format(wxPLURAL("%d of the %d new fixtures is patched, the others are not.",
                                                 "%d of the %d new fixtures are patched, the others are not.",
                                                 failed),
                                        failed, count);
        message += "\n" + poPatchProperty::RefusalMessage(patchText, refusal);
    }
    luPrompt::Get().ShowMessage(parent, message, "Warning", wxOK | wxCENTRE);
}

// The single fixture is the template itself, with the ID the wizard gave
// it; false when that ID is held already (every ID is taken).
bool AddSingle(poFixture* fixture, const wxString& patchText, luPool* pool, wxWindow* parent,
               std::vector<poFixture*>* made)
{
    luObjectWithPropertiesPool fixtures;
    pool->QueryInto(&fixtures, "GenericDescription==Fixture");
    const unsigned id = fixture->GetFixtureId();
    if (poFixture::GetUniqueID(id, &fixtures) != id)
    {
        TellIdsRanOut(parent, 1);
        delete fixture;
        return false;
    }
    // A patch that does not fit is not half applied: the fixture comes
    // unpatched, and the user hears why.
    wxString refusal;
    if (!patchText.empty() && !fixture->GetPatch()->SetPatchFromText(patchText, nullptr, nullptr, &refusal))
        luPrompt::Get().ShowMessage(parent, poPatchProperty::RefusalMessage(patchText, refusal), "Warning",
                                    wxOK | wxCENTRE);
    fixture->RefreshPatch();
    Place(fixture);
    fixture->SetSelected(true, true, 0);
    if (!pool->Add(fixture, true))
    {
        delete fixture;
        return false;
    }
    made->push_back(fixture);
    return true;
}

void AddCopies(poFixture* source, int count, const wxString& patchText, luPool* pool, wxWindow* parent,
               std::vector<poFixture*>* made)
{
    // The IDs of the show's fixtures and, as they are made, of the new ones,
    // marked once rather than searched for every copy: no two fixtures get
    // one ID. An empty list makes CopyFrom take the ID chosen here.
    luObjectWithPropertiesPool fixtures;
    pool->QueryInto(&fixtures, "GenericDescription==Fixture");
    poFreeFixtureIds held(fixtures, source->GetFixtureId(), poFixture::MaxId);
    const luObjectWithPropertiesPool noFixtures;
    const poMultiPatchProperty* previous = nullptr;
    bool patchFailed = false;
    for (int i = 0; i < count; ++i)
    {
        const unsigned id = held.FirstFree(source->GetFixtureId() + static_cast<unsigned>(i));
        if (id > poFixture::MaxId)
        {
            TellIdsRanOut(parent, count - i);
            break;
        }
        poFixture* fixture = new poFixture;
        fixture->CopyFrom(source, &noFixtures, id - source->GetFixtureId(), true);
        fixture->SetName(fixture->GetName() + wxString::Format(" %d", i + 1));
        wxString refusal;
        if (!patchFailed && !patchText.empty() &&
            !fixture->GetPatch()->SetPatchFromText(patchText, previous, nullptr, &refusal))
        {
            TellPatchFailed(parent, *fixture->GetPatch(), i, count, patchText, refusal);
            patchFailed = true;
        }
        fixture->RefreshPatch();
        Place(fixture);
        fixture->SetSelected(true, true, 0);
        // A new fixture has no earlier entry to look for.
        if (!pool->Add(fixture, false, true))
        {
            delete fixture;
            break;
        }
        held.Hold(id);
        made->push_back(fixture);
        previous = fixture->GetPatch();
    }
    delete source;
}
} // namespace

void poAddFixture::Run(wxWindow* parent)
{
    if (g_FixtureLibraryLocation.empty() && g_FixtureLibrary)
        g_FixtureLibrary->LocateLibraryFile(g_FixtureLibraryLocation);
    if (g_FixtureLibraryLocation.empty())
    {
        luPrompt::Get().ShowMessage(parent, _("You need to have a Fixture Library to add Fixtures."),
                                    "Message", wxOK | wxCENTRE);
        return;
    }
    poFixtureWizard* wizard = new poFixtureWizard(parent, false);
    if (wizard->Run() && wizard->GetReturnCode() == wxID_OK)
        Apply(*wizard, g_Pool, parent);
    wizard->Destroy();
}

std::vector<poFixture*> poAddFixture::Apply(poFixtureWizard& wizard, luPool* pool, wxWindow* parent)
{
    std::vector<poFixture*> made;
    if (!pool)
        return made;
    poFixture* source = wizard.GetFixture();
    if (!source)
        return made;
    // A fixture without its library mode could not be opened again from
    // the show file.
    if (!wizard.GetChosenLibFixture() || source->GetLibFixture() != wizard.GetChosenLibFixture())
    {
        luPrompt::Get().ShowMessage(
            parent, _("The chosen fixture is not in the fixture library: no fixture was added."), "Message",
            wxOK | wxCENTRE);
        delete source;
        return made;
    }

    return AddFixtures(source, wizard.GetNumberOfFixtures(), wizard.GetPatchText(), wizard.GetGroupName(),
                       pool, parent);
}

std::vector<poFixture*> poAddFixture::AddFixtures(poFixture* source, int count, const wxString& patchText,
                                                  const wxString& groupName, luPool* pool, wxWindow* parent)
{
    std::vector<poFixture*> made;
    if (!source || !pool)
    {
        delete source;
        return made;
    }
    pool->DeselectAll(true);
    const bool bulk = count != 1;
    if (bulk)
    {
        pool->BeginUpdate();
        AddCopies(source, count, patchText, pool, parent, &made);
    }
    else
    {
        AddSingle(source, patchText, pool, parent, &made);
    }

    if (!groupName.empty())
    {
        std::vector<int32_t> ids;
        ids.reserve(made.size());
        for (const poFixture* fixture : made)
            ids.push_back(static_cast<int32_t>(fixture->GetFixtureId()));
        poGroup* group = new poGroup(groupName, ids);
        group->SetGroupId(1);
        if (!pool->Add(group, !bulk))
            delete group;
    }
    if (bulk)
        pool->EndUpdate();
    return made;
}
