#pragma once

#include <wx/event.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class poRdmDeviceResponseEvent;

// A response changed what the RDM device panel shows. Event object: the
// device (compare it, read it only while the device is known to live);
// the event itself carries the PID and its own copy of the parameter
// data, so a posted event never points at a buffer that is gone. Without
// a response (HasResponse false) the device's slot data changed.
wxDECLARE_EVENT(poEVT_RDM_DEVICE_RESPONSE, poRdmDeviceResponseEvent);

class poRdmDeviceResponseEvent : public wxCommandEvent
{
public:
    // Response types as E1.20 numbers them.
    static constexpr int kAck = 0;
    static constexpr int kNackReason = 2;

    explicit poRdmDeviceResponseEvent(wxEventType type = poEVT_RDM_DEVICE_RESPONSE, int id = -1);

    // The response: its PID, command class, response type and a copy of
    // length bytes of parameter data.
    void SetResponse(uint16_t pid, uint8_t commandClass, int responseType, const uint8_t* data, size_t length);

    bool HasResponse() const { return m_HasResponse; }
    uint16_t GetPid() const { return m_Pid; }
    uint8_t GetCommandClass() const { return m_CommandClass; }
    int GetResponseType() const { return m_ResponseType; }
    bool IsAck() const { return m_ResponseType == kAck; }
    const uint8_t* GetData() const { return m_Data.empty() ? nullptr : m_Data.data(); }
    size_t GetDataLength() const { return m_Data.size(); }

    wxEvent* Clone() const override { return new poRdmDeviceResponseEvent(*this); }

private:
    bool m_HasResponse = false;
    uint16_t m_Pid = 0;
    uint8_t m_CommandClass = 0;
    int m_ResponseType = kAck;
    std::vector<uint8_t> m_Data;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(poRdmDeviceResponseEvent);
};

typedef void (wxEvtHandler::*poRdmDeviceResponseEventFunction)(poRdmDeviceResponseEvent&);
#define poRdmDeviceResponseEventHandler(func) wxEVENT_HANDLER_CAST(poRdmDeviceResponseEventFunction, func)
#define EVT_RDM_DEVICE_RESPONSE(func)                                                                        \
    wx__DECLARE_EVT0(poEVT_RDM_DEVICE_RESPONSE, poRdmDeviceResponseEventHandler(func))
