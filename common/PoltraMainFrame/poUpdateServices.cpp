/*
 * Ties the firmware updater to the main frame and the node menu, and runs the check of a firmware
 * package against the show's nodes. Installing hands the updater its broadcast source and IP
 * question, and points the node hooks back at the updater; removal clears all four. The package
 * check works without the updater: it reads the location from the configuration, downloads with a
 * progress window and lists the nodes found.
 */
#include "common/PoltraMainFrame/poUpdateServices.h"

#include "Library/Dialogs/luIpSettingsDialog.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/Update/luDownloadJob.h"
#include "Platform/luIpv4Address.h"
#include "common/Dialogs/Network/poDownloadProgressDialog.h"
#include "common/Dialogs/Network/poFirmwareNodesDialog.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraObjects/Network/poNodeHooks.h"
#include "common/Socket/Remote/poFirmwarePackage.h"

#include <wx/confbase.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

// The lambdas keep raw pointers, so frame and updater must both outlive the installation. The
// broadcasts are asked of the frame at each call, not copied here.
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
    // On a cancel the settings go back as constructed, without the OK mark set below.
    if (luPrompt::Get().ShowModal(&dialog) != wxID_OK)
        return settings;
    settings.m_Ok = true;
    settings.m_Static = dialog.GetModeSelection() == luIpSettingsDialog::MODE_STATIC;
    // The address fields are filled only in static mode; in the other mode just the two flags
    // carry the answer.
    if (settings.m_Static)
    {
        // The dialog reads its fields with the first octet in the low byte.
        settings.m_Address = luIpv4Address::FromLowFirst(dialog.GetIpAddress());
        settings.m_Mask = luIpv4Address::FromLowFirst(dialog.GetNetworkMask());
        settings.m_Gateway = luIpv4Address::FromLowFirst(dialog.GetGateway());
    }
    return settings;
}

bool poUpdateServices::CheckForFirmwareUpdates(wxWindow* parent, wxConfigBase* config)
{
    wxString location;
    if (config)
        config->Read(kPackageLocationKey, &location);
    // Blanks are cut at both ends, so a location of blanks alone counts as unset, just as a null
    // config does.
    location.Trim(true).Trim(false);
    const wxString caption = _("Check for Firmware Updates");
    if (location.empty())
    {
        luPrompt::Get().ShowMessage(
            parent,
            _("No location of the firmware package is set, so there is nothing to "
              "check against.\nSet \"Firmware Package Location\" on the Paths page of the Preferences."),
            caption, wxOK | wxCENTRE | wxICON_INFORMATION);
        return false;
    }
    if (!luDownloadJob::IsValidAddress(location))
    {
        luPrompt::Get().ShowMessage(
            parent,
            wxString::Format(_("The location of the firmware package, '%s', is not an "
                               "http or https address.\nCorrect \"Firmware Package Location\" on the "
                               "Paths page of the Preferences."),
                             location),
            caption, wxOK | wxCENTRE | wxICON_ERROR);
        return false;
    }
    // Timers and sockets are served while the package downloads; a check
    // asked for again meanwhile does not start a second download.
    static bool s_Checking = false;
    // The repeated call returns false without a message, and the first one carries on.
    if (s_Checking)
        return false;
    s_Checking = true;
    poFirmwarePackage::Outcome outcome;
    {
        // The inner block destroys the progress window before the result is shown.
        poDownloadProgressDialog progress(parent, caption);
        outcome = poFirmwarePackage::Check(location, g_NetworkItemList, &progress);
    }
    s_Checking = false;
    if (!outcome.m_Examined)
        return false;
    // An empty list is still a completed check, hence true; false is kept for a check that did not
    // get as far as examining the package.
    if (outcome.m_Nodes.empty())
    {
        luPrompt::Get().ShowMessage(parent,
                                    _("The firmware package holds no update for the nodes of this show."),
                                    caption, wxOK | wxCENTRE | wxICON_INFORMATION);
        return true;
    }
    poFirmwareNodesDialog dialog(parent, outcome.m_Nodes);
    luPrompt::Get().ShowModal(&dialog);
    return true;
}
