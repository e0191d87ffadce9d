// A request to end (SIGTERM) while the started program shows a modal dialog,
// a wizard or a message box: each is ended as Cancel, the code after it runs
// with every window still there, and only then does the main window close.
#include "common/PoltraMainFrame/poPoltrav4App.h"

#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/Views/PlanView/poCanvas.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "Library/Wizard/luWizard.h"
#include "Platform/luPopupMenus.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTemporarySettings.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <csignal>
#include <functional>

namespace
{
// Shows the program's dialogs and message boxes for real, noting whether
// the main window was still there when each returned.
class RealDialogsPrompt : public luScriptedPrompt
{
public:
    int ShowModal(wxDialog* dialog) override
    {
        const int answer = dialog->ShowModal();
        m_Returned();
        return answer;
    }
    int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style) override
    {
        const int answer = luWxPrompt().ShowMessage(parent, message, caption, style);
        m_Returned();
        return answer;
    }
    std::function<void()> m_Returned;
};

// Raises SIGTERM on its first tick, which comes from the loop of the dialog
// that is open; ends that dialog itself, as a failure, if the request does
// not.
struct TerminateWhileDialogIsOpen : wxTimer
{
    void Notify() override
    {
        ++m_Ticks;
        if (m_Ticks == 1)
        {
            raise(SIGTERM);
            return;
        }
        if (m_Ticks < 100)
            return;
        for (wxWindow* window : wxTopLevelWindows)
            if (wxDialog* dialog = dynamic_cast<wxDialog*>(window))
                if (dialog->IsModal())
                {
                    m_LeftOpen = true;
                    dialog->EndModal(wxID_CANCEL);
                }
        if (luPopupMenus::CancelDialogs() > 0)
            m_LeftOpen = true;
    }
    int m_Ticks = 0;
    bool m_LeftOpen = false;
};

class TerminateRequest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", poMainFrame::Ports::AnyFree());
        m_Frame->Show();
        luProcessPendingEvents();
        m_Ref = m_Frame;
        m_Prompt.SetDefaultMessageAnswer(wxID_NO);
        m_Prompt.m_Returned = [this] { NoteReturn(); };
        ASSERT_TRUE(wxTheApp->SetSignalHandler(SIGTERM, &poPoltrav4App::OnTerminate));
    }

    void TearDown() override
    {
        wxTheApp->SetSignalHandler(SIGTERM, SIG_DFL);
        poCanvas::s_RunWizard = nullptr;
        if (m_Ref.get())
            m_Frame->Close(true);
        EXPECT_TRUE(luRunEventLoopUntil(
            [this] { return m_Ref.get() == nullptr && !poPoltrav4App::IsTerminationPending(); },
            luWaitDeadlineMs));
    }

    poCanvas* Canvas() const
    {
        poFilterCanvas* view = dynamic_cast<poFilterCanvas*>(wxWindow::FindWindowByName("Plan View", m_Frame));
        return view ? view->GetCanvas() : nullptr;
    }

    void NoteReturn()
    {
        ++m_Returns;
        m_FrameAtReturn = m_Ref.get() != nullptr;
    }

    // Runs what opens the dialog with the request raised inside its loop,
    // then checks the order: the dialog returned, then the window closed.
    void EndWhileOpen(const std::function<void()>& open)
    {
        TerminateWhileDialogIsOpen watch;
        watch.Start(20);
        open();
        watch.Stop();
        EXPECT_FALSE(watch.m_LeftOpen);
        EXPECT_GE(watch.m_Ticks, 1);
        EXPECT_EQ(1, m_Returns);
        EXPECT_TRUE(m_FrameAtReturn);
        EXPECT_TRUE(luRunEventLoopUntil([this] { return m_Ref.get() == nullptr; }, luWaitDeadlineMs));
        EXPECT_EQ(nullptr, g_MainFrame);
    }

    luTemporarySettings m_Settings;
    RealDialogsPrompt m_Prompt;
    poMainFrame* m_Frame = nullptr;
    wxWeakRef<wxFrame> m_Ref;
    int m_Returns = 0;
    bool m_FrameAtReturn = false;
};
} // namespace

TEST_F(TerminateRequest, GridSizeDialogOfThePlanEndsAsCancelBeforeTheWindowCloses)
{
    poCanvas* canvas = Canvas();
    ASSERT_NE(nullptr, canvas);
    EndWhileOpen([canvas] { canvas->RunCommand(poCanvas::ID_GRID_SIZE); });
}

TEST_F(TerminateRequest, AddDrawingWizardOfThePlanEndsAsCancelBeforeTheWindowCloses)
{
    poCanvas* canvas = Canvas();
    ASSERT_NE(nullptr, canvas);
    bool finished = true;
    poCanvas::s_RunWizard = [&](luWizard& wizard)
    {
        finished = wizard.Run() && wizard.GetReturnCode() == wxID_OK;
        NoteReturn();
        return finished;
    };
    EndWhileOpen([canvas] { canvas->RunCommand(poCanvas::ID_ADD_DRAW_OBJECT); });
    EXPECT_FALSE(finished);
}

TEST_F(TerminateRequest, MessageBoxEndsAsCancelBeforeTheWindowCloses)
{
    int answer = 0;
    EndWhileOpen([&] { answer = luPrompt::Get().ShowMessage(m_Frame, "Keep going?", "Question", wxYES_NO); });
    EXPECT_NE(wxID_YES, answer);
}
