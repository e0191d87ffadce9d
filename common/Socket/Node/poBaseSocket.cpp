#include "common/Socket/Node/poBaseSocket.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/object/luTrace.h"
#include "Platform/luIpv4Address.h"

bool poBaseSocket::Init(uint16_t localPort, uint16_t remotePort, uint32_t bindAddress)
{
    // No address reuse: a second program on this host must fail here.
    if (!m_Socket.Open() || !m_Socket.Bind(bindAddress, localPort))
    {
        m_Socket.Close();
        luTrace("Failed Creating Socket\n");
        return false;
    }
    // A flood that arrives while the window is busy (a redraw, a dialog
    // opening) waits in the queue with the answers among it instead of
    // pushing them out: the reader keeps the answers and drops the flood.
    m_Socket.SetReceiveBufferSize(luUdpSocket::kLargeReceiveBuffer);
    // Without broadcasts the polls reach no node; said once, at opening,
    // and the socket is used for what it can still reach.
    if (!m_Socket.SetBroadcast(true))
    {
        luTrace("Ip broadcast failed\n");
        luPrompt::Get().ShowMessage(nullptr, "Ip broadcast failed", "Message", wxOK | wxCENTRE);
    }
    m_RemotePort = remotePort ? remotePort : m_Socket.GetLocalPort();
    return true;
}

bool poBaseSocket::SendTo(const uint8_t* data, size_t length, uint32_t address)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Socket.IsOpen() && m_Socket.SendTo(data, length, address, m_RemotePort);
}

bool poBaseSocket::SendToList(const uint8_t* data, size_t length, const wxArrayString& addresses)
{
    for (const wxString& text : addresses)
    {
        uint32_t address = 0;
        if (luIpv4Address::FromText(text, &address))
            SendTo(data, length, address);
    }
    return true;
}

bool poBaseSocket::Receive(uint8_t* buffer, size_t size, luUdpSocket::Datagram* datagram)
{
    // Held for the one read only: other threads send through the socket.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Socket.IsOpen() && m_Socket.ReadWaiting(buffer, size, datagram) == luReceiveStatus::Received;
}
