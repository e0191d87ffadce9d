#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/CustomProperties/Port/poInputPortProperty.h"
#include "common/CustomProperties/Port/poOutputPortProperty.h"
#include "common/CustomProperties/Port/poPortRdmDevice.h"
#include "fuzz/poFuzzTargets.h"

#include <memory>

// The readers of a node's answers to a port: port configuration (read and
// compare), softpatch block (apply and compare), port levels, RDM device
// table and RDM packet. The first byte picks the generation; every reader
// gets a copy of exactly the remaining bytes.
int poFuzzPortAnswer(const uint8_t* data, size_t size)
{
    const int generation = 1 + poFuzzTakeByte(&data, &size) % 3;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    std::copy(data, data + size, copy.get());

    poBidirectionalPortProperty bidirectional;
    bidirectional.Init(nullptr, "Port 1", wxPG_LABEL, generation, 0, true);
    poOutputPortProperty output;
    output.Init(nullptr, "Output 1", wxPG_LABEL, generation, 0, true);
    poInputPortProperty input;
    input.Init(nullptr, "Input 1", wxPG_LABEL, generation, 0);
    poBasePortProperty* ports[] = {&bidirectional, &output, &input};
    for (poBasePortProperty* port : ports)
    {
        port->MatchesPortConfig(copy.get(), size);
        if (port->ReadPortConfig(copy.get(), size))
        {
            // What was read writes a whole layout of a known length.
            uint8_t message[1536] = {};
            const int length = port->WritePortConfig(0, message);
            poFuzzCheck(length == 0 || length == 10 || length == 14 || length == 22 || length == 160,
                        "port: unknown layout length");
        }
        const bool applied = port->ApplySoftpatchBlock(copy.get(), size, generation);
        poFuzzCheck(!applied || size >= 522, "port: block taken from a short answer");
        port->MatchesSoftpatchBlock(copy.get(), size, generation);
        const bool levels = port->HandlePortLevels(copy.get(), size, 0x7F000002);
        poFuzzCheck(!levels || size >= 602, "port: levels taken from a short answer");
        port->HandleRdmDeviceList(copy.get(), size);
        poFuzzCheck(port->GetRdmDeviceCount() == 0, "port: devices without a factory");
        port->HandleRdmPacket(copy.get(), size);
    }
    return 0;
}
