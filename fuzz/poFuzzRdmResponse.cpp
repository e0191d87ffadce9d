#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLib.h"
#include "common/RDM/poRdmRequest.h"
#include "fuzz/poFuzzTargets.h"

#include <memory>
#include <vector>

namespace
{
const uint8_t kUid[6] = {0x4C, 0x53, 0x00, 0x00, 0x00, 0x01};

// A whole GET answer of the device with its checksum.
std::vector<uint8_t> Answer(uint16_t pid, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> message(24 + data.size() + 1, 0);
    message[0] = 0x01;
    message[1] = static_cast<uint8_t>(24 + data.size());
    std::copy(kUid, kUid + 6, message.begin() + 8);
    message[19] = 0x21;
    message[20] = static_cast<uint8_t>(pid >> 8);
    message[21] = static_cast<uint8_t>(pid);
    message[22] = static_cast<uint8_t>(data.size());
    std::copy(data.begin(), data.end(), message.begin() + 23);
    const uint16_t sum = poRdmRequest::Checksum(message.data(), message.size() - 2);
    message[message.size() - 2] = static_cast<uint8_t>(sum >> 8);
    message.back() = static_cast<uint8_t>(sum);
    return message;
}

void Hand(poRdmDevice& device, const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    device.HandleResponse(copy.get(), bytes.size());
}
} // namespace

// An RDM answer as a transport hands it to a device, in every state of the
// load sequence. The first byte: bit 0 mends the input's checksum (so that
// the fields behind it are reached), bit 1 makes the answer a SET answer.
int poFuzzRdmResponse(const uint8_t* data, size_t size)
{
    const uint8_t flags = poFuzzTakeByte(&data, &size);
    std::vector<uint8_t> input(data, data + size);
    if ((flags & 1) && input.size() >= 24)
    {
        const size_t length = input[1];
        if (length >= 24 && length + 1 <= input.size())
        {
            const uint16_t sum = poRdmRequest::Checksum(input.data(), length - 1);
            input[length - 1] = static_cast<uint8_t>(sum >> 8);
            input[length] = static_cast<uint8_t>(sum);
        }
    }
    if ((flags & 2) && input.size() > 19)
        input[19] = 0x31;

    const std::vector<std::vector<uint8_t>> steps = {
        Answer(0x0060, {1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 4, 1, 2, 0, 1, 0, 0, 1}),
        Answer(0x0050, {0x00, 0xE1, 0x02, 0x00, 0x01, 0x21, 0x80, 0x01}),
    };
    poRdmDevice device;
    device.SetUid(kUid, 0);
    for (size_t stage = 0; stage <= steps.size(); ++stage)
    {
        for (int tick = 0; tick < 3; ++tick)
            device.OnTick(50);
        Hand(device, input);
        poFuzzCheck(device.GetLoadState() >= 0 && device.GetLoadState() <= poRdmDevice::kGaveUpWaiting,
                    "rdm: load state out of its range");
        if (stage < steps.size())
            Hand(device, steps[stage]);
    }
    poRdmLib::Get().ClearLibDevices();
    return 0;
}
