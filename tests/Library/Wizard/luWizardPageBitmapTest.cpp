/*
 * Checks the wizard page that lists images by name: what its rows hold, which row starts out
 * selected and what picking a row does. The fixture owns the selection, names and images and has a
 * test wizard build the page from them. The page gets the selection and the image list by address,
 * so a test acts on the list control and reads the result from the fixture.
 */
#include "Library/Wizard/luWizardPageBitmap.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestWizard.h"

#include <gtest/gtest.h>

#include <wx/imaglist.h>
#include <wx/listctrl.h>

namespace
{
// Gives each image its own colour: image 0 is (0, 255, 128) and image 2 is (80, 175, 128). The
// formula stays within a byte up to i = 6, so a larger count needs another one.
void FillImages(wxImageList& images, int count)
{
    for (int i = 0; i < count; ++i)
    {
        wxImage image(16, 16);
        image.SetRGB(wxRect(0, 0, 16, 16), 40 * i, 255 - 40 * i, 128);
        images.Add(wxBitmap(image));
    }
}

struct BitmapPageFixture
{
    // Members are destroyed in reverse order, so the wizard and its pages go before the selection
    // and images they point to. Keep m_Wizard below them.
    int m_Selection;
    wxArrayString m_Names;
    wxImageList m_Images;
    luTestWizard m_Wizard;
    luWizardPageBitmap* m_Page = nullptr;

    BitmapPageFixture(int selection, const wxArrayString& names, int imageCount)
        : m_Selection(selection), m_Names(names), m_Images(16, 16, false, imageCount)
    {
        FillImages(m_Images, imageCount);
        // The factory must be set before CreatePage asks it for a page. It captures this, so a
        // fixture must not be copied or moved.
        m_Wizard.SetFactory(luFirstPageThenTestPage(
            [this](luTestWizard& w, luWizardPage* previous)
            {
                return new luWizardPageBitmap(&w, 6001, previous, &m_Selection, "Image", m_Names, &m_Images,
                                              "Pick one");
            }));
        m_Page = static_cast<luWizardPageBitmap*>(m_Wizard.CreatePage(luWizard::StartId, nullptr));
    }

    std::vector<long> SelectedRows() const
    {
        std::vector<long> rows;
        wxListCtrl* list = m_Page->GetListCtrl();
        // GetNextItem looks after the given row, so -1 starts at row 0; it returns -1 when no
        // selected row is left.
        for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
             i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back(i);
        return rows;
    }
};
} // namespace

TEST(WizardPageBitmap, OneRowPerImageWithItsNameAndImage)
{
    BitmapPageFixture fixture(0, wxSplit("Red,Green,Blue", ','), 3);
    wxListCtrl* list = fixture.m_Page->GetListCtrl();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_TRUE(list->InReportView());
    EXPECT_EQ(list->GetColumnCount(), 1);
    wxListItem column;
    // The mask tells GetColumn which fields to fetch; without it the text would stay empty.
    column.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(0, column);
    EXPECT_EQ(column.GetText(), "Bitmap");
    EXPECT_EQ(list->GetImageList(wxIMAGE_LIST_SMALL), &fixture.m_Images);
    for (int i = 0; i < 3; ++i)
    {
        wxListItem item;
        item.SetId(i);
        item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
        ASSERT_TRUE(list->GetItem(item));
        EXPECT_EQ(item.GetText(), fixture.m_Names[i]);
        EXPECT_EQ(item.GetImage(), i);
    }
}

TEST(WizardPageBitmap, StartSelectionIsShownWhenInsideTheRowsAndNotWritten)
{
    struct Case
    {
        int selection;
        std::vector<long> shown;
    };
    // Rows run from 0 to 2, so 3 and -1 both lie outside: nothing is selected, yet the caller's
    // value stays as passed.
    const Case cases[] = {{1, {1}}, {2, {2}}, {3, {}}, {-1, {}}};
    for (const Case& c : cases)
    {
        BitmapPageFixture fixture(c.selection, wxSplit("Red,Green,Blue", ','), 3);
        EXPECT_EQ(fixture.SelectedRows(), c.shown) << c.selection;
        EXPECT_EQ(fixture.m_Selection, c.selection);
    }
}

TEST(WizardPageBitmap, MissingNamesLeaveRowsEmpty)
{
    BitmapPageFixture fixture(0, wxSplit("Red", ','), 3);
    wxListCtrl* list = fixture.m_Page->GetListCtrl();
    // The row count follows the three images, not the single name.
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0), "Red");
    EXPECT_EQ(list->GetItemText(2), "");
}

TEST(WizardPageBitmap, SelectingARowWritesItsIndexWithoutRebuilding)
{
    BitmapPageFixture fixture(0, wxSplit("Red,Green,Blue", ','), 3);
    luWizardPage* next = fixture.m_Page->GetNextPage();
    // Forgets the calls made while building, so that an empty list below means no rebuild.
    fixture.m_Wizard.ClearCalls();
    // The control reports this change itself, so no event is sent by hand; pending events are run
    // in case it is queued.
    fixture.m_Page->GetListCtrl()->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    luProcessPendingEvents();
    EXPECT_EQ(fixture.m_Selection, 2);
    EXPECT_TRUE(fixture.m_Wizard.GetCalls().empty());
    EXPECT_EQ(fixture.m_Page->GetNextPage(), next);
}
