#include "common/PoltraMainFrame/poUpdateServices.h"

#include "Library/Dialogs/luIpSettingsDialog.h"
#include "Library/Dialogs/luPrompt.h"
#include "Platform/luIpv4Address.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"

#include <wx/confbase.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

void poUpdateServices::Install(poMainFrame* frame, poUpdateSocket* updater)
{
    updater->SetBroadcastSource([frame] { return frame->GetInterfaceBroadcasts(); });
    updater->SetIpQuestion(&AskIpSettings);
    poNodeHooks::s_UpdateFirmware = [updater] { updater->UpdateFirmware(); };
    poNodeHooks::s_SetIpAddress = [updater] { updater->SetIpAddress(); };
}

void poUpdateServices::Remove(poUpdateSocket* updater)
{
    updater->SetBroadcastSource(nullptr);
    updater->SetIpQuestion(nullptr);
    poNodeHooks::s_UpdateFirmware = nullptr;
    poNodeHooks::s_SetIpAddress = nullptr;
}

poUpdateSocket::IpSettings poUpdateServices::AskIpSettings(wxWindow* parent, uint32_t address, uint32_t mask,
                                                           uint32_t gateway)
{
    poUpdateSocket::IpSettings settings;
    luIpSettingsDialog dialog(parent, wxID_ANY, address, mask, gateway, _("Configure IP Settings"));
    if (luPrompt::Get().ShowModal(&dialog) != wxID_OK)
        return settings;
    settings.m_Ok = true;
    settings.m_Static = dialog.GetModeSelection() == luIpSettingsDialog::MODE_STATIC;
    if (settings.m_Static)
    {
        // The dialog reads its fields with the first octet in the low byte.
        settings.m_Address = luIpv4Address::FromLowFirst(dialog.GetIpAddress());
        settings.m_Mask = luIpv4Address::FromLowFirst(dialog.GetNetworkMask());
        settings.m_Gateway = luIpv4Address::FromLowFirst(dialog.GetGateway());
    }
    return settings;
}

void poUpdateServices::CheckForFirmwareUpdates(wxWindow* parent, wxConfigBase* config)
{
    wxString location;
    if (config)
        config->Read(kPackageLocationKey, &location);
    location.Trim(true).Trim(false);
    if (location.empty())
    {
        luPrompt::Get().ShowMessage(parent,
                                    _("No location of the firmware package is set, so there is nothing to "
                                      "check against.\nSet \"FirmwarePackageLocation\" in the settings file."),
                                    _("Check for Firmware Updates"), wxOK | wxCENTRE | wxICON_INFORMATION);
        return;
    }
    luPrompt::Get().ShowMessage(parent,
                                _("Fetching the firmware package is not built into this version yet; nothing "
                                  "was downloaded."),
                                _("Check for Firmware Updates"), wxOK | wxCENTRE | wxICON_INFORMATION);
}
