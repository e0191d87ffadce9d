#pragma once

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "common/PoltraObjects/Network/poVRKNodeV2.h"

#include <wx/colour.h>

// What the maker's switches share beside the node: eight switch ports
// whose link states come with the poll replies, four DMX merge ports
// ("Merge" category) as the node's port table, the switch read request
// that starts a read or a verify, the node-info step of those exchanges
// (the switch configuration answer), the time-out rule of the first merge
// port (older firmware has none: the exchange ends without repeating it),
// live levels that record no sender, and the plan-view body with one mark
// per switch port.
class poVRKSwitchBase : public poVRKNodeV2
{
public:
    static constexpr int kSwitchPorts = 8;
    static constexpr int kMergePorts = 4;
    // Poll reply: bytes 44-51 the link states of the switch ports.
    static constexpr size_t kLinkStateOffset = 44;

    poVRKSwitchBase() = default;

    void CreatePortTable() override;
    void ReadConfiguration() override;
    void VerifyConfiguration() override;
    void DrawObjectDetails(wxGraphicsContext* gc, float scale, int extra) override;
    // Adds the link states the marks show.
    uint64_t GetDrawnState(float scale, int extra) const override;

    // The last link state of the switch port 0..7; 0 for any other index.
    uint8_t GetLinkState(int index) const;
    // Whether a switch configuration answer (length bytes) holds the
    // show's settings; false for one shorter than GetConfigMinimum().
    virtual bool MatchesSwitchConfig(const uint8_t* answer, size_t length) = 0;

protected:
    // Adds the "Merge" category and the merge ports of the switch's
    // generation, then tables them.
    void AddMergePorts();
    // Starts a read or verify (kind) with NODE_OP_READ_SWITCH.
    void SendSwitchRead(int kind);
    // Starts a write with the switch configuration message.
    void SendSwitchWrite(uint8_t* message, size_t size);
    bool ShouldRetryOnTimeout() const override;
    void OnPortData(const uint8_t* answer, size_t length, uint32_t sender) override;
    void OnReadReply(const uint8_t* answer, size_t length) override;
    void OnVerifyReply(const uint8_t* answer, size_t length) override;

    // The shortest switch configuration answer that can be compared.
    virtual size_t GetConfigMinimum() const = 0;
    // The switch configuration answer of a read.
    virtual void OnSwitchConfigRead(const uint8_t* answer, size_t length) = 0;
    // A verify found the switch configuration equal to the show's.
    virtual void OnSwitchConfigVerified() = 0;
    // The plan-view mark of the switch port 0..7 for its link state.
    virtual wxColour GetLinkColour(int index) const = 0;

    // A little-endian 16-bit field of a switch message.
    static uint16_t GetLittle(const uint8_t* at);

    luCategoryProperty m_MergeCategory;
    uint8_t m_LinkStates[kSwitchPorts] = {};

private:
    wxDECLARE_ABSTRACT_CLASS(poVRKSwitchBase);
};
