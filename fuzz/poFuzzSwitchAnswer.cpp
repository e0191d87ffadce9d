#include "common/PoltraObjects/Network/Models/poVRKDoduvi8RA2.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"
#include "fuzz/poFuzzTargets.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{
// A switch made once (a switch with its ports and their universes costs far
// more than reading an answer) and put back before every input into the
// state it was made in: its settings from the configuration message it
// built then, no link reported, the lock shown as the model shows it.
template <typename Switch> class FuzzSwitch : public Switch
{
public:
    FuzzSwitch() : m_Defaults(Switch::kConfigSize), m_LockFlags(this->m_Lock.GetFlags())
    {
        this->BuildSwitchConfig(m_Defaults.data());
    }

    void Reset()
    {
        // An answer without a lock hides the lock for good.
        this->m_Lock.SetFlags(m_LockFlags);
        this->ApplySwitchConfig(m_Defaults.data(), m_Defaults.size());
        std::fill(std::begin(this->m_LinkStates), std::end(this->m_LinkStates), uint8_t(0));
        if constexpr (std::is_same<Switch, poVRKSwitch8QM>::value)
        {
            std::fill(std::begin(this->m_LoopWords), std::end(this->m_LoopWords), uint16_t(0));
            this->m_FirstReport = true;
        }
        std::vector<uint8_t> message(Switch::kConfigSize);
        this->BuildSwitchConfig(message.data());
        poFuzzCheck(message == m_Defaults, "switch: its own configuration does not bring it back");
        // Online, so that a poll reply is read as link states and asks
        // nothing of the switch.
        this->SetStatus(poITEM_STATUS_ONLINE);
    }

    // What the switch took from an answer writes a message that compares
    // equal with it again.
    void TakeConfig(const uint8_t* answer, size_t size)
    {
        this->MatchesSwitchConfig(answer, size);
        const bool taken = this->ApplySwitchConfig(answer, size);
        poFuzzCheck(!taken || size >= Switch::kConfigMinimum, "switch: short configuration taken");
        if (!taken)
            return;
        std::vector<uint8_t> message(Switch::kConfigSize);
        this->BuildSwitchConfig(message.data());
        poFuzzCheck(this->MatchesSwitchConfig(message.data(), message.size()),
                    "switch: what was taken does not compare equal");
    }

private:
    std::vector<uint8_t> m_Defaults;
    unsigned m_LockFlags;
};

struct Switches
{
    FuzzSwitch<poVRKVerori8RA> m_Kn;
    FuzzSwitch<poVRKDoduvi8RA2> m_Qm2;
    FuzzSwitch<poVRKSwitch8QM> m_Qm;
};
} // namespace

// The readers of a switch's answers: the switch configuration of both
// sizes (take and compare), the link and loop states of a poll reply and
// the cable-test answer, each given a copy of exactly the bytes.
int poFuzzSwitchAnswer(const uint8_t* data, size_t size)
{
    // Never deleted, so that nothing of them outlives the framework at exit.
    static Switches* const switches = new Switches;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    std::copy(data, data + size, copy.get());

    switches->m_Kn.Reset();
    switches->m_Qm2.Reset();
    switches->m_Qm.Reset();
    switches->m_Kn.TakeConfig(copy.get(), size);
    switches->m_Qm2.TakeConfig(copy.get(), size);
    switches->m_Qm.TakeConfig(copy.get(), size);
    // Twice each: the second reply of the same states logs nothing new.
    for (int i = 0; i < 2; ++i)
    {
        switches->m_Kn.HandleLinkState(copy.get(), size);
        switches->m_Qm2.HandleLinkState(copy.get(), size);
        switches->m_Qm.HandleLinkState(copy.get(), size);
    }
    const wxString result = poVRKSwitch8QM::FormatCableTestResult(copy.get(), size);
    poFuzzCheck(result.empty() == (size < 14), "cable test: result from a short answer");
    return 0;
}
