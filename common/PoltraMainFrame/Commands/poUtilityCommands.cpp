/*
 * Builds the Utilities and Help menus and carries out their commands for the main frame. BuildMenu
 * and BuildHelpMenu only create entries; Bind connects the ids to handlers, and three of these
 * pass on to the public methods CheckPatch, OpenLibraryEditor and UpdateFixtureLibrary, which
 * report their result to the caller. The state they work on lives elsewhere: the show in g_Pool,
 * the library in g_FixtureLibrary, and the settings, the dialog manager and the close flags in
 * m_Frame.
 */
#include "common/PoltraMainFrame/Commands/poUtilityCommands.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luMessageDialog.h"
#include "Library/Dialogs/luPrompt.h"
#include "common/Dialogs/Network/poDownloadProgressDialog.h"
#include "common/Dialogs/Show/poPatchErrorsDialog.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraMainFrame/Commands/poCheckPatch.h"
#include "common/PoltraMainFrame/Commands/poCsvExport.h"
#include "common/PoltraMainFrame/Commands/poFileInfo.h"
#include "common/PoltraMainFrame/Commands/poMenuItems.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"

#include <wx/confbase.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

// Both names are keys in the stored settings: renaming one would leave a value saved under the old
// name unread.
const char* const poUtilityCommands::kLibraryEditorKey = "FixtureLibraryEditor";
const char* const poUtilityCommands::kLibraryServerKey = "FixtureLibraryServer";

poUtilityCommands::poUtilityCommands(poMainFrame& frame) : m_Frame(frame) {}

// The caller takes the menu over; the main frame appends it to its menu bar, which then owns it.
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
    return utilities;
}

wxMenu* poUtilityCommands::BuildHelpMenu()
{
    wxMenu* help = new wxMenu;
    help->Append(wxID_ABOUT, _("&About"));
    return help;
}

// The export is bound here although its entry is not in BuildMenu. Two ids of BuildMenu are left
// out: poID_CHECK_FIRMWARE_UPDATES is in the frame's event table, and poID_DETECT_SACN_UNIVERSES
// is a network command. The handlers run on this object, so it must live as long as the frame can
// deliver menu events.
void poUtilityCommands::Bind()
{
    m_Frame.Bind(wxEVT_MENU, &poUtilityCommands::OnAbout, this, wxID_ABOUT);
    m_Frame.Bind(wxEVT_MENU, &poUtilityCommands::OnCheckPatch, this, poID_CHECK_PATCH);
    m_Frame.Bind(wxEVT_MENU, &poUtilityCommands::OnGetFileInfo, this, poID_GET_FILE_INFO);
    m_Frame.Bind(wxEVT_MENU, &poUtilityCommands::OnOpenLibraryEditor, this, poID_OPEN_LIBRARY_EDITOR);
    m_Frame.Bind(wxEVT_MENU, &poUtilityCommands::OnExportCsv, this, poID_EXPORT_CSV);
    m_Frame.Bind(wxEVT_MENU, &poUtilityCommands::OnUpdateFixtureLibrary, this, poID_UPDATE_FIXTURE_LIBRARY);
}

void poUtilityCommands::OnAbout(wxCommandEvent&)
{
    luPrompt::Get().ShowMessage(&m_Frame, "Poltra v4", _("About"), wxOK | wxCENTRE);
}

void poUtilityCommands::OnCheckPatch(wxCommandEvent&)
{
    CheckPatch();
}

// Returns 0 without a pool too, so 0 alone does not prove that a check ran.
size_t poUtilityCommands::CheckPatch()
{
    if (!g_Pool)
        return 0;
    const wxArrayString errors = poCheckPatch::Check(*g_Pool);
    if (errors.empty())
    {
        m_Frame.m_DialogManager.Add(new luMessageDialog(&m_Frame, wxID_ANY, _("Check Patch Result"),
                                                        _("Patch is ok!"), wxOK, GetMessageXpm()));
        return 0;
    }
    poPatchErrorsDialog* dialog = new poPatchErrorsDialog(&m_Frame, errors);
    luPrompt::Get().ShowModal(dialog);
    // This dialog ran modally and was not given to the dialog manager, so it is destroyed here.
    dialog->Destroy();
    return errors.size();
}

