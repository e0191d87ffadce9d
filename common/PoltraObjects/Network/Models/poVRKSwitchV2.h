#pragma once

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luIntProperty.h"
#include "common/CustomProperties/Port/poSwitchKNPortOwner.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitchBase.h"

#include <cstddef>
#include <cstdint>

class poSwitchKNPortProperty;

// The common class of the maker's second-generation Ethernet switches: a
// node-protocol item found by its poll replies, told apart from the other
// switches of one address by its switch ID. It has eight switch ports
// ("Port" category), four DMX merge ports ("Merge" category, the node's
// port table, so the port messages, the take-over and the live levels
// work on them) and a control VLAN.
//
// Its configuration exchange is one switch configuration message (450
// bytes, NODE_OP_SWITCH_CONFIG; read with NODE_OP_READ_SWITCH) followed by
// the merge ports' messages as a node sends them; the merge ports are
// exchanged only from firmware 2.11 on. Its poll replies carry the link
// state of each switch port, which becomes log entries and plan-view
// marks. Every answer is read only as far as it was received. GUI thread.
class poVRKSwitchV2 : public poVRKSwitchBase, public poSwitchKNPortOwner
{
public:
    static constexpr size_t kConfigSize = 450;
    // An answer shorter than this lacks port records and is not used; one
    // shorter than kConfigSize has no filter table.
    static constexpr size_t kConfigMinimum = 194;
    // The merge ports are exchanged above this firmware number.
    static constexpr int kMergeFirmware = 210;
    // Poll reply: byte 43 the number of link states (before the states).
    static constexpr size_t kLinkCountOffset = 43;

    poVRKSwitchV2();

    // The switch port 0..7; null for any other index.
    poSwitchKNPortProperty* GetSwitchPort(int index) const override;
    // Every poll reply of the switch (size bytes): verifies a switch that is
    // not online, else logs the link changes of its ports.
    virtual void HandleLinkState(const uint8_t* reply, size_t size);

    // A NODE_OP_READ_SWITCH answer into the switch and its ports; false
    // (nothing taken) for one shorter than kConfigMinimum.
    bool ApplySwitchConfig(const uint8_t* answer, size_t length);
    bool MatchesSwitchConfig(const uint8_t* answer, size_t length) override;
    // The 450-byte switch configuration message of the show's settings.
    void BuildSwitchConfig(uint8_t message[kConfigSize]) const;

    void ReadConfiguration() override;
    wxArrayString GetPortSummary() const override;
    // The merge ports of these switches draw no universe links.
    int CheckPorts(int universeNumber, int universeType) const override;

    luIntProperty& GetControlVlan() { return m_ControlVlan; }

protected:
    // Sets the "Item Type", the switch ports' options and whether the
    // control VLAN is the model's.
    void SetModel(const wxString& itemType, int portOptions, int lastPortsOptions, bool controlVlan);
    void SendWriteConfig() override;
    size_t GetConfigMinimum() const override { return kConfigMinimum; }
    void OnSwitchConfigRead(const uint8_t* answer, size_t length) override;
    void OnSwitchConfigVerified() override;
    wxColour GetLinkColour(int index) const override;
    // After the switch configuration: the merge ports' turn (true), or
    // false when the firmware has none (they are hidden then).
    bool StartMergePorts();
    // The switch port's alias, or "Port %d".
    wxString GetSwitchPortName(int index) const;

    poSwitchKNPortProperty* m_SwitchPorts[kSwitchPorts] = {};
    luCategoryProperty m_ControlCategory;
    luIntProperty m_ControlVlan;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKSwitchV2);
};
