#pragma once

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "common/PoltraObjects/Network/poArtNetRdmDevice.h"

#include <array>
#include <cstdint>
#include <vector>

// A show object of kind "RDM Device" that remembers what a network item
// told it and every reply it got: what the Art-Net gateway code works with
// until the real RDM device stands in its place. Like the real one it
// leaves its owner item's list when it is deleted.
class poStandInRdmDevice : public luObjectWithProperties, public poArtNetRdmDevice
{
public:
    poStandInRdmDevice();
    ~poStandInRdmDevice() override;

    luObjectWithProperties* GetObject() override { return this; }
    void SetRawUid(const uint8_t* uid) override;
    void SetUidText(const wxString& text) override { m_UidText = text; }
    void SetPortIndex(int index) override { m_PortIndex = index; }
    void SetNodeName(const wxString& name) override { m_NodeName = name; }
    void ClearNodeLinks() override { m_NodeLinksCleared = true; }
    void SetOwnerItem(poNetworkItem* item) override { m_Owner = item; }
    void SetReachedThroughArtNet(bool reached) override { m_ThroughArtNet = reached; }
    void SetIpAddressText(const wxString& text, unsigned flags) override;
    int GetLifetime() const override { return m_Lifetime; }
    void SetLifetime(int milliseconds) override { m_Lifetime = milliseconds; }
    bool HasLibraryDevice() const override { return m_HasLibraryDevice; }
    void RestartPropertyLoading() override;
    void HandleResponse(const uint8_t* message, size_t length) override;
    const uint8_t* GetRawUid() const override
    {
        ++m_UidReads;
        return m_RawUid.data();
    }
    int GetSubDevice() const override { return m_SubDevice; }
    // The next of m_PendingRequests (each zero-filled to 256 bytes).
    bool TakeNextRequest(uint8_t request[kRequestSize]) override;

    // Every device made through Install, in order (entries of deleted
    // devices are set to null).
    static std::vector<poStandInRdmDevice*>& Made();
    // Makes these the devices the network items create; Uninstall stops it.
    static void Install();
    static void Uninstall();

    std::array<uint8_t, 6> m_RawUid{};
    int m_SubDevice = 0;
    // How often its UID was read: a look-up that reads the UIDs of devices
    // it does not look for walks the list.
    mutable int m_UidReads = 0;
    wxString m_UidText;
    int m_PortIndex = -1;
    wxString m_NodeName;
    bool m_NodeLinksCleared = false;
    poNetworkItem* m_Owner = nullptr;
    bool m_ThroughArtNet = false;
    int m_Lifetime = kLifetime;
    bool m_HasLibraryDevice = false;
    int m_LoadRestarts = 0;
    bool m_LibraryRefresh = false;
    std::vector<std::vector<uint8_t>> m_Responses;
    std::vector<std::vector<uint8_t>> m_PendingRequests;

private:
    luCategoryProperty m_Generic;
    luStringProperty m_Description;
    luStringProperty m_IpAddress;
};
