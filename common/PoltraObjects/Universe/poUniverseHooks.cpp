#include "common/PoltraObjects/Universe/poUniverseHooks.h"

std::function<luObjectWithProperties*(uint32_t)> poUniverseHooks::s_FindNetworkItem;
std::function<void(const poUniverseOutputBlock&)> poUniverseHooks::s_HandOutput;
std::function<bool(int)> poUniverseHooks::s_JoinAcnUniverse;
std::function<void(int)> poUniverseHooks::s_LeaveAcnUniverse;
std::function<int(luObjectWithProperties*, poUniverse*)> poUniverseHooks::s_GetPatchEnd;
std::function<void(poUniverse*, const wxString&)> poUniverseHooks::s_ExecuteControlString;
std::function<void(poUniverse*, wxWindow*)> poUniverseHooks::s_OpenUniverseView;
std::function<void(luCanvasObjectWithProperties*)> poUniverseHooks::s_PlaceNewObject;

void poUniverseHooks::Reset()
{
    s_FindNetworkItem = nullptr;
    s_HandOutput = nullptr;
    s_JoinAcnUniverse = nullptr;
    s_LeaveAcnUniverse = nullptr;
    s_GetPatchEnd = nullptr;
    s_ExecuteControlString = nullptr;
    s_OpenUniverseView = nullptr;
    s_PlaceNewObject = nullptr;
}
