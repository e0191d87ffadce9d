#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class luObjectWithProperties;
class poNetworkItem;

// What a network item needs of an RDM device that another maker's Art-Net
// gateway reported. The device is a show object in the pool; the item only
// lists it and hands it its replies. GUI thread only.
class poArtNetRdmDevice
{
public:
    static constexpr int kLifetime = 32000;

    virtual ~poArtNetRdmDevice() = default;

    // The show object the device is (what the pool holds).
    virtual luObjectWithProperties* GetObject() = 0;

    // --- Set once, when a table first lists the device ---
    // The 6-byte UID in wire order (manufacturer, then device id).
    virtual void SetRawUid(const uint8_t* uid) = 0;
    // "UID": "MMMM-DDDDDDDD".
    virtual void SetUidText(const wxString& text) = 0;
    // "Port": 0 is "Port 1".
    virtual void SetPortIndex(int index) = 0;
    // "Node".
    virtual void SetNodeName(const wxString& name) = 0;
    // No node and no node port: the gateway carries it.
    virtual void ClearNodeLinks() = 0;
    // The item whose list holds the device; null when the item is gone.
    virtual void SetOwnerItem(poNetworkItem* item) = 0;
    virtual void SetReachedThroughArtNet(bool reached) = 0;
    // "Ip Address" with the flags that property gets.
    virtual void SetIpAddressText(const wxString& text, unsigned flags) = 0;

    // --- Lifetime and loading ---
    virtual int GetLifetime() const = 0;
    virtual void SetLifetime(int milliseconds) = 0;
    // False while no device description of the library belongs to it.
    virtual bool HasLibraryDevice() const = 0;
    // Loads its properties again from the first step (DEVICE_INFO) and
    // asks for its library description again.
    virtual void RestartPropertyLoading() = 0;

    // A reply for the device: the RDM message from its sub-start code,
    // length bytes of it.
    virtual void HandleResponse(const uint8_t* message, size_t length) = 0;

    // --- Requests (the gateway carries them as ArtRdm) ---
    static constexpr size_t kRequestSize = 256;
    // The 6-byte UID in wire order, and the sub-device (0: the root).
    virtual const uint8_t* GetRawUid() const = 0;
    virtual int GetSubDevice() const = 0;
    // The next request, without start code, zero-filled to 256 bytes and
    // followed by its checksum; false when it has none.
    virtual bool TakeNextRequest(uint8_t request[kRequestSize]) = 0;
};
