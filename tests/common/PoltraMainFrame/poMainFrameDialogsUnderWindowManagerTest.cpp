// The dialogs of the main window under a window manager, as on a user's
// desktop, with the window maximised as the program starts: a window
// manager tells the toolkit how wide its frame is only once it frames a
// window, a maximised one not counting, so these are the first dialogs the
// toolkit frames. Each opens whole and centred on the main window. Each
// test has a display and an openbox of its own.
#include "common/PoltraMainFrame/poMainFrame.h"
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luDialogManager.h"
#include "Library/Dialogs/luMessageDialog.h"
#include "Library/Dialogs/luDialogPlacement.h"
#include "common/Dialogs/Pickers/poPickFixtures.h"
#include "common/Dialogs/Rdm/poManSpecificPIDDialog.h"
#include "common/Dialogs/Show/poPatchErrorsDialog.h"
#include "common/Program/poGlobals.h"
#include "common/RDM/poRdmManSpecificPid.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luShownDialog.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luToolkitMessages.h"
#include "tests/support/luWindowManager.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdlib>
#include <functional>
#include <sstream>

namespace
{
// What a border and a title add to a place the toolkit reports.
const int kSlack = 32;

// The window with the frame the window manager drew around it, on the
// screen; empty while it has none.
wxRect Framed(void* widget)
{
    GdkWindow* window = gtk_widget_get_window(static_cast<GtkWidget*>(widget));
    if (!window || !gtk_widget_get_mapped(static_cast<GtkWidget*>(widget)))
        return wxRect();
    GdkRectangle frame;
    gdk_window_get_frame_extents(window, &frame);
    int x = 0, y = 0;
    gdk_window_get_origin(window, &x, &y);
    // Not framed yet: the frame is the window itself.
    if (frame.x == x && frame.y == y)
        return wxRect();
    return wxRect(frame.x, frame.y, frame.width, frame.height);
}

std::string Describe(const wxRect& rect)
{
    std::ostringstream out;
    out << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    return out.str();
}

class DialogsUnderWindowManagerAlone : public poMainFrameFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_WindowManager.IsRunning()) << m_WindowManager.GetError();
        m_Area = wxDisplay(0u).GetClientArea();
        OpenFrame();
        // Maximised, as the program starts.
        ASSERT_TRUE(luRunEventLoopUntil([this] { return m_Frame->IsMaximized(); }, luWaitDeadlineMs));
        m_Frame->OnTick(poMainFrame::kTimerInterval);
        luProcessPendingEvents();
        luRunEventLoopFor(1000);
    }

    // The dialog's frame stands centred on the main window's frame.
    ::testing::AssertionResult CentredOnTheWindow(const wxRect& dialog) const
    {
        const wxRect window = Framed(m_Frame->GetHandle());
        const wxPoint a(dialog.x + dialog.width / 2, dialog.y + dialog.height / 2);
        const wxPoint b(window.x + window.width / 2, window.y + window.height / 2);
        if (std::abs(a.x - b.x) <= kSlack && std::abs(a.y - b.y) <= kSlack)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the dialog " << Describe(dialog) << " is not centred on the window " << Describe(window);
    }

    luWindowManager m_WindowManager;
    wxRect m_Area;
};

// The same with a plain window, shown maximised at once as the program's
// first window is, so that no window of the process was ever framed at its
// own size: the toolkit does not know the frame when the dialog opens.
class FirstDialogsUnderWindowManagerAlone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_WindowManager.IsRunning()) << m_WindowManager.GetError();
        m_Area = wxDisplay(0u).GetClientArea();
        m_Window = new wxFrame(nullptr, wxID_ANY, "Main", wxDefaultPosition, wxSize(1200, 700));
        m_Window->Show();
        m_Window->Maximize();
        ASSERT_TRUE(luRunEventLoopUntil(
            [this] { return m_Window->IsMaximized() && !Framed(m_Window->GetHandle()).IsEmpty(); },
            luWaitDeadlineMs));
        luRunEventLoopFor(500);
    }
    void TearDown() override
    {
        if (m_Window)
            m_Window->Destroy();
        luProcessPendingEvents();
    }

    ::testing::AssertionResult CentredOnTheWindow(const wxRect& dialog) const
    {
        const wxRect window = Framed(m_Window->GetHandle());
        const wxPoint a(dialog.x + dialog.width / 2, dialog.y + dialog.height / 2);
        const wxPoint b(window.x + window.width / 2, window.y + window.height / 2);
        if (std::abs(a.x - b.x) <= kSlack && std::abs(a.y - b.y) <= kSlack)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the dialog " << Describe(dialog) << " is not centred on the window " << Describe(window);
    }

    luWindowManager m_WindowManager;
    wxRect m_Area;
    wxFrame* m_Window = nullptr;
};

// Runs the modal dialog until the window manager has framed it and the
// toolkit drawn it, a moment more for the window manager's answers; then
// what the user sees of it and its frame, and it is cancelled.
struct ModalSeen
{
    luShownDialog m_Dialog;
    wxRect m_Frame;
};

ModalSeen RunModalAndRead(wxDialog& dialog)
{
    ModalSeen seen;
    luDrawnCapture capture;
    bool done = false;
    wxTimer timer;
    wxStopWatch watch;
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   if (done)
                       return;
                   void* widget = dialog.GetHandle();
                   const bool drawn = !Framed(widget).IsEmpty() && capture.Start(widget) && capture.IsDone();
                   if (!drawn && watch.Time() < luWaitDeadlineMs)
                       return;
                   done = true;
                   luRunEventLoopFor(500);
                   seen.m_Dialog = luShownDialog::Read(widget);
                   seen.m_Frame = Framed(widget);
                   dialog.EndModal(wxID_CANCEL);
               });
    timer.Start(50);
    dialog.ShowModal();
    timer.Stop();
    return seen;
}
} // namespace

