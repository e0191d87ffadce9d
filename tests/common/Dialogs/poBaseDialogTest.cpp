/*
 * Checks the base dialog through small derived dialogs: the look and parent of its panel, the
 * fitting of the window to its contents and who frees the outer sizer. Derived dialogs put their
 * controls on the panel first and call FitDialog last. That call hands the outer sizer to the
 * window; until then the base dialog has to free it itself.
 */
#include "common/Dialogs/poBaseDialog.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace
{
// A dialog of the program as derived dialogs build it: controls on the
// panel, a sizer of their own, FitDialog at the end.
class ButtonDialog : public poBaseDialog
{
public:
    ButtonDialog()
        : poBaseDialog(nullptr, 42, "Derived", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
                       "dialogBox")
    {
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        m_Button = new wxButton(m_Panel, wxID_ANY, "A button with a long label to make it wide");
        sizer->Add(m_Button, 0, wxALL, 10);
        m_Panel->SetSizer(sizer);
        // Has to come after the button is in the sizer, because the window is sized from what the
        // panel holds at this moment.
        FitDialog();
    }
    wxButton* m_Button;
};
} // namespace

TEST(BaseDialog, PanelIsLightGreyWithDarkTextAndFillsTheDialog)
{
    ButtonDialog dialog;
    EXPECT_EQ(dialog.GetId(), 42);
    EXPECT_EQ(dialog.GetTitle(), "Derived");
    EXPECT_EQ(dialog.GetName(), "dialogBox");
    wxPanel* panel = dialog.GetPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName(), "panel");
    EXPECT_EQ(panel->GetParent(), &dialog);
    EXPECT_TRUE(panel->HasFlag(wxTAB_TRAVERSAL));
    EXPECT_EQ(panel->GetBackgroundColour(), wxColour(150, 150, 150));
    EXPECT_EQ(panel->GetForegroundColour(), wxColour(40, 40, 40));

    // The panel gets its final size from the layout of the shown window, so the sizes are compared
    // after the events have run.
    dialog.Show();
    luProcessPendingEvents();
    EXPECT_EQ(panel->GetSize(), dialog.GetClientSize());
    EXPECT_EQ(dialog.m_Button->GetParent(), panel);
}

TEST(BaseDialog, FitDialogSizesTheDialogToItsContentsAndSetsTheHints)
{
    ButtonDialog dialog;
    wxSizer* sizer = dialog.GetSizer();
    ASSERT_NE(sizer, nullptr);
    ASSERT_EQ(sizer->GetItemCount(), 1u);
    EXPECT_EQ(sizer->GetItem(static_cast<size_t>(0))->GetWindow(), dialog.GetPanel());
    EXPECT_EQ(sizer->GetItem(static_cast<size_t>(0))->GetProportion(), 1);
    const wxSize best = dialog.m_Button->GetBestSize();
    // The button has a border of 10 on either side, which adds 20 to its best width and height.
    EXPECT_GE(dialog.GetClientSize().x, best.x + 20);
    EXPECT_GE(dialog.GetClientSize().y, best.y + 20);
    EXPECT_EQ(dialog.GetMinSize(), dialog.GetSize());
}

TEST(BaseDialog, DefaultConstructedDialogHasNoWindowAndGoesQuietly)
{
    // Default construction creates no native window, so there is neither a handle nor a panel, and
    // both FitDialog and the destructor have to cope with that.
    poBaseDialog* dialog = new poBaseDialog;
    EXPECT_EQ(dialog->GetHandle(), nullptr);
    EXPECT_EQ(dialog->GetPanel(), nullptr);
    dialog->FitDialog(); // nothing to fit
    delete dialog;
}

namespace
{
// A sizer that counts its destruction, so that a sizer freed never or twice
// shows in the count and not only under the sanitizer.
class CountedSizer : public wxBoxSizer
{
public:
    explicit CountedSizer(int* destroyed) : wxBoxSizer(wxVERTICAL), m_Destroyed(destroyed) {}
    ~CountedSizer() override { ++*m_Destroyed; }

private:
    int* m_Destroyed;
};

// The base dialog with its outer sizer swapped for a counted one.
class CountedSizerDialog : public poBaseDialog
{
public:
    explicit CountedSizerDialog(int* destroyed)
        : poBaseDialog(nullptr, wxID_ANY, "T", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "d")
    {
        // No fit has happened yet, so the base dialog still owns this sizer and it may be deleted
        // here. Deleting a sizer leaves its windows alive, so the panel can go into the new one.
        delete m_Sizer;
        m_Sizer = new CountedSizer(destroyed);
        m_Sizer->Add(m_Panel, 1, wxEXPAND);
    }
};
} // namespace

TEST(BaseDialog, OuterSizerIsFreedExactlyOnceWhetherOrNotTheDialogWasFitted)
{
    struct Case
    {
        const char* what;
        bool fit;
    };
    const Case kCases[] = {
        {"fitted: the dialog owns the sizer", true},
        {"never fitted: the base dialog frees it itself", false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.what);
        int destroyed = 0;
        CountedSizerDialog* dialog = new CountedSizerDialog(&destroyed);
        if (c.fit)
            dialog->FitDialog();
        // Destroy may put off the deletion of a top-level window, so the count is read after the
        // pending events.
        dialog->Destroy();
        luProcessPendingEvents();
        EXPECT_EQ(destroyed, 1);
    }
}
