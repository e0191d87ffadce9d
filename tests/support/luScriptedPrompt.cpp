/*
 * Answers the program's questions from queues that a test fills beforehand. Construction installs
 * the object through luPrompt::Set and keeps what that returned; destruction hands it back, so
 * nested instances must end in reverse order. Each question is recorded before its answer is
 * looked up, so it is on record even when the script has run out. File, folder and text questions
 * draw from one shared queue, so their answers must be queued in the order the program asks.
 */
#include "tests/support/luScriptedPrompt.h"

#include <wx/defs.h>

luScriptedPrompt::luScriptedPrompt() : m_Before(luPrompt::Set(this)) {}

luScriptedPrompt::~luScriptedPrompt()
{
    luPrompt::Set(m_Before);
}

size_t luScriptedPrompt::CountKind(const wxString& kind) const
{
    size_t count = 0;
    for (const Question& q : m_Questions)
        count += q.m_Kind == kind ? 1 : 0;
    return count;
}

int luScriptedPrompt::ShowMessage(wxWindow*, const wxString& message, const wxString& caption, long style)
{
    m_Questions.push_back(Question{"message", message, caption, style, wxString(), wxString(), wxString()});
    // Runs before the queue is looked at, so the callback can still queue the answer to this very
    // message.
    if (m_WhileMessage)
        m_WhileMessage(message);
    if (m_MessageAnswers.empty())
        return m_DefaultMessageAnswer;
    const int answer = m_MessageAnswers.front();
    m_MessageAnswers.pop_front();
    return answer;
}

int luScriptedPrompt::AskYesNoCancel(wxWindow* parent, const wxString& message, const wxString& caption,
                                     const wxString& yes, const wxString& no, const wxString& cancel)
{
    const int answer = ShowMessage(parent, message, caption, wxYES_NO | wxCANCEL);
    // Added after ShowMessage returns, so a WhileMessageShown callback sees this record with
    // m_Buttons still empty.
    m_Questions.back().m_Buttons = yes + "|" + no + "|" + cancel;
    return answer;
}

wxString luScriptedPrompt::NextText(bool* had)
{
    *had = !m_TextAnswers.empty();
    if (!*had)
        return wxString();
    wxString text = m_TextAnswers.front();
    m_TextAnswers.pop_front();
    return text;
}

wxString luScriptedPrompt::SelectFile(wxWindow*, const wxString& message, const wxString& defaultDir,
                                      const wxString& defaultFile, const wxString&, long style)
{
    m_Questions.push_back(Question{"file", message, wxString(), style, defaultDir, defaultFile, wxString()});
    bool had = false;
    return NextText(&had);
}

wxString luScriptedPrompt::SelectFolder(wxWindow*, const wxString& message, const wxString& defaultPath)
{
    m_Questions.push_back(Question{"folder", message, wxString(), 0, defaultPath, wxString(), wxString()});
    bool had = false;
    return NextText(&had);
}

bool luScriptedPrompt::EnterText(wxWindow*, const wxString& message, const wxString& caption, wxString& value,
                                 bool)
{
    m_Questions.push_back(Question{"text", message, caption, 0, wxString(), wxString(), wxString()});
    bool had = false;
    wxString text = NextText(&had);
    // A queued empty text and an exhausted queue both count as Cancel, and value then keeps what
    // the caller put in it.
    if (!had || text.empty())
        return false;
    value = text;
    return true;
}

int luScriptedPrompt::ShowModal(wxDialog* dialog)
{
    m_Questions.push_back(Question{"modal", wxString(), wxString(), 0, wxString(), wxString(), wxString()});
    if (m_ModalAnswers.empty())
        return wxID_CANCEL;
    // Copied and removed before it runs, so an answer that opens another modal dialog gets the
    // next entry, not itself.
    auto answer = m_ModalAnswers.front();
    m_ModalAnswers.pop_front();
    return answer(dialog);
}
