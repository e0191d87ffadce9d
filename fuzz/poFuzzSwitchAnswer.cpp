#include "common/PoltraObjects/Network/Models/poVRKDoduvi8RA2.h"
#include "common/PoltraObjects/Network/Models/poVRKSwitch8QM.h"
#include "common/PoltraObjects/Network/Models/poVRKVerori8RA.h"
#include "fuzz/poFuzzTargets.h"

#include <memory>
#include <vector>

// The readers of a switch's answers: the switch configuration of both
// sizes (take and compare), the link and loop states of a poll reply and
// the cable-test answer, each given a copy of exactly the bytes. What a
// switch took from an answer writes a message that compares equal with
// it again.
int poFuzzSwitchAnswer(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    std::copy(data, data + size, copy.get());

    poVRKVerori8RA kn;
    poVRKDoduvi8RA2 qm2;
    poVRKSwitch8QM qm;
    for (poVRKSwitchV2* item : {static_cast<poVRKSwitchV2*>(&kn), static_cast<poVRKSwitchV2*>(&qm2)})
    {
        item->MatchesSwitchConfig(copy.get(), size);
        const bool taken = item->ApplySwitchConfig(copy.get(), size);
        poFuzzCheck(!taken || size >= poVRKSwitchV2::kConfigMinimum, "switch: short configuration taken");
        if (taken)
        {
            std::vector<uint8_t> message(poVRKSwitchV2::kConfigSize);
            item->BuildSwitchConfig(message.data());
            poFuzzCheck(item->MatchesSwitchConfig(message.data(), message.size()),
                        "switch: what was taken does not compare equal");
        }
        item->SetStatus(poITEM_STATUS_ONLINE);
        item->HandleLinkState(copy.get(), size);
        item->HandleLinkState(copy.get(), size);
    }
    qm.MatchesSwitchConfig(copy.get(), size);
    if (qm.ApplySwitchConfig(copy.get(), size))
    {
        poFuzzCheck(size >= poVRKSwitch8QM::kConfigMinimum, "managed switch: short configuration taken");
        std::vector<uint8_t> message(poVRKSwitch8QM::kConfigSize);
        qm.BuildSwitchConfig(message.data());
        poFuzzCheck(qm.MatchesSwitchConfig(message.data(), message.size()),
                    "managed switch: what was taken does not compare equal");
    }
    qm.SetStatus(poITEM_STATUS_ONLINE);
    qm.HandleLinkState(copy.get(), size);
    qm.HandleLinkState(copy.get(), size);
    const wxString result = poVRKSwitch8QM::FormatCableTestResult(copy.get(), size);
    poFuzzCheck(result.empty() == (size < 14), "cable test: result from a short answer");
    return 0;
}
