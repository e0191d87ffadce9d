#include "common/Socket/Remote/poUpdateSocket.h"

#include "Library/object/luTrace.h"

poUpdateSocket::poUpdateSocket(uint16_t port)
{
    if (!m_Socket.Open() || !m_Socket.SetBroadcast(true) || !m_Socket.Bind(0, port))
    {
        m_Socket.Close();
        luTrace("Update socket: port %u cannot be opened\n", static_cast<unsigned>(port));
    }
}

void poUpdateSocket::StartScan(int rounds)
{
    (void)rounds;
}
