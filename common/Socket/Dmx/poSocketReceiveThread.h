#pragma once

#include "common/Socket/Dmx/poDmxReceiveThread.h"

// A receive thread that reads one socket of its protocol: the reads and the
// wake go to that socket (Art-Net, Brevant: poStandardBaseSocket; sACN:
// poAcnSocket, which reads every group it joined). Without a socket
// nothing is read.
template <typename Socket> class poSocketReceiveThread : public poDmxReceiveThread
{
protected:
    poSocketReceiveThread(wxEvtHandler* frame, poUniverseType type, int firstNumber, int count,
                          Socket* socket)
        : poDmxReceiveThread(frame, type, firstNumber, count), m_Socket(socket)
    {
    }

    size_t Receive(uint8_t* buffer, size_t size, uint32_t* sender, int timeoutMs) override
    {
        return m_Socket ? m_Socket->ReceiveFrom(buffer, size, sender, timeoutMs) : 0;
    }
    size_t ReceiveWaiting(uint8_t* buffers, size_t* sizes, uint32_t* senders, size_t count) override
    {
        return m_Socket
                   ? m_Socket->ReceiveWaitingMany(buffers, kBufferSize, kBufferSize, sizes, senders, count)
                   : 0;
    }
    void WakeReceiver() override
    {
        if (m_Socket)
            m_Socket->WakeReceiver();
    }
    size_t GetReceiveBufferBytes() const override { return m_Socket ? m_Socket->GetReceiveBufferBytes() : 0; }

private:
    Socket* m_Socket;
};
