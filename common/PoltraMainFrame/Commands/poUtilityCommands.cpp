#include "common/PoltraMainFrame/Commands/poUtilityCommands.h"

#include "Library/Dialogs/luPrompt.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraMainFrame/Commands/poMenuItems.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

poUtilityCommands::poUtilityCommands(poMainFrame& frame) : m_Frame(frame) {}

wxMenu* poUtilityCommands::BuildMenu()
{
    wxMenu* utilities = new wxMenu;
    poMenuItems::Append(utilities, poID_OPEN_LIBRARY_EDITOR, "Open Fixture Library Editor",
                        "Opens the fixture library editor");
    poMenuItems::Append(utilities, poID_CHECK_PATCH, "Check Patch",
                        "Check the patch for double patched fixtures");
    poMenuItems::Append(utilities, poID_DETECT_SACN_UNIVERSES, "&Detect sACN Universes\tCtrl-d",
                        "Detect sACN universes on the network");
    poMenuItems::Append(utilities, poID_GET_FILE_INFO, "Get File Info\tCtrl-shift-i",
                        "Show information about the current file");
    poMenuItems::Append(utilities, poID_UPDATE_FIXTURE_LIBRARY, "Update Fixture Library",
                        "Update to the latest fixture library");
    poMenuItems::Append(utilities, poID_CHECK_FIRMWARE_UPDATES, "Check for Firmware Updates",
                        "List the nodes the firmware package can update");
    poMenuItems::Disable(utilities, {poID_OPEN_LIBRARY_EDITOR, poID_CHECK_PATCH, poID_GET_FILE_INFO,
                                     poID_UPDATE_FIXTURE_LIBRARY});
    return utilities;
}

wxMenu* poUtilityCommands::BuildHelpMenu()
{
    wxMenu* help = new wxMenu;
    help->Append(wxID_ABOUT, _("&About"));
    return help;
}

void poUtilityCommands::Bind()
{
    m_Frame.Bind(wxEVT_MENU, &poUtilityCommands::OnAbout, this, wxID_ABOUT);
}

void poUtilityCommands::OnAbout(wxCommandEvent&)
{
    luPrompt::Get().ShowMessage(&m_Frame, "Poltra v4", _("About"), wxOK | wxCENTRE);
}
