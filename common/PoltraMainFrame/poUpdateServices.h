#pragma once

#include "common/Socket/Remote/poUpdateSocket.h"

#include <wx/string.h>

class poMainFrame;
class wxConfigBase;
class wxWindow;

// What the main frame gives the firmware updater and takes from it: the
// interface broadcasts and the IP question (the IP settings dialog), the
// node menu's "Update Firmware" and "Set IP Address", and the Utilities
// command "Check for Firmware Updates" with its package location setting.
class poUpdateServices
{
public:
    // The setting that holds where the firmware package is fetched from;
    // empty (the default) means none is set.
    static constexpr const char* kPackageLocationKey = "FirmwarePackageLocation";

    static void Install(poMainFrame* frame, poUpdateSocket* updater);
    // Takes back what Install gave (the updater lives on with the frame).
    static void Remove(poUpdateSocket* updater);

    // The IP settings dialog, proposing the address, mask and gateway
    // (numeric form), shown through the prompt.
    static poUpdateSocket::IpSettings AskIpSettings(wxWindow* parent, uint32_t address, uint32_t mask,
                                                    uint32_t gateway);

    // "Check for Firmware Updates": fetches the package from the location
    // set, with a progress window the user may cancel, and lists the nodes
    // of the show it can update; says so when no location is set, when it
    // is no address, when the package holds nothing for the show's nodes
    // and whatever went wrong. True when the package was examined.
    static bool CheckForFirmwareUpdates(wxWindow* parent, wxConfigBase* config);
};
