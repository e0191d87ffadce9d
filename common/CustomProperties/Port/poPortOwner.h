#pragma once

#include <cstddef>
#include <cstdint>

// What a node port needs of the node it belongs to: a way to send its
// node-protocol messages and the node's id for the trace. The node
// implements it; the port finds it on its owner, so the ports need not know
// the node class (which is built on them).
class poPortOwner
{
public:
    virtual ~poPortOwner() = default;

    // Frames and sends one of the port's requests to the node; false when
    // it was not sent.
    virtual bool SendPortRequest(uint8_t* message, size_t length) = 0;
    // The node's id (shown in the trace).
    virtual uint32_t GetPortOwnerId() const = 0;
    // The node's IPv4 address, which the universes its replies name are
    // counted for; 0 when unknown.
    virtual uint32_t GetPortOwnerAddress() const { return 0; }
};
