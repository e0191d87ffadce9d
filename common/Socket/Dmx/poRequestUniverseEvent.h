#pragma once

#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include <wx/event.h>

class poRequestUniverseEvent;

// Posted by a receive thread to the main frame for a universe that has no
// object yet.
wxDECLARE_EVENT(poEVT_REQUEST_UNIVERSE, poRequestUniverseEvent);

// A universe that a receive thread has data for but no object: its number
// (for Art-Net the port-address) and type (0 sACN, 1 Art-Net, 2 Brevant).
// Posted, that is copied into the main frame's queue, from the thread.
class poRequestUniverseEvent : public wxEvent
{
public:
    poRequestUniverseEvent();
    poRequestUniverseEvent(int number, poUniverseType type);
    poRequestUniverseEvent(const poRequestUniverseEvent& other);

    wxEvent* Clone() const override;

    int GetNumber() const { return m_Number; }
    poUniverseType GetUniverseType() const { return m_Type; }

private:
    int m_Number = -1;
    poUniverseType m_Type = poUNIVERSE_TYPE_NONE;
};
