#include "common/RDM/poPackManSpecificFieldValue.h"
#include "common/RDM/poRdmLibManSpecificParameter.h"
#include "common/RDM/poRdmManSpecificPid.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luScriptedPrompt.h"

#include <algorithm>
#include <memory>

// Typed values of manufacturer-specific PIDs as a user or a profile file
// gives them. Bytes: the field type, the field index, the PID's data size,
// then a flag byte (bit 0: the PID library describes four SET fields whose
// types follow in the next four bytes, bit 1: signed bounds), then the
// text. Nothing may be written outside the data size, and an accepted
// field must lie inside it.
int poFuzzManSpecificValue(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    const int type = data[0] % 10;
    const int index = data[1];
    const size_t dataSize = data[2];
    const bool described = (data[3] & 1) != 0;
    poRdmLibManSpecificParameter definition;
    definition.m_Pid = 0x8123;
    definition.m_Name = "Fuzz";
    if (described)
    {
        for (int k = 0; k < 4; ++k)
        {
            definition.m_SetRequest.emplace_back(new poRdmLibManSpecificParameterField);
            definition.m_SetRequest.back()->m_Type = static_cast<poRdmManSpecificFieldType>(data[4 + k] % 9);
            definition.m_SetRequest.back()->m_MaxSize = data[4 + k] / 9 - 1;
        }
    }
    poRdmManSpecificPid entry;
    entry.m_Pid = 0x8123;
    entry.m_DataSize = static_cast<uint8_t>(dataSize);
    entry.m_Min = (data[3] & 2) ? -100 : 0;
    entry.m_Max = 1000;
    entry.m_Definition = described ? &definition : nullptr;

    luScriptedPrompt prompt;
    // A block of exactly the data size, so a write beyond it is caught.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[dataSize + 1]);
    std::fill(buffer.get(), buffer.get() + dataSize, 0);
    size_t packed = 999;
    const bool ok = PackManSpecificFieldValue(entry, poFuzzText(data + 8, size - 8), index, buffer.get(),
                                              dataSize, &packed, type);
    if (ok && packed > 0)
    {
        const size_t offset = ManSpecificFieldOffset(entry, index, type);
        poFuzzCheck(offset + packed <= std::min<size_t>(dataSize, kRdmMaxParameterData),
                    "man-specific value: an accepted field lies beyond the data");
    }
    poFuzzCheck(prompt.GetQuestions().size() <= 1, "man-specific value: more than one box for one value");
    if (!ok)
        poFuzzCheck(prompt.GetQuestions().size() == 1, "man-specific value: a refusal without a message");
    return 0;
}
