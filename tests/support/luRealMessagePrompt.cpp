#include "tests/support/luRealMessagePrompt.h"

#include "tests/support/luScreenshot.h"
#include "tests/support/luShownDialog.h"

#include <gtk/gtk.h>

#include <wx/msgdlg.h>
#include <wx/timer.h>

namespace
{
// Looks for the box while the box's own event loop runs.
class AnswerTimer : public wxTimer
{
public:
    explicit AnswerTimer(luRealMessagePrompt& prompt) : m_Prompt(prompt) {}
    void Notify() override
    {
        if (m_Prompt.GrabAndAnswer())
            Stop();
    }

private:
    luRealMessagePrompt& m_Prompt;
};
} // namespace

luRealMessagePrompt::luRealMessagePrompt() : m_Previous(luPrompt::Set(this)) {}

luRealMessagePrompt::~luRealMessagePrompt()
{
    luPrompt::Set(m_Previous);
}

int luRealMessagePrompt::ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption,
                                     long style)
{
    m_Style = style;
    m_Caption = caption;
    m_Answered = false;
    m_Picture = wxImage();
    m_Title.clear();
    m_Capture.reset(new luDrawnCapture);
    AnswerTimer timer(*this);
    timer.Start(100);
    const int result = luWxPrompt::ShowMessage(parent, message, caption, style);
    timer.Stop();
    m_Capture.reset();
    ++m_Shown;
    return result;
}

bool luRealMessagePrompt::GrabAndAnswer()
{
    if (m_Answered)
        return true;
    void* box = luShownDialog::FindMapped(m_Caption);
    if (!box || !m_Capture)
        return false;
    // The picture is taken by the toolkit's frame clock once it has laid
    // the box out and drawn it; the box's own loop runs meanwhile.
    if (!m_Capture->Start(box) || !m_Capture->IsDone())
        return false;
    m_Picture = m_Capture->GetImage();
    m_Title = m_Caption;
    m_Answered = true;
    // The first button, Yes or OK; a box without it is closed.
    if (!luShownDialog::Click(box, (m_Style & wxYES_NO) ? "Yes" : "OK"))
        gtk_window_close(static_cast<GtkWindow*>(box));
    return true;
}
