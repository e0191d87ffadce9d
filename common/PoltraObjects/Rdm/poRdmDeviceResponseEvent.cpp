/*
 * Implements the event that reports an RDM response to handlers; SetResponse copies the parameter
 * data in, and an event on which it was never called stays a plain change notice.
 */
#include "common/PoltraObjects/Rdm/poRdmDeviceResponseEvent.h"

wxDEFINE_EVENT(poEVT_RDM_DEVICE_RESPONSE, poRdmDeviceResponseEvent);

wxIMPLEMENT_DYNAMIC_CLASS(poRdmDeviceResponseEvent, wxCommandEvent);

poRdmDeviceResponseEvent::poRdmDeviceResponseEvent(wxEventType type, int id) : wxCommandEvent(type, id)
{
    SetInt(-1);
}

void poRdmDeviceResponseEvent::SetResponse(uint16_t pid, uint8_t commandClass, int responseType,
                                           const uint8_t* data, size_t length)
{
    m_HasResponse = true;
    m_Pid = pid;
    m_CommandClass = commandClass;
    m_ResponseType = responseType;
    // Null or empty data clears the buffer, so no bytes of an earlier response remain.
    if (data && length > 0)
        m_Data.assign(data, data + length);
    else
        m_Data.clear();
}
