/*
 * Defines the event type and the event that carries a universe's number and type through
 * wxWidgets' queue.
 */
#include "common/Socket/Dmx/poRequestUniverseEvent.h"

wxDEFINE_EVENT(poEVT_REQUEST_UNIVERSE, poRequestUniverseEvent);

poRequestUniverseEvent::poRequestUniverseEvent() : wxEvent(0, poEVT_REQUEST_UNIVERSE) {}

poRequestUniverseEvent::poRequestUniverseEvent(int number, poUniverseType type)
    : wxEvent(0, poEVT_REQUEST_UNIVERSE), m_Number(number), m_Type(type)
{
}

poRequestUniverseEvent::poRequestUniverseEvent(const poRequestUniverseEvent& other)
    : wxEvent(other), m_Number(other.m_Number), m_Type(other.m_Type)
{
}

wxEvent* poRequestUniverseEvent::Clone() const
{
    // On the heap, because the wxWidgets queue owns the clone and deletes it after handling.
    return new poRequestUniverseEvent(*this);
}
