#pragma once

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luEditEnumProperty.h"
#include "common/PoltraObjects/Network/poVRKNodeV2.h"

// The maker's two-port mini node: always generation 3, without a node ID,
// lock or backlight, and with the address of its LED ("Status LED" or a
// DMX channel up to 510). The LED address travels in a longer node
// configuration of 222 bytes, which the node's read answers share:
//   8-23  name (8-bit, cut to 16 bytes, no terminator when full)
//   25    0x01 generation 3, 0x02 RDM
//   35    backlight (0)
//   36-89 the software version text (answers only)
//   90-93 LED address, big-endian
class poVRKNode2Pellow : public poVRKNodeV2
{
public:
    static constexpr size_t kConfigSize = 222;
    static constexpr size_t kLedAddressOffset = 90;
    static constexpr int kLedAddressMaximum = 510;

    poVRKNode2Pellow();

    void ApplyPortMacro(int macro, int firstUniverse, int universeType) override;
    // An answer too short to carry the LED address leaves it as it is
    // (and, when verifying, counts as a difference).
    void ApplyNodeInfo(const uint8_t* answer, size_t length) override;
    bool CompareNodeInfo(const uint8_t* answer, size_t length) override;

    int GetLedAddress() const { return m_LedAddress.GetValue(); }
    luEditEnumProperty& GetLedAddressProperty() { return m_LedAddress; }
    // The node configuration as it is sent.
    void BuildConfig(uint8_t message[kConfigSize]) const;

protected:
    void SendWriteConfig() override;

private:
    // Name, software version and RDM of an answer; true when its name is
    // the node's.
    bool TakeNodeInfo(const uint8_t* answer, size_t length, bool applyName);

    luCategoryProperty m_LedCategory;
    luEditEnumProperty m_LedAddress;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKNode2Pellow);
};
