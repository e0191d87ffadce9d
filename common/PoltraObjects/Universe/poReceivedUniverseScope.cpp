#include "common/PoltraObjects/Universe/poReceivedUniverseScope.h"

int poReceivedUniverseScope::s_Depth = 0;
uint32_t poReceivedUniverseScope::s_Sender = 0;

poReceivedUniverseScope::poReceivedUniverseScope(uint32_t sender) : m_PreviousSender(s_Sender)
{
    ++s_Depth;
    s_Sender = sender;
}

poReceivedUniverseScope::~poReceivedUniverseScope()
{
    --s_Depth;
    s_Sender = m_PreviousSender;
}