// The first question of the program, kept and raised by a dialog manager
// as the program's questions are, keeps the inside it was laid out for:
// whole text, buttons at their height, and no complaint of the toolkit.
TEST_F(FirstDialogsUnderWindowManagerAlone, TheFirstQuestionShowsItsWholeTextAndLabelledButtons)
{
    luToolkitMessages messages;
    luDialogManager manager;
    luMessageDialog* question = new luMessageDialog(
        m_Window, 1, "Hmmm..",
        "To see the discovered RDM Devices you need to have a RDM Device List. Should I create "
        "this list?",
        wxYES_NO, GetMessageXpm());
    manager.Add(question);
    void* widget = question->GetHandle();
    luDrawnCapture capture;
    ASSERT_TRUE(luRunEventLoopUntil(
        [&] { return !Framed(widget).IsEmpty() && capture.Start(widget) && capture.IsDone(); },
        luWaitDeadlineMs));
    luRunEventLoopFor(1000);
    const luShownDialog seen = luShownDialog::Read(widget);
    EXPECT_EQ("", seen.Faults(m_Area));
    EXPECT_TRUE(CentredOnTheWindow(Framed(widget)));
    EXPECT_TRUE(luSaveWindowScreenshot(question, luArtifactDir() + "/first_question_framed.png"));
    question->Destroy();
    luProcessPendingEvents();
    EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
}

// The first modal dialogs open centred on the window, not in the corner.
TEST_F(FirstDialogsUnderWindowManagerAlone, TheFirstPickFixturesDialogOpensCentredOnTheWindow)
{
    wxArrayString keys;
    keys.Add("Acme?Spot?Basic");
    wxArrayString picks;
    picks.Add(wxString());
    poPickFixtures dialog(m_Window, "Pick Fixtures", keys, picks);
    const ModalSeen seen = RunModalAndRead(dialog);
    ASSERT_FALSE(seen.m_Frame.IsEmpty());
    EXPECT_TRUE(CentredOnTheWindow(seen.m_Frame));
    EXPECT_EQ("", seen.m_Dialog.Faults(m_Area));
}

TEST_F(FirstDialogsUnderWindowManagerAlone, TheFirstPatchErrorsDialogOpensCentredOnTheWindow)
{
    wxArrayString errors;
    errors.Add("Fixture 4 is unpatched.");
    poPatchErrorsDialog dialog(m_Window, errors);
    const ModalSeen seen = RunModalAndRead(dialog);
    ASSERT_FALSE(seen.m_Frame.IsEmpty());
    EXPECT_TRUE(CentredOnTheWindow(seen.m_Frame));
    EXPECT_EQ("", seen.m_Dialog.Faults(m_Area));
}

// The dialog of a manufacturer-specific PID the device described itself,
// with a Get and a Set row: centred on the window and without a complaint
// of the toolkit.
TEST_F(FirstDialogsUnderWindowManagerAlone, TheFirstManufacturerSpecificPidDialogOpensCentredOnTheWindow)
{
    luToolkitMessages messages;
    poRdmManSpecificPid pid;
    pid.m_Pid = 0x8001;
    pid.m_DataSize = 2;
    pid.m_DataType = 5; // unsigned word
    pid.m_CommandClass = 3;
    pid.m_Max = 1000;
    pid.m_Description = "Fan Mode";
    poManSpecificPIDDialog dialog(m_Window, wxID_ANY, &pid, nullptr);
    const ModalSeen seen = RunModalAndRead(dialog);
    ASSERT_FALSE(seen.m_Frame.IsEmpty());
    EXPECT_TRUE(CentredOnTheWindow(seen.m_Frame));
    EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
}

// Enabling RDM asks whether to make an RDM device list: the question shows
// its whole text and its Yes and No buttons at their height, centred on the
// main window, and the toolkit has nothing to complain of.
TEST_F(DialogsUnderWindowManagerAlone, TheRdmDeviceListQuestionShowsItsWholeTextAndLabelledButtons)
{
    luToolkitMessages messages;
    g_RdmEnabled = false;
    Command(poID_ENABLE_RDM);
    wxDialog* question = m_Frame->GetDialogManager().Find(poID_RDM_LIST_DIALOG);
    ASSERT_NE(nullptr, question);
    void* widget = question->GetHandle();
    luDrawnCapture capture;
    ASSERT_TRUE(luRunEventLoopUntil(
        [&] { return !Framed(widget).IsEmpty() && capture.Start(widget) && capture.IsDone(); },
        luWaitDeadlineMs));
    // The window manager's answers come in a moment later.
    luRunEventLoopFor(1000);
    const luShownDialog seen = luShownDialog::Read(widget);
    EXPECT_EQ("", seen.Faults(m_Area));
    EXPECT_EQ(
        "To see the discovered RDM Devices you need to have a RDM Device List. Should I create this list?",
        seen.GetWords());
    EXPECT_TRUE(CentredOnTheWindow(Framed(widget)));
    EXPECT_EQ("", luToolkitMessages::Complaints(messages.Stop()));
    EXPECT_TRUE(luSaveWindowScreenshot(question, luArtifactDir() + "/rdm_list_question_framed.png"));
    g_RdmEnabled = false;
}
