/*
 * Plays back queued requests in order and records each response as its own copy, so a test can
 * fill one list and inspect the other.
 */
#include "tests/support/poStandInPortRdmDevice.h"

#include <algorithm>
#include <cstring>

poStandInPortRdmDevice::poStandInPortRdmDevice(int portIndex, const uint8_t* uid) : m_PortIndex(portIndex)
{
    // Copies six bytes, so uid must point to at least that many and need not outlive the call.
    std::memcpy(m_Uid, uid, sizeof(m_Uid));
}

wxString poStandInPortRdmDevice::GetUidText() const
{
    return wxString::Format("%02X%02X-%02X%02X%02X%02X", m_Uid[0], m_Uid[1], m_Uid[2], m_Uid[3], m_Uid[4],
                            m_Uid[5]);
}

bool poStandInPortRdmDevice::TakeNextRequest(uint8_t request[kRequestSize])
{
    if (m_Requests.empty())
        return false;
    // The whole buffer is zeroed first, so a short message is followed by zeros; one longer than
    // kRequestSize is cut there.
    std::memset(request, 0, kRequestSize);
    std::memcpy(request, m_Requests.front().data(), std::min(m_Requests.front().size(), kRequestSize));
    m_Requests.pop_front();
    return true;
}

void poStandInPortRdmDevice::HandleResponse(const uint8_t* message, size_t length)
{
    m_Responses.emplace_back(message, message + length);
}
