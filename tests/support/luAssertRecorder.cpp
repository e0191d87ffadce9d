/*
 * Collects the toolkit's assertion failures as text while a recorder lives, by swapping in a
 * handler of its own and putting the earlier one back afterwards. The handler is a plain function,
 * so messages and the saved handler sit at file scope and only one recorder may exist at a time.
 */
#include "support/luAssertRecorder.h"

#include <wx/debug.h>

namespace
{
std::vector<wxString> s_Messages;

void RecordAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    s_Messages.push_back(wxString::Format("%s:%d %s: %s %s", file, line, func, cond, msg));
}

wxAssertHandler_t s_Before = nullptr;
} // namespace

luAssertRecorder::luAssertRecorder()
{
    s_Messages.clear();
    s_Before = wxSetAssertHandler(RecordAssert);
}

luAssertRecorder::~luAssertRecorder()
{
    wxSetAssertHandler(s_Before);
}

const std::vector<wxString>& luAssertRecorder::GetMessages() const
{
    return s_Messages;
}

wxString luAssertRecorder::Joined() const
{
    wxString all;
    for (const wxString& message : s_Messages)
        all += message + "\n";
    return all;
}
