#pragma once

#include "common/CustomProperties/Port/poPortRdmDevice.h"

#include <cstdint>
#include <deque>
#include <vector>

// A device behind a node port reduced to what the port's RDM transport
// sees: it hands over the requests it is given, one at a time, and keeps
// the responses it gets, until the real RDM device stands in its place.
class poStandInPortRdmDevice : public poPortRdmDevice
{
public:
    poStandInPortRdmDevice(int portIndex, const uint8_t* uid);

    const uint8_t* GetRawUid() const override { return m_Uid; }
    int GetSubDevice() const override { return m_SubDevice; }
    wxString GetUidText() const override;
    int GetPortIndex() const override { return m_PortIndex; }
    int GetLifetime() const override { return m_Lifetime; }
    void SetLifetime(int milliseconds) override { m_Lifetime = milliseconds; }
    bool HasDeviceModel() const override { return m_HasDeviceModel; }
    void RestartPropertyLoading() override { ++m_LoadRestarts; }
    bool TakeNextRequest(uint8_t request[kRequestSize]) override;
    void HandleResponse(const uint8_t* message, size_t length) override;

    int m_PortIndex;
    uint8_t m_Uid[6];
    int m_SubDevice = 0;
    int m_Lifetime = kLifetime;
    bool m_HasDeviceModel = true;
    int m_LoadRestarts = 0;
    // Whole messages to send (from the sub-start code), first in first out.
    std::deque<std::vector<uint8_t>> m_Requests;
    std::vector<std::vector<uint8_t>> m_Responses;
};
