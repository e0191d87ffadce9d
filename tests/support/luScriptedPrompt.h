#pragma once

#include "Library/Dialogs/luPrompt.h"

#include <deque>
#include <functional>
#include <vector>

// A prompt for tests: records every question and answers from a script.
// Installed for its lifetime.
class luScriptedPrompt : public luPrompt
{
public:
    struct Question
    {
        wxString m_Kind; // "message", "file", "folder", "text", "modal"
        wxString m_Message;
        wxString m_Caption;
        long m_Style = 0;
        // The folder and file a file or folder dialog starts with.
        wxString m_Folder;
        wxString m_DefaultFile;
        // The labels of a question's buttons, "Yes|No|Cancel" as given.
        wxString m_Buttons;
    };

    luScriptedPrompt();
    ~luScriptedPrompt() override;

    // Answers, taken in order. A message answer is a wxID_ value; a text
    // or path answer is its text, or empty for Cancel.
    void AnswerMessage(int id) { m_MessageAnswers.push_back(id); }
    void AnswerText(const wxString& text) { m_TextAnswers.push_back(text); }
    void AnswerModal(std::function<int(wxDialog*)> answer) { m_ModalAnswers.push_back(answer); }
    // Called with each message as it is shown, before it is answered: what
    // the program holds while the box is open can be looked at there.
    void WhileMessageShown(std::function<void(const wxString& message)> look) { m_WhileMessage = look; }
    // Answer when the script has run out.
    void SetDefaultMessageAnswer(int id) { m_DefaultMessageAnswer = id; }

    const std::vector<Question>& GetQuestions() const { return m_Questions; }
    size_t CountKind(const wxString& kind) const;
    void ClearQuestions() { m_Questions.clear(); }

    int ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption, long style) override;
    // Recorded and answered as a message of style wxYES_NO | wxCANCEL.
    int AskYesNoCancel(wxWindow* parent, const wxString& message, const wxString& caption,
                       const wxString& yes, const wxString& no, const wxString& cancel) override;
    wxString SelectFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                        const wxString& defaultFile, const wxString& wildcard, long style) override;
    wxString SelectFolder(wxWindow* parent, const wxString& message, const wxString& defaultPath) override;
    bool EnterText(wxWindow* parent, const wxString& message, const wxString& caption, wxString& value,
                   bool password) override;
    int ShowModal(wxDialog* dialog) override;

private:
    wxString NextText(bool* had);

    luPrompt* m_Before;
    std::vector<Question> m_Questions;
    std::deque<int> m_MessageAnswers;
    std::deque<wxString> m_TextAnswers;
    std::deque<std::function<int(wxDialog*)>> m_ModalAnswers;
    int m_DefaultMessageAnswer = wxID_OK;
    std::function<void(const wxString& message)> m_WhileMessage;
};