void poUtilityCommands::OnGetFileInfo(wxCommandEvent&)
{
    if (!g_Pool)
        return;
    m_Frame.m_DialogManager.Add(new luMessageDialog(&m_Frame, wxID_ANY, _("Show Information"),
                                                    poFileInfo::BuildText(*g_Pool), wxOK, GetMessageXpm()));
}

void poUtilityCommands::OnOpenLibraryEditor(wxCommandEvent&)
{
    // Stays empty without a configuration or a stored key, which OpenLibraryEditor answers with
    // the hint to set a program.
    wxString program;
    if (m_Frame.m_Config)
        m_Frame.m_Config->Read(kLibraryEditorKey, &program);
    OpenLibraryEditor(program);
}

bool poUtilityCommands::OpenLibraryEditor(const wxString& program)
{
    if (program.empty())
    {
        luPrompt::Get().ShowMessage(
            &m_Frame,
            _("No fixture library editor is set.\nChoose its program under \"Fixture Library Editor\" on the "
              "Paths page of the Preferences."),
            _("Message"), wxOK | wxCENTRE);
        return false;
    }
    // The editor is a program of its own; the user is told when it is not
    // there or does not start, rather than left waiting for it.
    long started = 0;
    if (wxFileName::FileExists(program) && wxFileName::IsFileExecutable(program))
    {
        // Keeps the toolkit's own log message about a failed start away; the user gets the message
        // below instead.
        wxLogNull quiet;
        // The quotes keep a path with spaces in one piece.
        started = wxExecute("\"" + program + "\"", wxEXEC_ASYNC);
    }
    // Still 0 when the file checks failed, so one test covers a missing program and a failed
    // start.
    if (started <= 0)
    {
        luPrompt::Get().ShowMessage(&m_Frame,
                                    wxString::Format(_("The fixture library editor %s could not be started."),
                                                     program),
                                    _("Message"), wxOK | wxCENTRE);
        return false;
    }
    return true;
}

void poUtilityCommands::OnUpdateFixtureLibrary(wxCommandEvent&)
{
    UpdateFixtureLibrary(luDownloadJob::Limits());
}

bool poUtilityCommands::UpdateFixtureLibrary(const luDownloadJob::Limits& limits)
{
    if (!g_FixtureLibrary)
        return false;
    poLibraryUpdateSource source;
    if (m_Frame.m_Config)
        m_Frame.m_Config->Read(kLibraryServerKey, &source.m_Address);
    source.m_Limits = limits;
    bool updated = false;
    {
        // The block closes the progress window before the close flags are looked at. The source
        // keeps a pointer to the window, so it must not be used after the block.
        poDownloadProgressDialog progress(&m_Frame, _("Update Fixture Library"));
        source.m_Progress = &progress;
        updated = g_FixtureLibrary->UpdateFixtureLibrary(&m_Frame, &m_Frame.m_DialogManager, false, source);
    }
    // A close asked for meanwhile stopped the update; it is done now, from
    // the event loop, once this command has returned.
    if (m_Frame.m_CloseAfterUpdate)
    {
        // Copied before the flags are cleared, so that the queued close still knows whether it is
        // forced and the next update does not find an old request.
        const bool force = m_Frame.m_ForceCloseAfterUpdate;
        m_Frame.m_CloseAfterUpdate = false;
        m_Frame.m_ForceCloseAfterUpdate = false;
        poMainFrame* frame = &m_Frame;
        m_Frame.CallAfter([frame, force] { frame->Close(force); });
    }
    return updated;
}

void poUtilityCommands::OnExportCsv(wxCommandEvent&)
{
    poCsvExport::Run(&m_Frame, g_Pool, m_Frame.m_CurrentFile);
}
