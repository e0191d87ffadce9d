#include "common/PoltraObjects/Show/poShowHooks.h"

std::function<bool(wxWindow*, const wxString&, wxString*)> poShowHooks::s_AskName;
std::function<void(poFixture*, wxWindow*)> poShowHooks::s_ReplaceFixtures;
std::function<void(wxWindow*)> poShowHooks::s_CaptureSceneOfSelection;

void poShowHooks::Reset()
{
    s_AskName = nullptr;
    s_ReplaceFixtures = nullptr;
    s_CaptureSceneOfSelection = nullptr;
}
