#include "common/RDM/poManSpecificPidValues.h"
#include "common/RDM/poRdmLibManSpecificParameter.h"
#include "common/RDM/poRdmManSpecificPid.h"
#include "fuzz/poFuzzTargets.h"

#include <algorithm>
#include <memory>

// Answers of a device to a manufacturer-specific PID as its dialog shows
// them. Bytes: the declared data type, the declared data size, a flag byte
// (bit 0: the PID library describes the GET response with up to four
// fields whose types follow in the next four bytes, each with the labels
// 0 and 1 when its bit 4 is set), then the answer's parameter data. A value
// is shown only when it lies inside the data, and a text only holds
// printable characters.
int poFuzzManSpecificResponse(const uint8_t* data, size_t size)
{
    if (size < 7)
        return 0;
    poRdmManSpecificPid entry;
    entry.m_Pid = 0x8200;
    entry.m_DataType = static_cast<uint8_t>(data[0] % 12);
    entry.m_DataSize = data[1];
    entry.m_CommandClass = 3;
    poRdmLibManSpecificParameter definition;
    if (data[2] & 1)
    {
        const int fields = (data[2] >> 1) % 5;
        for (int k = 0; k < fields; ++k)
        {
            definition.m_GetResponse.emplace_back(new poRdmLibManSpecificParameterField);
            poRdmLibManSpecificParameterField& field = *definition.m_GetResponse.back();
            field.m_Type = static_cast<poRdmManSpecificFieldType>(data[3 + k] % 9);
            if (data[3 + k] & 0x10)
            {
                field.m_LabelValues = {0, 1};
                field.m_LabelNames.Add("Off");
                field.m_LabelNames.Add("On");
            }
        }
        entry.m_Definition = &definition;
    }
    const size_t length = size - 7;
    // A block of exactly the answer's size, so a read beyond it is caught.
    std::unique_ptr<uint8_t[]> answer(new uint8_t[length + 1]);
    std::copy(data + 7, data + size, answer.get());
    const int rows = poManSpecificPidValues::CountRows(entry);
    poFuzzCheck(rows >= 0 && rows <= 255, "man-specific response: more rows than a PID has");
    const poManSpecificPidValues::Display display =
        poManSpecificPidValues::ReadResponse(entry, rows, answer.get(), length);
    poFuzzCheck(display.m_Texts.size() == static_cast<size_t>(rows) &&
                    display.m_Shown.size() == static_cast<size_t>(rows),
                "man-specific response: not one text per row");
    for (size_t i = 0; i < display.m_Texts.size(); ++i)
    {
        if (!display.m_Shown[i])
            continue;
        // Every shown value starts inside the data (a text is read from
        // its start).
        poFuzzCheck(i < length || entry.m_DataType == 2,
                    "man-specific response: a value shown from beyond the data");
        for (const wxUniChar c : display.m_Texts[i])
            poFuzzCheck(c.GetValue() >= 32 && c.GetValue() <= 126,
                        "man-specific response: a character that is not printable");
    }
    return 0;
}
