#pragma once

#include <wx/event.h>

#include <functional>
#include <vector>

// An event handler that records the object events it receives.
class luEventRecorder : public wxEvtHandler
{
public:
    struct Record
    {
        wxEventType m_Type;
        wxObject* m_Object;
        void* m_ClientData;
        int m_Int;
        wxString m_Text;
        // A pool's end of a bulk update in which it only took additions.
        bool m_EndsAdditionsOnly;
    };

    luEventRecorder();

    std::vector<Record> m_Records;
    // Called after an event was recorded.
    std::function<void(const Record&)> m_OnEvent;

    size_t Count(wxEventType type) const;
    std::vector<int> Ints(wxEventType type) const;
    void Clear() { m_Records.clear(); }

private:
    void OnAny(wxCommandEvent& event);
};
