#include "tests/support/luRealMessagePrompt.h"

#include "tests/support/luScreenshot.h"
#include "tests/support/luToolkitSymbol.h"

#include <wx/msgdlg.h>
#include <wx/timer.h>


namespace
{
// The toolkit calls that find and answer its message box, looked up in the
// running process: the test program is not built against the toolkit's
// headers.
struct ToolkitBoxes
{
    struct List
    {
        void* m_Data;
        List* m_Next;
        List* m_Previous;
    };
    using ListToplevels = List* (*)();
    using FreeList = void (*)(List*);
    using GetType = unsigned long (*)();
    using IsA = int (*)(void* instance, unsigned long type);
    using GetBool = int (*)(void* widget);
    using GetTitle = const char* (*)(void* window);
    using Respond = void (*)(void* dialog, int response);

    ListToplevels m_ListToplevels = luFindToolkitSymbol<ListToplevels>("gtk_window_list_toplevels");
    FreeList m_FreeList = luFindToolkitSymbol<FreeList>("g_list_free");
    GetType m_MessageDialogType = luFindToolkitSymbol<GetType>("gtk_message_dialog_get_type");
    IsA m_IsA = luFindToolkitSymbol<IsA>("g_type_check_instance_is_a");
    GetBool m_IsMapped = luFindToolkitSymbol<GetBool>("gtk_widget_get_mapped");
    GetTitle m_Title = luFindToolkitSymbol<GetTitle>("gtk_window_get_title");
    Respond m_Respond = luFindToolkitSymbol<Respond>("gtk_dialog_response");

    bool IsComplete() const
    {
        return m_ListToplevels && m_FreeList && m_MessageDialogType && m_IsA && m_IsMapped && m_Title &&
               m_Respond;
    }

    // The message box that is on the screen, or null.
    void* FindShownBox() const
    {
        void* found = nullptr;
        List* windows = m_ListToplevels();
        for (List* item = windows; item; item = item->m_Next)
        {
            if (m_IsA(item->m_Data, m_MessageDialogType()) && m_IsMapped(item->m_Data))
                found = item->m_Data;
        }
        m_FreeList(windows);
        return found;
    }

};

const ToolkitBoxes& Boxes()
{
    static const ToolkitBoxes boxes;
    return boxes;
}

// The toolkit's answers for the first button.
constexpr int kResponseOk = -5;
constexpr int kResponseYes = -8;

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
    if (!Boxes().IsComplete())
        return wxID_CANCEL;
    m_Style = style;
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
    const ToolkitBoxes& boxes = Boxes();
    void* box = boxes.FindShownBox();
    if (!box || !m_Capture)
        return false;
    // The picture is taken by the toolkit's frame clock once it has laid
    // the box out and drawn it; the box's own loop runs meanwhile.
    if (!m_Capture->Start(box) || !m_Capture->IsDone())
        return false;
    m_Picture = m_Capture->GetImage();
    const char* title = boxes.m_Title(box);
    m_Title = title ? wxString::FromUTF8(title) : wxString();
    m_Answered = true;
    boxes.m_Respond(box, (m_Style & wxYES_NO) ? kResponseYes : kResponseOk);
    return true;
}
