/*
 * Listens for object, property and pool events and keeps a copy of each one's data in order of
 * arrival, so that tests can count them or read their integers by type afterwards. It receives
 * only events sent to it as a handler.
 */
#include "tests/support/luEventRecorder.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"

luEventRecorder::luEventRecorder()
{
    for (wxEventType type : {luEVT_OBJECT_DELETED, luEVT_PROPERTY_CHANGED, luEVT_OBJECT_SELECTED,
                             luEVT_OBJECT_DESELECTED, luEVT_OBJECT_UPDATED, luEVT_POOL_CHANGED})
        Bind(wxEventTypeTag<wxCommandEvent>(type), &luEventRecorder::OnAny, this);
}

void luEventRecorder::OnAny(wxCommandEvent& event)
{
    // The pool query is made for pool events alone; other types record false.
    Record record{event.GetEventType(), event.GetEventObject(), event.GetClientData(), event.GetInt(),
                  event.GetString(),
                  event.GetEventType() == luEVT_POOL_CHANGED && luPool::EndsAdditionsOnly(event)};
    // Stored before the callback runs, so the callback already finds this event in the counts.
    m_Records.push_back(record);
    if (m_OnEvent)
        m_OnEvent(record);
}

size_t luEventRecorder::Count(wxEventType type) const
{
    size_t count = 0;
    for (const Record& record : m_Records)
        count += record.m_Type == type ? 1 : 0;
    return count;
}

std::vector<int> luEventRecorder::Ints(wxEventType type) const
{
    std::vector<int> ints;
    for (const Record& record : m_Records)
    {
        if (record.m_Type == type)
            ints.push_back(record.m_Int);
    }
    return ints;
}
