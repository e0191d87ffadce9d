/*
 * Each scope saves the static sender and notice it replaces and puts them back when it ends, so
 * nested scopes must end in reverse order, as locals do.
 */
#include "common/PoltraObjects/Universe/poReceivedUniverseScope.h"

int poReceivedUniverseScope::s_Depth = 0;
uint32_t poReceivedUniverseScope::s_Sender = 0;
poReceivedUniverseScope::Notice poReceivedUniverseScope::s_Notice = poReceivedUniverseScope::kPostNotice;

poReceivedUniverseScope::poReceivedUniverseScope(uint32_t sender, Notice notice)
    : m_PreviousSender(s_Sender), m_PreviousNotice(s_Notice)
{
    ++s_Depth;
    s_Sender = sender;
    s_Notice = notice;
}

poReceivedUniverseScope::~poReceivedUniverseScope()
{
    --s_Depth;
    s_Sender = m_PreviousSender;
    s_Notice = m_PreviousNotice;
}
