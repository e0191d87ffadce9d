/*
 * Opens, drives and closes a real main window for the tests. Opening stores the window in m_Frame,
 * which the command, layout and centre pane helpers use unchecked, so a frame must be open before
 * they are called. A command goes straight to the frame's event handler, and a dialog it raises is
 * answered through m_Prompt, so the answer has to be set up before the command is sent.
 */
#include "tests/common/PoltraMainFrame/poMainFrameFixture.h"

#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/Dialogs/poStringAndOptionsDialog.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/Program/poGlobals.h"
#include "common/Views/poTabPanel.h"
#include "tests/support/luTestApp.h"

#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

void poMainFrameFixture::OpenFrame(const poMainFrame::Ports& ports, bool show)
{
    // Set before the frame is built, so that a question raised during construction already gets
    // its No.
    m_Prompt.SetDefaultMessageAnswer(wxID_NO);
    m_Frame = new poMainFrame(nullptr, wxID_ANY, "Poltra v4", ports);
    if (!show)
        return;
    m_Frame->Show();
    luProcessPendingEvents();
}

void poMainFrameFixture::CloseFrame(bool force)
{
    if (!m_Frame)
        return;
    // Whatever a test left the prompt answering, closing asks nothing more.
    m_Prompt.SetDefaultMessageAnswer(wxID_NO);
    // Close may destroy the window only later, from the event loop; the weak reference turns null
    // once that has happened.
    wxWeakRef<wxFrame> ref(m_Frame);
    m_Frame->Close(force);
    // Cleared before the wait, so that TearDown finds nothing to close after a test that closed
    // the frame itself.
    m_Frame = nullptr;
    EXPECT_TRUE(luRunEventLoopUntil([&] { return ref.get() == nullptr; }, luWaitDeadlineMs))
        << "the main window stays open";
}

void poMainFrameFixture::OpenFrameLaidOut()
{
    OpenFrame();
    ASSERT_TRUE(luRunEventLoopUntil([this] { return m_Frame->HasHadFirstTick(); }, 10000));
    luProcessPendingEvents();
}

poTabPanel* poMainFrameFixture::Centre() const
{
    // Null when no pane is named "0" or its window is not a poTabPanel.
    return dynamic_cast<poTabPanel*>(m_Frame->GetAuiManager().GetPane("0").window);
}

wxString poMainFrameFixture::File(const wxString& name) const
{
    return m_Settings.GetFolder() + "/" + name;
}

void poMainFrameFixture::Command(int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(m_Frame);
    m_Frame->GetEventHandler()->ProcessEvent(event);
    luProcessPendingEvents();
}

void poMainFrameFixture::SaveLayout(const wxString& name, const wxString& choice)
{
    m_Prompt.AnswerModal(
        [name, choice](wxDialog* dialog)
        {
            poStringAndOptionsDialog* ask = dynamic_cast<poStringAndOptionsDialog*>(dialog);
            // Any other dialog is cancelled, so nothing is typed into it.
            if (!ask)
                return wxID_CANCEL;
            ask->GetTextCtrl()->SetValue(name);
            if (!choice.empty())
                ask->GetChoice()->SetStringSelection(choice);
            return wxID_OK;
        });
    Command(poID_SAVE_LAYOUT);
}

poFixture* poMainFrameFixture::AddFixture(unsigned id)
{
    const wxArrayString entries = g_FixtureLibrary->GetSearchList();
    EXPECT_FALSE(entries.IsEmpty());
    poFixture* fixture = new poFixture;
    fixture->SetLibFixture(g_FixtureLibrary->GetLibFixtureByEntry(entries[0]));
    fixture->SetFixtureId(id);
    // IDs 1 and 2 stand at x 100 and 200, so different fixtures get different places.
    fixture->SetPosition(100.0f * id, 50, false);
    EXPECT_TRUE(g_Pool->Add(fixture, true));
    return fixture;
}
