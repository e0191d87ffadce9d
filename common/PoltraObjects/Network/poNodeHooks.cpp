#include "common/PoltraObjects/Network/poNodeHooks.h"

std::function<void()> poNodeHooks::s_MarkNetworkItemsModified;
std::function<void()> poNodeHooks::s_UpdateFirmware;
std::function<void()> poNodeHooks::s_SetIpAddress;
std::function<void()> poNodeHooks::s_SavePartialFile;
std::function<void(poVRKNode*, int, wxWindow*)> poNodeHooks::s_OpenPortView;
std::function<wxDialog*(wxWindow*, int, const wxString&, const wxString&)>
    poNodeHooks::s_CreatePasswordQuestion;
std::function<wxDialog*(wxWindow*, int, const wxString&, const wxString&)>
    poNodeHooks::s_CreateDifferenceQuestion;
std::function<wxString(const wxDialog*)> poNodeHooks::s_GetTypedText;
std::function<int(const wxDialog*)> poNodeHooks::s_GetDifferenceAnswer;
std::function<poNetworkItem*(const wxString&)> poNodeHooks::s_CreateNetworkItemByType;
std::function<void(poVRKNode*, poVRKNode*)> poNodeHooks::s_CopyTemplate;
std::function<void(poVRKNode*)> poNodeHooks::s_SaveTemplate;
std::function<void(poVRKNode*)> poNodeHooks::s_LoadTemplate;
std::function<poVRKNode*(wxWindow*, const wxString&)> poNodeHooks::s_RunReplaceWizard;
std::function<void(luObjectWithProperties*)> poNodeHooks::s_DetachRdmDevice;
std::function<void(poVRKNode*, bool)> poNodeHooks::s_PasswordChanged;

void poNodeHooks::Reset()
{
    s_MarkNetworkItemsModified = nullptr;
    s_UpdateFirmware = nullptr;
    s_SetIpAddress = nullptr;
    s_SavePartialFile = nullptr;
    s_OpenPortView = nullptr;
    s_CreatePasswordQuestion = nullptr;
    s_CreateDifferenceQuestion = nullptr;
    s_GetTypedText = nullptr;
    s_GetDifferenceAnswer = nullptr;
    s_CreateNetworkItemByType = nullptr;
    s_CopyTemplate = nullptr;
    s_SaveTemplate = nullptr;
    s_LoadTemplate = nullptr;
    s_RunReplaceWizard = nullptr;
    s_DetachRdmDevice = nullptr;
    s_PasswordChanged = nullptr;
}
