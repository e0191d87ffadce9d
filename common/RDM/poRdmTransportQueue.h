#pragma once

#include "Library/object/luObjectQueue.h"
#include "common/RDM/poRdmRequest.h"

#include <cstdint>
#include <cstring>
#include <functional>

// The line of RDM devices waiting to send through one transport (a node
// port, or another maker's Art-Net gateway), with one request in flight at
// a time: a device that waits gives its next request when its turn comes,
// the transport sends it, and a request that only reads (a GET) is sent
// again twice, 200 ms apart, while no answer arrives; then it is given up.
// A request that acts on the device (any SET: an address, a reset, identify)
// is sent once and its answer awaited for kActingReplyTimeout, as long as
// the three sends of a read and more: sent again, a slow device would take
// it twice (reset twice, or a SET over a change made meanwhile). Before a
// request is sent again or given up, the answers already received are read
// (m_ReadAnswers), so that an answer waiting behind a busy window does not
// count as none. The transports differ only in how
// a message travels (m_Send) and what the program writes into it first
// (m_Prepare); the message always travels whole, its length field + 1
// bytes (the field counts the start code and stops before the checksum).
// Driven by ticks, GUI thread only.
//
// Device: any class with bool TakeNextRequest(uint8_t[256]).
template <class Device> class poRdmTransportQueue
{
public:
    static constexpr int kReplyTimeout = 200;
    static constexpr int kRetries = 2;
    static constexpr int kActingReplyTimeout = 1000;
    static constexpr int kCapacity = 256;

    // Called once for each request taken, before its first send; may write
    // into it. False drops the request.
    std::function<bool(uint8_t* request, Device* device)> m_Prepare;
    // Sends length bytes of the message (from its sub-start code).
    std::function<void(const uint8_t* message, size_t length, Device* device)> m_Send;
    // Reads the answers that were received but not yet handed to their
    // devices (an answer ends the wait through StopWaiting).
    std::function<void()> m_ReadAnswers;

    bool Push(Device* device) { return device && m_Queue.Push(device); }
    // Every place of the device in the line, and the wait for its answer.
    void Remove(Device* device)
    {
        m_Queue.Remove(device);
        if (m_Awaited == device)
            StopWaiting();
    }
    // The answer arrived (or will not be waited for).
    void StopWaiting()
    {
        m_Waiting = false;
        m_Awaited = nullptr;
    }

    bool IsWaiting() const { return m_Waiting; }
    Device* GetAwaited() const { return m_Awaited; }
    // The message in flight as it was sent.
    const uint8_t* GetRequest() const { return m_Request; }
    int GetRetries() const { return m_Retries; }
    const luObjectQueue& GetQueue() const { return m_Queue; }

    // One tick: a request whose answer is overdue goes again or is given
    // up; with none in flight and mayStart, the next device's request goes.
    void Process(int elapsed, bool mayStart)
    {
        if (m_Waiting)
        {
            m_Elapsed += elapsed;
            const bool acting = IsActing();
            if (m_Elapsed < (acting ? kActingReplyTimeout : kReplyTimeout))
                return;
            if (m_ReadAnswers)
                m_ReadAnswers();
        }
        if (m_Waiting)
        {
            if (!IsActing() && m_Retries < kRetries && m_Awaited)
            {
                ++m_Retries;
                Send();
                return;
            }
            StopWaiting();
        }
        if (!mayStart)
            return;
        Device* device = static_cast<Device*>(m_Queue.Pop());
        if (!device)
            return;
        uint8_t request[poRdmRequest::kSize] = {};
        if (!device->TakeNextRequest(request) || poRdmRequest::WireLength(request) == 0)
            return;
        if (m_Prepare && !m_Prepare(request, device))
            return;
        std::memcpy(m_Request, request, sizeof(m_Request));
        m_Awaited = device;
        m_Waiting = true;
        m_Retries = 0;
        Send();
    }

private:
    bool IsActing() const { return m_Request[poRdmRequest::kCommandClassOffset] == poRdmRequest::kSetCommand; }

    void Send()
    {
        m_Elapsed = 0;
        if (m_Send)
            m_Send(m_Request, poRdmRequest::WireLength(m_Request), m_Awaited);
    }

    luObjectQueue m_Queue{kCapacity};
    uint8_t m_Request[poRdmRequest::kSize] = {};
    Device* m_Awaited = nullptr;
    bool m_Waiting = false;
    int m_Elapsed = 0;
    int m_Retries = 0;
};
