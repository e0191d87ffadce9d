#include "common/PoltraObjects/Network/poRdmHooks.h"

std::function<poArtNetRdmDevice*()> poRdmHooks::s_CreateArtNetRdmDevice;
std::function<bool(const uint8_t*, size_t, const wxString&)> poRdmHooks::s_SendArtNet;

void poRdmHooks::Reset()
{
    s_CreateArtNetRdmDevice = nullptr;
    s_SendArtNet = nullptr;
}
