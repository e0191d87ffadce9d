/*
 * Checks the wizard page that shows the bits of an int as ticked items. The fixture passes the
 * address of its mask to the page, ticks items as a user would and compares the mask afterwards.
 * Item i stands for bit i, so only items 0 to 31 can be stored. Building the page leaves the mask
 * alone, while a change writes it anew and rebuilds the following page.
 */
#include "Library/Wizard/luWizardPageCheckListBox.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>

namespace
{
struct CheckListFixture
{
    // Read and written by the page through its address, so it is declared before the wizard and
    // outlives it.
    int m_Mask;
    wxArrayString m_Choices;
    luTestWizard m_Wizard;
    luWizardPageCheckListBox* m_Page = nullptr;

    CheckListFixture(int mask, size_t count) : m_Mask(mask)
    {
        for (size_t i = 0; i < count; ++i)
            m_Choices.Add(wxString::Format("Item %zu", i));
        m_Wizard.SetFactory(luFirstPageThenTestPage(
            [this](luTestWizard& w, luWizardPage* previous) {
                return new luWizardPageCheckListBox(&w, 6001, previous, &m_Mask, "Options", m_Choices,
                                                    wxString());
            }));
        m_Page = static_cast<luWizardPageCheckListBox*>(m_Wizard.CreatePage(luWizard::StartId, nullptr));
    }

    std::vector<unsigned> Ticked() const
    {
        std::vector<unsigned> ticked;
        wxCheckListBox* list = m_Page->GetCheckListBox();
        for (unsigned i = 0; i < list->GetCount(); ++i)
        {
            if (list->IsChecked(i))
                ticked.push_back(i);
        }
        return ticked;
    }

    // Check() changes the tick without sending an event, so the event is sent by hand, after the
    // tick, for the page to read the new state.
    void Toggle(unsigned item)
    {
        wxCheckListBox* list = m_Page->GetCheckListBox();
        list->Check(item, !list->IsChecked(item));
        luSendControlEvent(list, wxEVT_CHECKLISTBOX, static_cast<int>(item));
    }
};
} // namespace

TEST(WizardPageCheckListBox, MaskBitsTickTheirItemsAndAreNotWrittenAtStart)
{
    struct Case
    {
        int mask;
        size_t count;
        std::vector<unsigned> ticked;
    };
    // 0b1010 sets bits 1 and 3, but three items only reach bit 2, so just item 1 is ticked. In the
    // last case items 32 and 33 have no bit and stay unticked.
    const Case cases[] = {
        {0b1010, 3, {1}}, // bit 3 has no item
        {0b0101, 3, {0, 2}},
        {0, 3, {}},
        {0, 0, {}},
        {-1, 3, {0, 1, 2}},
        {int(0x80000001u), 34, {0, 31}}, // bit 31 is the last item with a bit
    };
    for (const Case& c : cases)
    {
        CheckListFixture fixture(c.mask, c.count);
        EXPECT_EQ(fixture.Ticked(), c.ticked) << c.mask;
        EXPECT_EQ(fixture.m_Mask, c.mask);
    }
}

TEST(WizardPageCheckListBox, ItemsBeyondBit31StartUnticked)
{
    // All 32 bits are set, so items 0 to 31 start ticked and 32 to 39 do not.
    CheckListFixture fixture(-1, 40);
    std::vector<unsigned> expected;
    for (unsigned i = 0; i < 32; ++i)
        expected.push_back(i);
    EXPECT_EQ(fixture.Ticked(), expected);
}

TEST(WizardPageCheckListBox, ChangeWritesOnlyTheTickedItemsAndRebuilds)
{
    CheckListFixture fixture(0b1010, 3);
    fixture.m_Wizard.ClearCalls();
    fixture.Toggle(0);
    // The mask is put together from the ticked items alone: 0 and 1 give 0b011, and the old bit 3,
    // which has no item, is dropped.
    EXPECT_EQ(fixture.m_Mask, 0b011);
    fixture.Toggle(1);
    EXPECT_EQ(fixture.m_Mask, 0b001);
    // One request for the page after 6001 for each of the two toggles.
    EXPECT_EQ(fixture.m_Wizard.CountCalls(6001), 2u);
    ASSERT_NE(fixture.m_Page->GetNextPage(), nullptr);
    EXPECT_EQ(fixture.m_Page->GetNextPage()->GetPageId(), 6002);
}

TEST(WizardPageCheckListBox, TickingAnItemWithoutABitLeavesTheMaskToTheFirst32)
{
    CheckListFixture fixture(0, 40);
    fixture.Toggle(35);
    EXPECT_EQ(fixture.m_Mask, 0);
    fixture.Toggle(31);
    // Bit 31 is the sign bit, so the mask is negative here and is compared as unsigned.
    EXPECT_EQ(static_cast<unsigned>(fixture.m_Mask), 0x80000000u);
}
