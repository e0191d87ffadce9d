#pragma once

#include "common/Socket/Node/poNodeSender.h"

#include <cstdint>
#include <vector>

// A node-protocol sender that keeps every datagram with its address and
// the time the test says it is.
class luRecordingNodeSender : public poNodeSender
{
public:
    struct Sent
    {
        std::vector<uint8_t> m_Bytes;
        uint32_t m_Address;
        int m_Time;
    };

    bool SendTo(const uint8_t* data, size_t length, uint32_t address) override
    {
        m_Sent.push_back({std::vector<uint8_t>(data, data + length), address, m_Now});
        return m_Result;
    }

    std::vector<Sent> m_Sent;
    int m_Now = 0;
    bool m_Result = true;
};
