#pragma once

#include "common/CustomProperties/Port/poSwitchBasePortProperty.h"

// One port of the maker's second-generation switches: mode (-1 Disabled,
// 0 Normal, 1 Trunk/Loop, 2 Filter, 3 Monitor), the VLAN of a Normal port,
// the loop partner of a Trunk/Loop port (index 0..7, -1 none; remembered
// in the other modes), the port type (0 Auto, 1 100 MBit, 2 10 MBit,
// 3 Fiber), the Art-Net filter list of a Filter port and an alias.
//
// Two Trunk/Loop ports name each other: a change of one port's mode or
// partner goes through SetModeAndPartner, which changes the old and the new
// partner with it (after a confirmation when something else changes).
//
// The port writes, reads and compares its 16-byte record at 66 + 16 * i in
// the 450-byte switch configuration message and its bit in the filter
// table at 194. Readers take the message's length and read nothing beyond
// it. GUI thread.
class poSwitchKNPortProperty : public poSwitchBasePortProperty
{
public:
    // Option bits of Init.
    enum
    {
        kFiberOption = 1,
        kFilterOption = 2,
        kNoVlanOption = 4,
    };
    // The gigabit switches' name for the Loop mode.
    static constexpr int kTrunkLoop = kLoop;
    static constexpr size_t kRecordOffset = 66;
    static constexpr size_t kFilterTableOffset = 194;
    static constexpr size_t kMessageSize = 450;

    poSwitchKNPortProperty();
    ~poSwitchKNPortProperty() override;

    // The port index is the label's last digit less one ("Port 1" is 0);
    // the options are only ever added. name is the port's fixed name
    // (wxPG_LABEL: the label).
    poSwitchKNPortProperty* Init(luObjectWithProperties* owner, const wxString& label, int options,
                                 unsigned flags, const wxString& name = wxPG_LABEL);

    // --- Switch configuration message ---
    void WriteSwitchConfig(uint8_t* message, int portIndex) const;
    // Nothing is read from a message too short for the record; the filter
    // list only from a whole 450-byte message.
    void ReadSwitchConfig(const uint8_t* reply, int portIndex, size_t length);
    bool MatchesSwitchConfig(const uint8_t* reply, int portIndex, size_t length) const;

    // --- Mode and loop partner ---
    // The one way to change mode and partner with their consequences for
    // the partner ports; asks first (when ask is set and there is a
    // consequence to confirm). False when the user cancelled.
    bool SetModeAndPartner(int mode, int partner, bool ask);
    // Normal, VLAN 1, no partner; no event, no question.
    void ResetToNormal();
    // Becomes the Trunk/Loop partner of that port (its old partner, if
    // another, goes back to Normal).
    void SetAsLoopPartnerOf(int portIndex);
    // "n", "n,<vlan>", "l", "l,<port>", "t", "f", "m"; anything else
    // disables the port.
    bool SetConfigString(const wxString& text) override;

    // --- luProperty ---
    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void RefreshChildren(wxPGProperty* portRow) const override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool LoadXmlAttribute(wxXmlNode* categoryElement) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void FreeValue(void* copy) override;
    wxString GetValueAsString() const override;

    int m_PortNumber = 0;
    int m_LoopPartner = -1;
    unsigned m_Vlan = 1;
    int m_PortType = 0;
    bool m_FiberCapable = false;
    bool m_FilterCapable = false;
    bool m_VlanHidden = false;

protected:
    void SetFromChildRow(const wxString& child, wxPGProperty* row) override;

private:
    void SetChildNames();
    // The port of the same switch at that index, or null.
    poSwitchKNPortProperty* FindPartnerPort(int portIndex) const;
    void NotifyOwner();

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poSwitchKNPortProperty);
};

// The undo copy of a gigabit switch port (the partner ports are not in it).
struct poSwitchKNPortValue : public poSwitchBasePortValue
{
    int m_LoopPartner = -1;
    unsigned m_Vlan = 1;
    int m_PortType = 0;
};
