#pragma once

#include <cstddef>
#include <cstdint>

// Where the node protocol's requests go: the node-protocol socket in the
// program, a recorder in tests. The address is in numeric form (first
// octet most significant); the port is the sender's business.
class poNodeSender
{
public:
    virtual ~poNodeSender() = default;
    virtual bool SendTo(const uint8_t* data, size_t length, uint32_t address) = 0;
};
