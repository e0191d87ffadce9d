#pragma once

#include <wx/debug.h>
#include <wx/string.h>

#include <vector>

// Records wxWidgets assertions instead of showing the assertion dialog,
// for as long as it lives.
class luAssertRecorder
{
public:
    luAssertRecorder() : m_Before(wxSetAssertHandler(&luAssertRecorder::Record)) { Messages().clear(); }

    ~luAssertRecorder() { wxSetAssertHandler(m_Before); }

    luAssertRecorder(const luAssertRecorder&) = delete;
    luAssertRecorder& operator=(const luAssertRecorder&) = delete;

    // The message of each assertion that failed, in order.
    static std::vector<wxString>& Messages()
    {
        static std::vector<wxString> messages;
        return messages;
    }

private:
    static void Record(const wxString&, int, const wxString&, const wxString& condition,
                       const wxString& message)
    {
        Messages().push_back(message.empty() ? condition : message);
    }

    wxAssertHandler_t m_Before;
};
