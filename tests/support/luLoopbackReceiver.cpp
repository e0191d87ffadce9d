/*
 * Binds a UDP socket at construction and collects the datagrams that reach it. Each is copied out,
 * because the next one is received into the same buffer.
 */
#include "tests/support/luLoopbackReceiver.h"

luLoopbackReceiver::luLoopbackReceiver(uint32_t address, uint16_t port)
{
    m_Socket.Open();
    m_Socket.SetReuseAddress(true);
    m_Socket.Bind(address, port);
}

std::vector<std::vector<uint8_t>> luLoopbackReceiver::ReceiveAll()
{
    std::vector<std::vector<uint8_t>> all;
    uint8_t buffer[2048];
    luUdpSocket::Datagram datagram;
    while (m_Socket.Receive(buffer, sizeof(buffer), &datagram, 100) == luReceiveStatus::Received)
        all.emplace_back(buffer, buffer + datagram.m_Size);
    return all;
}
