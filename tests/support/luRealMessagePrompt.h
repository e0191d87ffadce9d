#pragma once

#include "Library/Dialogs/luPrompt.h"

#include <wx/image.h>
#include <wx/string.h>

#include <memory>

class luDrawnCapture;

// A prompt that shows message boxes as the program does, the real
// prompt's box, and takes a picture of each once it is on the screen before
// answering it with its first button (OK or Yes), so that a test can see
// the real window and still go on. Other questions are answered as if
// cancelled. Installed for its lifetime; the prompt before comes back.
class luRealMessagePrompt : public luWxPrompt
{
public:
    luRealMessagePrompt();
    ~luRealMessagePrompt() override;

    int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style) override;
    // Shown as a plain Yes/No/Cancel box through ShowMessage.
    int AskYesNoCancel(wxWindow* parent, const wxString& message, const wxString& caption,
                       const wxString& yes, const wxString& no, const wxString& cancel) override
    {
        return luPrompt::AskYesNoCancel(parent, message, caption, yes, no, cancel);
    }
    wxString SelectFile(wxWindow*, const wxString&, const wxString&, const wxString&, const wxString&,
                        long) override
    {
        return wxString();
    }
    wxString SelectFolder(wxWindow*, const wxString&, const wxString&) override { return wxString(); }
    bool EnterText(wxWindow*, const wxString&, const wxString&, wxString&, bool) override { return false; }
    int ShowModal(wxDialog*) override { return wxID_CANCEL; }

    // The last box as it was shown, and the title its window had.
    const wxImage& GetLastPicture() const { return m_Picture; }
    const wxString& GetLastTitle() const { return m_Title; }
    int GetShownCount() const { return m_Shown; }

    // Finds the toolkit's message box on the screen and, once the toolkit
    // has drawn it, takes its picture and answers it; false until then.
    bool GrabAndAnswer();

private:
    luPrompt* m_Previous;
    wxImage m_Picture;
    wxString m_Title;
    wxString m_Caption;
    long m_Style = 0;
    int m_Shown = 0;
    bool m_Answered = false;
    std::unique_ptr<luDrawnCapture> m_Capture;
};
