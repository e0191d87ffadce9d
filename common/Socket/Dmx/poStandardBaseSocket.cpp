/*
 * Opens and configures a UDP socket, reads datagrams from it singly or in batches, and sends to
 * addresses given as text. Init must succeed before either receive method touches the socket;
 * until then ReceiveFrom only waits on the wake pipe, the same one that WakeReceiver signals to
 * end a wait. The free functions at the end turn addresses into text and list the host's
 * interfaces.
 */
#include "common/Socket/Dmx/poStandardBaseSocket.h"

#include "Platform/luHostInterface.h"
#include "Platform/luIpv4Address.h"
#include "Library/object/luTrace.h"

poStandardBaseSocket::poStandardBaseSocket(wxWindow* frame, int id) : m_Frame(frame), m_Id(id) {}

poStandardBaseSocket::~poStandardBaseSocket()
{
    if (m_Open)
        m_Socket.Close();
}

bool poStandardBaseSocket::Init(uint16_t localPort, uint16_t remotePort, bool reuse)
{
    m_Socket.Close();
    m_Open = false;
    m_Initialised = false;
    m_ReceiveBufferBytes.store(0, std::memory_order_relaxed);
    m_LocalPort = localPort;
    m_RemotePort = remotePort != 0 ? remotePort : localPort;
    if (!m_Socket.Open())
    {
        luTrace("Failed Creating Socket\n");
        return false;
    }
    // Set before the remaining steps: if one of them fails, m_Initialised stays false and blocks
    // the receives, while the destructor still closes the socket.
    m_Open = true;
    // Address reuse has to be set before Bind to have an effect on it.
    if (reuse && !m_Socket.SetReuseAddress(true))
    {
        luTrace("Failed to ReUse the Address\n");
        return false;
    }
    if (!m_Socket.SetBroadcast(true))
    {
        luTrace("Failed Setting Broadcast\n");
        return false;
    }
    // Silently smaller when the system does not grant it.
    const int granted = m_Socket.SetReceiveBufferSize(luUdpSocket::kLargeReceiveBuffer);
    // A negative result is stored as 0, since converting it to size_t would give a huge buffer
    // size.
    m_ReceiveBufferBytes.store(granted > 0 ? size_t(granted) : 0, std::memory_order_relaxed);
    if (!m_Socket.Bind(luIpv4Address::kAny, localPort))
    {
        luTrace("Failed to bind Socket\n");
        return false;
    }
    // The system's choice is known only after Bind. If it picks 50000, Init(0, 0, reuse) sets both
    // ports to 50000, while Init(0, 7000, reuse) keeps 7000 as the remote port.
    if (localPort == 0)
    {
        m_LocalPort = m_Socket.GetLocalPort();
        if (remotePort == 0)
            m_RemotePort = m_LocalPort;
    }
    m_Initialised = true;
    return true;
}

size_t poStandardBaseSocket::ReceiveFrom(uint8_t* buffer, size_t size, uint32_t* address, int timeoutMs)
{
    // One byte of the buffer is left unused, so size 1 would leave no room and size 0 would wrap
    // around in size - 1.
    if (buffer == nullptr || size < 2)
        return 0;
    if (!m_Initialised)
    {
        // A socket that could not be opened still makes its reader wait, so
        // that a receive thread does not spin.
        m_Wake.Wait(timeoutMs);
        return 0;
    }
    luUdpSocket::Datagram datagram;
    if (m_Socket.Receive(buffer, size - 1, &datagram, timeoutMs, &m_Wake) != luReceiveStatus::Received)
        return 0;
    if (address)
        *address = datagram.m_Source;
    return datagram.m_Size;
}

size_t poStandardBaseSocket::ReceiveWaitingMany(uint8_t* buffers, size_t stride, size_t size, size_t* sizes,
                                                uint32_t* senders, size_t count)
{
    if (buffers == nullptr || size < 2 || !m_Initialised)
        return 0;
    // ReceiveWaitingWith limits the count and owns the datagram records; the lambda adds only this
    // socket and the buffer layout.
    return ReceiveWaitingWith(
        sizes, senders, count,
        [&](luUdpSocket::Datagram* datagrams, size_t wanted)
        { return m_Socket.ReadWaitingMany(buffers, stride, size - 1, datagrams, wanted); });
}

void poStandardBaseSocket::WakeReceiver()
{
    m_Wake.Signal();
}

bool poStandardBaseSocket::SendToList(const uint8_t* data, size_t length, const wxArrayString& addresses)
{
    // A target that fails (a text that is no dotted quad, a network
    // without a route) is a failure, but the targets after it still get
    // their datagram.
    bool allSent = true;
    for (const wxString& text : addresses)
    {
        uint32_t address = 0;
        // The send is skipped when the text does not parse. With a bad second entry among three,
        // the first and third are still sent to and the result is false.
        if (!luIpv4Address::FromText(text, &address) || !m_Socket.SendTo(data, length, address, m_RemotePort))
            allSent = false;
    }
    return allSent;
}

bool poStandardBaseSocket::SendTo(const uint8_t* data, size_t length, const wxString& address)
{
    wxArrayString list;
    list.Add(address);
    return SendToList(data, length, list);
}

bool poStandardBaseSocket::SetOption(int level, int name, const void* value, size_t length)
{
    // Declared outside the if block because value may point to it until the SetOption call below.
    const int one = 1;
    if (value == nullptr)
    {
        value = &one;
        length = sizeof(one);
    }
    if (!m_Socket.SetOption(level, name, value, length))
    {
        luTrace("Failed to set option\n");
        return false;
    }
    return true;
}

wxString IpAddressToString(uint32_t address)
{
    return luIpv4Address::ToText(address);
}

int GetLocalIpAddresses(uint32_t* addresses, int max)
{
    if (addresses == nullptr || max <= 0)
        return 0;
    // The whole array is zeroed first, so entries past the returned count read as 0.
    for (int i = 0; i < max; ++i)
        addresses[i] = 0;
    int count = 0;
    for (const luHostInterface& item : luHostInterface::ListUp())
    {
        if (count >= max)
            break;
        if (item.m_Address == luIpv4Address::kLoopback)
            continue;
        addresses[count++] = item.GetAddressLowFirst();
    }
    return count;
}

wxArrayString GetNetworkAdapters(uint32_t* addresses, int max, uint32_t* masks)
{
    wxArrayString names;
    for (int i = 0; i < max; ++i)
    {
        if (addresses)
            addresses[i] = 0;
        if (masks)
            masks[i] = 0;
    }
    for (const luHostInterface& item : luHostInterface::ListUp())
    {
        if (int(names.size()) >= max)
            break;
        // An adapter counts once, with its first address.
        if (names.Index(item.m_Name) != wxNOT_FOUND)
            continue;
        // names.size() is the index this adapter is about to get, so the name must be added last.
        // For eth0, eth0, wlan0 the second eth0 is skipped and wlan0 fills entry 1.
        if (addresses)
            addresses[names.size()] = item.GetAddressLowFirst();
        if (masks)
            masks[names.size()] = item.GetMaskLowFirst();
        names.Add(item.m_Name);
    }
    return names;
}
