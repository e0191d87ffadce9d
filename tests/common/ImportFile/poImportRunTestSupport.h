/*
 * Gives import tests a show to import into and stands in for the user at the two pick dialogs.
 * PickFixtures and PickUniverses register an answer that runs when the dialog opens, so they are
 * called before the import. The answers also keep the names the dialog offered, which tests can
 * compare afterwards. The lookups at the end read the outcome from the pool's fixtures.
 */
#pragma once

#include "common/ImportFile/poAdjustmentFile.h"
#include "common/ImportFile/poImportRun.h"
#include "common/Dialogs/Pickers/poImportPickDialogs.h"
#include "common/Dialogs/Pickers/poPickFixtures.h"
#include "common/Dialogs/Pickers/poPickUniverses.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/support/luEventRecorder.h"

#include <wx/listctrl.h>

#include <map>
#include <string>

// A show with the test library, the universes Main (sACN 1), Side (sACN 2)
// and a second Main (Art-Net 5), and answers for the pick dialogs.
struct poImportRunFixture : poFixtureFixture
{
    poImportRunFixture()
    {
        poImportPickDialogs::Install();
        m_Main = AddUniverse(poUNIVERSE_TYPE_SACN, 1, "Main");
        m_Side = AddUniverse(poUNIVERSE_TYPE_SACN, 2, "Side");
        m_OtherMain = AddUniverse(poUNIVERSE_TYPE_ARTNET, 5, "Main");
        // The recorder joins last, so the set-up above leaves nothing in it.
        m_Pool.AddReference(&m_Events);
    }
    // The recorder is a member here and dies before the pool in the base class. Without this the
    // pool would keep a pointer to a destroyed recorder.
    ~poImportRunFixture() override { m_Pool.RemoveReference(&m_Events); }

    // The pick fixtures dialog's answer: picks by imported name (marker
    // aside), then the button.
    void PickFixtures(const std::map<wxString, wxString>& byName, int button = wxID_OK)
    {
        // The map and button are captured by value, because the lambda runs after this call has
        // returned and callers pass temporaries.
        m_Prompt.AnswerModal(
            [this, byName, button](wxDialog* dialog) -> int
            {
                poPickFixtures* pick = dynamic_cast<poPickFixtures*>(dialog);
                // EXPECT with an explicit return, since ASSERT returns void and cannot be used in
                // a lambda that returns int. Cancelling lets the test go on to fail instead of
                // using a null pointer.
                EXPECT_NE(nullptr, pick);
                if (!pick)
                    return wxID_CANCEL;
                EXPECT_EQ("Pick Fixtures", pick->GetTitle());
                m_FixtureNames = pick->GetNames();
                for (size_t i = 0; i < pick->GetNames().GetCount(); ++i)
                {
                    // The marker is stripped before the lookup, so a test writes the plain key
                    // whether or not an alias matched. Names missing from the map keep the pick
                    // the dialog gave them.
                    const auto found = byName.find(poAdjustmentFile::WithoutMarker(pick->GetNames()[i]));
                    if (found != byName.end())
                        pick->SetPick(i, found->second);
                }
                return button;
            });
    }

    // The pick universes dialog's answer: imported text to the row of
    // the available list (rows in list order: Main, Side, Main).
    void PickUniverses(const std::map<wxString, long>& byText, int button = wxID_OK)
    {
        m_Prompt.AnswerModal(
            [this, byText, button](wxDialog* dialog) -> int
            {
                poPickUniverses* pick = dynamic_cast<poPickUniverses*>(dialog);
                EXPECT_NE(nullptr, pick);
                if (!pick)
                    return wxID_CANCEL;
                EXPECT_EQ("Pick Universes", pick->GetTitle());
                m_UniverseNames = pick->GetUnknownUniverses();
                wxListCtrl* imported = pick->GetImportedList();
                for (long row = 0; row < imported->GetItemCount(); ++row)
                {
                    // Matches by the text in the first column: {"2", 1} ties the imported "2" to
                    // row 1, Side. Texts not in the map stay unmatched.
                    const auto found = byText.find(imported->GetItemText(row));
                    if (found != byText.end())
                    {
                        EXPECT_TRUE(pick->MatchRow(row, found->second));
                    }
                }
                return button;
            });
    }

    // Returns the first fixture with this ID in pool order, or null. Other kinds of pool objects
    // fail the cast and are passed over.
    poFixture* FixtureById(unsigned id)
    {
        for (luObjectWithProperties* object : *m_Pool.GetList())
        {
            poFixture* fixture = dynamic_cast<poFixture*>(object);
            if (fixture && fixture->GetFixtureId() == id)
                return fixture;
        }
        return nullptr;
    }

    size_t FixtureCount()
    {
        size_t count = 0;
        // The comparison adds 1 for a fixture and 0 for anything else.
        for (luObjectWithProperties* object : *m_Pool.GetList())
            count += dynamic_cast<poFixture*>(object) != nullptr;
        return count;
    }

    // The patch of each part: "-" or "<type>:<universe>.<address>".
    static std::string Patch(poFixture* fixture)
    {
        std::string text;
        for (const poPatchProperty* part : fixture->GetPatchProperty().GetItems())
        {
            if (!text.empty())
                text += ",";
            // An address below 1 means the part is unpatched. A fixture of two parts with only the
            // second patched, to sACN universe 2 channel 1, reads "-,0:2.1".
            if (part->GetAddress() < 1)
                text += "-";
            else
                text += std::to_string(part->GetUniverseType()) + ":" + std::to_string(part->GetUniverse()) +
                        "." + std::to_string(part->GetAddress());
        }
        return text;
    }

    std::vector<int> PoolCodes() const { return m_Events.Ints(luEVT_POOL_CHANGED); }

    poUniverse* m_Main;
    poUniverse* m_Side;
    // Shares its name with m_Main, so the two differ only by type and number.
    poUniverse* m_OtherMain;
    luEventRecorder m_Events;
    // Filled when the matching answer runs; both lists stay empty if the dialog does not open.
    wxArrayString m_FixtureNames;
    wxArrayString m_UniverseNames;
};
