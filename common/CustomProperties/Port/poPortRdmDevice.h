#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class poBasePortProperty;

// What the RDM transport of a node port needs of an RDM device behind it.
// The device builds its own requests and reads its own responses; the port
// only carries them. The devices are owned by the pool, not by the port.
class poPortRdmDevice
{
public:
    static constexpr int kLifetime = 32000;
    static constexpr size_t kRequestSize = 256;

    virtual ~poPortRdmDevice() = default;

    // The 6-byte UID in wire order (manufacturer, then device id).
    virtual const uint8_t* GetRawUid() const = 0;
    virtual int GetSubDevice() const = 0;
    // "MMMM-DDDDDDDD".
    virtual wxString GetUidText() const = 0;
    // The node port index the device sits behind ("Port" value).
    virtual int GetPortIndex() const = 0;
    virtual int GetLifetime() const = 0;
    virtual void SetLifetime(int milliseconds) = 0;
    // False while its DEVICE_INFO was never answered.
    virtual bool HasDeviceModel() const = 0;
    // Starts the reading of its properties again from the first step.
    virtual void RestartPropertyLoading() = 0;
    // The next request, without start code, zero-filled to 256 bytes;
    // false when it has none.
    virtual bool TakeNextRequest(uint8_t request[kRequestSize]) = 0;
    // A response for the device: the RDM message from its sub-start code,
    // length bytes of it.
    virtual void HandleResponse(const uint8_t* message, size_t length) = 0;
    // The request last taken was one the technician asked for.
    virtual bool IsTakenRequestTechnicians() const { return false; }
    // Its node and port are going away: it forgets both, and stays.
    virtual void DetachNode() {}
};
