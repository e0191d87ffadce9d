#pragma once

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitchBase.h"

#include <cstddef>
#include <cstdint>

class poSwitchPortProperty;

// The maker's eight-port managed switch ("VRK Poltra switch8 QM"): a
// second-generation node-protocol item with eight switch ports ("Port"
// category) and four DMX merge ports ("Merge" category). The merge ports
// are the node's port table, so that the port messages, the take-over and
// the live levels reach them. The node-protocol socket finds it by its
// address even before its own item list holds it.
//
// Its configuration exchange is one 1438-byte switch configuration message
// followed by the merge ports' messages; it can test the cable of a switch
// port. Its poll replies carry link and loop states, which become log
// entries (the first report after it came online only sets them) and
// plan-view marks. Answers are read only as far as they were received; the
// cable-test result is a modeless notice. GUI thread.
class poVRKSwitch8QM : public poVRKSwitchBase
{
public:
    static constexpr int kLoopPairs = 4;
    static constexpr size_t kConfigSize = 1438;
    // An answer shorter than this lacks port records or the filter table.
    static constexpr size_t kConfigMinimum = 410;
    static constexpr size_t kCableTestSize = 14;
    // Poll reply: bytes 52-59 the loop words (after the link states).
    static constexpr size_t kLoopWordOffset = 52;
    static constexpr size_t kPollReplyStates = 60;

    poVRKSwitch8QM();

    poSwitchPortProperty* GetSwitchPort(int index) const;
    // Every poll reply of the switch (size bytes), the first one included.
    virtual void HandleLinkState(const uint8_t* reply, size_t size);
    uint16_t GetLoopWord(int pair) const;
    bool IsFirstReportPending() const { return m_FirstReport; }

    // Tests the cable of the switch port (0..7); false when nothing was
    // sent (no such port, or an exchange runs, which a notice tells).
    bool StartCableTest(int portIndex);
    // The text of a cable-test answer; empty for one too short to hold the
    // pair words.
    static wxString FormatCableTestResult(const uint8_t* answer, size_t length);
    void ShowCableTestResult(const uint8_t* answer, size_t length);

    // A NODE_OP_READ_SWITCH answer; false (nothing taken) for one shorter
    // than kConfigMinimum.
    bool ApplySwitchConfig(const uint8_t* answer, size_t length);
    bool MatchesSwitchConfig(const uint8_t* answer, size_t length) override;
    void BuildSwitchConfig(uint8_t message[kConfigSize]) const;
    // The port numbers (1..8, 0 when missing) of the loop pair: the Loop
    // ports in order, taken two by two.
    void GetLoopPair(int pair, int* first, int* second) const;

    wxArrayString GetPortSummary() const override;

protected:
    void OnGenericReply(const uint8_t* answer, size_t length, uint32_t sender) override;
    void SendWriteConfig() override;
    size_t GetConfigMinimum() const override { return kConfigMinimum; }
    void OnSwitchConfigRead(const uint8_t* answer, size_t length) override;
    void OnSwitchConfigVerified() override;
    wxColour GetLinkColour(int index) const override;

    poSwitchPortProperty* m_SwitchPorts[kSwitchPorts] = {};
    uint16_t m_LoopWords[kLoopPairs] = {};
    bool m_FirstReport = true;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poVRKSwitch8QM);
};
