/*
 * Builds the File menu and handles new, open, save, import, partial files and publishing to a zip
 * file. A show travels as an XML document: SaveFile builds one from the global pool and writes it,
 * while OpenFile loads and checks one, clears the old show and reads the sections into the pool.
 * The current file, the read-only flag, the history and the timer live on the main frame and are
 * shared by these methods. New, open and the saves that ask for a name stop the timer before
 * asking and go through RestartTimer on the way out.
 */
#include "common/PoltraMainFrame/Commands/poFileCommands.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "Library/object/luTrace.h"
#include "common/Dialogs/Show/poLoadingShowDialog.h"
#include "common/Dialogs/Show/poSelectSectionsDialog.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poBurstLog.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/Commands/poLayoutCommands.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraMainFrame/Commands/poMenuItems.h"
#include "common/PoltraObjects/ShowFile/poShowArchive.h"
#include "common/PoltraObjects/ShowFile/poShowFile.h"
#include "common/PoltraObjects/Network/Models/poNetworkItemFactory.h"
#include "common/PoltraObjects/Network/poVRKNode.h"
#include "common/Views/poLayoutArrangement.h"
#include "common/Views/poLogPanel.h"

#include <wx/confbase.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// A wxWidgets filter: the text shown to the user, a bar, then the pattern.
const char* const kShowWildcard = "Varnholt Quillon Net settings(*.pqm)|*.pqm";

// The folder of a library file; a relative setting is read from the
// program's data folder.
wxString GetLibraryFolder(const wxString& libraryFile)
{
    // An empty setting has to stay empty; made absolute, it would turn into the data folder
    // itself.
    if (libraryFile.empty())
        return wxString();
    // With the data folder "/opt/data", the setting "Library/main.xml" gives "/opt/data/Library";
    // an absolute setting just loses its file name.
    wxFileName file(libraryFile);
    if (file.IsRelative())
        file.MakeAbsolute(GetDataFolder());
    return file.GetPath();
}
} // namespace

poFileCommands::poFileCommands(poMainFrame& frame) : m_Frame(frame) {}

wxMenu* poFileCommands::BuildMenu()
{
    wxFileHistory& history = m_Frame.m_FileHistory;
    // The history is loaded before its menu is filled, or the submenu would start empty. The
    // configuration is dereferenced here, so it has to exist before the menu is built.
    history.Load(*m_Frame.m_Config);
    auto item = &poMenuItems::Append;
    wxMenu* file = new wxMenu;
    item(file, wxID_NEW, "&New\tCtrl-n", "Create new Poltra file", true);
    item(file, wxID_OPEN, "&Open\tCtrl-o", "Open Poltra file", true);
    wxMenu* recent = new wxMenu;
    // Ties the submenu to the history, so that files added or removed later show up in it without
    // further work here.
    history.UseMenu(recent);
    history.AddFilesToMenu(recent);
    // Kept so that UpdateRecentMenu can enable or disable the whole submenu.
    m_RecentItem = file->AppendSubMenu(recent, "Open Recent");
    item(file, wxID_SAVE, "&Save\tCtrl-s", "Save Poltra file", true);
    item(file, wxID_SAVEAS, "Save As\tCtrl-shift-s", "Save Poltra file as", true);
    item(file, wxID_PRINT, "Print\t", "Print the Poltra file", true);
    file->AppendSeparator();
    wxMenu* synchronize = new wxMenu;
    item(synchronize, poID_SYNCHRONIZE_SHOW_FILE, "Synchronize .pqm File",
         "Download the pqm file from another computer in the network", true);
    item(synchronize, poID_SYNCHRONIZE_FIXTURE_LIBRARY, "Synchronize Fixture Library",
         "Download the Fixture Library from another computer in the network", true);
    file->AppendSubMenu(synchronize, "Synchronize");
    wxMenu* import = new wxMenu;
    item(import, poID_IMPORT_SHOW_FILE, "Import .pqm File",
         "Import Universes, Network Items, Fixtures, Groups, Layouts, Tools, Scenes and Draw Objects", true);
    item(import, poID_IMPORT_PATCH, "Import Patch (csv or xml)", "Import a Patch file", true);
    file->AppendSubMenu(import, "Import");
    wxMenu* exportMenu = new wxMenu;
    item(exportMenu, poID_EXPORT_CSV, "Export to csv File\tCtrl-e", "Export Poltra file as a csv-file", true);
    item(exportMenu, poID_PUBLISH_ZIP, "Publish pqm and Fixture Library to zip file",
         "Create a zip from the Poltra file and the Fixture Library", true);
    file->AppendSubMenu(exportMenu, "Export");
    file->AppendSeparator();
    wxMenu* partial = new wxMenu;
    item(partial, poID_PARTIALLY_SAVE, "Partially Save",
         "Save the configuration of the selected nodes in a partially file", true);
    item(partial, poID_PARTIALLY_LOAD, "Partially Load", "Load the configuration of a partial file", true);
    file->AppendSubMenu(partial, "Partial Files");
    file->AppendSeparator();
    file->AppendSeparator();
    item(file, wxID_EXIT, "E&xit\tCtrl-q", "Quit Poltra", false);

    // Files that are gone since the last run leave the history, the others
    // keep their order.
    if (history.GetCount() > 0)
    {
        // Counts down, because a removal moves the later entries up by one. With three entries, i
        // is 2, 1 and 0; the test comes before the decrement, so the unsigned index does not wrap
        // inside the loop.
        for (size_t i = history.GetCount(); i-- > 0;)
        {
            if (!wxFileName::FileExists(history.GetHistoryFile(i)))
                history.RemoveFileFromHistory(i);
        }
    }
    // Comes after the clean-up, which may have emptied the list.
    UpdateRecentMenu();
    return file;
}

void poFileCommands::Bind()
{
    // One row per command: the menu id and the member function for it. The handlers share one
    // signature, so a single loop can bind them, and a new command of this kind is one more row.
    struct Command
    {
        int m_Id;
        void (poFileCommands::*m_Handler)(wxCommandEvent&);
    };
    const Command commands[] = {
        {wxID_NEW, &poFileCommands::OnNew},
        {wxID_OPEN, &poFileCommands::OnOpen},
        {wxID_SAVE, &poFileCommands::OnSave},
        {wxID_SAVEAS, &poFileCommands::OnSaveAs},
        {poID_PUBLISH_ZIP, &poFileCommands::OnPublishZip},
        {poID_PARTIALLY_SAVE, &poFileCommands::OnPartiallySave},
        {poID_PARTIALLY_LOAD, &poFileCommands::OnPartiallyLoad},
        {poID_IMPORT_SHOW_FILE, &poFileCommands::OnImportShowFile},
    };
    for (const Command& command : commands)
        m_Frame.Bind(wxEVT_MENU, command.m_Handler, this, command.m_Id);
    // The recent files share one handler over a range of ids; OnOpenRecent works out from the id
    // which entry was chosen.
    m_Frame.Bind(wxEVT_MENU, &poFileCommands::OnOpenRecent, this, poID_RECENT_FILE_FIRST,
                 poID_RECENT_FILE_LAST);
}

// Starts the timer only when communication is on, not paused, and the program is not shutting
// down. Callers can therefore use it without checks of their own, but whoever stops the timer has
// to get here on each way out.
void poFileCommands::RestartTimer()
{
    if (m_Frame.m_Communicating && !m_Frame.m_ShutDown && !g_CommunicationPaused)
        m_Frame.m_Timer.Start(poMainFrame::kTimerInterval);
}

// The common settings for asking for a show path and for writing to one. A caller that already has
// its path leaves the default file empty.
luSavePath::Request poFileCommands::ShowSaveRequest(const wxString& message, const wxString& defaultFile)
{
    luSavePath::Request request;
    request.m_Parent = &m_Frame;
    request.m_Message = message;
    request.m_Folder = GetShowFolder();
    request.m_DefaultFile = defaultFile;
    request.m_Wildcard = kShowWildcard;
    request.m_Extension = poShowFile::kExtension;
    // The "%s" stays unfilled here, as the request does not carry the path.
    request.m_FailureMessage = _("The show could not be saved to\n%s");
    return request;
}

// The callers take an empty result as a cancel.
wxString poFileCommands::AskSavePath(const wxString& message, const wxString& defaultFile)
{
    return luSavePath::Ask(ShowSaveRequest(message, defaultFile));
}

wxString poFileCommands::GetShowFolder() const
{
    // The show in hand, else the one offered at start, else the last one
    // saved or opened: a new show goes beside the user's other shows, never
    // into the folder the program happened to start in.
    wxString last = !m_Frame.m_CurrentFile.empty() ? m_Frame.m_CurrentFile : m_Frame.m_OfferedShow;
    // Each step runs only while nothing has been found, so the first source with a value wins.
    // Entry 0 is the file used last, since wxFileHistory puts new files in front.
    if (last.empty() && m_Frame.m_FileHistory.GetCount() > 0)
        last = m_Frame.m_FileHistory.GetHistoryFile(0);
    // Read leaves the text as it is when the key does not exist, so it stays empty on a first
    // start.
    if (last.empty() && m_Frame.m_Config)
        m_Frame.m_Config->Read("LastShow", &last);
    return luSavePath::StartFolder(last, wxStandardPaths::Get().GetDocumentsDir(), wxGetHomeDir());
}

// The menu entry is updated too, because the first file added turns an empty list into a usable
// one.
void poFileCommands::AddToHistory(const wxString& path)
{
    m_Frame.m_FileHistory.AddFileToHistory(path);
    UpdateRecentMenu();
}

void poFileCommands::UpdateRecentMenu()
{
    if (m_RecentItem)
        m_RecentItem->Enable(m_Frame.m_FileHistory.GetCount() > 0);
}

// Settles the path, builds the document, writes it, and only then updates the frame. A cancel or a
// failed write returns false and leaves the current file, the title and the history as they were.
bool poFileCommands::SaveFile(const wxString& fileName)
{
    wxString path = fileName;
    // A file name without a name before its extension asks for one.
    const wxString own = path.AfterLast('/');
    // Find searches from the end and gives the position of the last dot: 3 for "Gig.pqm", which
    // goes on, 0 for ".pqm" and -1 for an empty name, which both ask. SaveShow relies on the last
    // case.
    if (own.Find('.', true) <= 0)
    {
        path = AskSavePath(_("Save file as"), "VarnholtQuillonNet.pqm");
        if (path.empty())
            return false;
    }
    path = poShowFile::WithExtension(path);

    wxXmlDocument document;
    // The pool supplies the show's objects, but the current layout comes from the frame, so
    // BuildShow gets a callback that lets the layout commands fill in that section.
    poShowFile::BuildShow(&document, g_Pool, m_Frame.m_ReadOnlyShow,
                          [this](wxXmlNode* section)
                          { m_Frame.m_LayoutCommands->SaveCurrentLayout(section); });
    // The function saves to the path it is handed, not to the outer one, which leaves the choice
    // of the place to luSavePath::Write.
    if (!luSavePath::Write(ShowSaveRequest(_("Save file"), wxEmptyString), path,
                           [&document](const wxString& to) { return poShowFile::Save(document, to); }))
        return false;
    m_Frame.m_CurrentFile = path;
    m_Frame.m_LastShowPending = false;
    AddToHistory(m_Frame.m_CurrentFile);
    m_Frame.UpdateTitle();
    if (m_Frame.m_Config)
    {
        // Flushed at once, so that the next start finds this show even if the program does not end
        // normally.
        m_Frame.m_Config->Write("LastShow", m_Frame.m_CurrentFile);
        m_Frame.m_Config->Flush();
    }
    return true;
}

// Returns false when the user cancels the file dialog or the write fails, which AskSaveChanges
// passes on.
bool poFileCommands::SaveShow()
{
    // A read-only show keeps its file; it is saved under a new name.
    if (m_Frame.m_ReadOnlyShow)
        return SaveFile(wxEmptyString);
    return SaveFile(m_Frame.m_CurrentFile);
}

// True means that the caller may go on and drop the show. Cancel gives false and No gives true
// without saving. Yes gives the result of SaveShow, so a save that was cancelled or failed also
// stops the caller and the changes are not lost.
bool poFileCommands::AskSaveChanges(const wxString& caption)
{
    const int answer = luPrompt::Get().ShowMessage(&m_Frame, _("Save Changes?"), caption,
                                                   wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxID_CANCEL)
        return false;
    return answer != wxID_YES || SaveShow();
}

void poFileCommands::OnSave(wxCommandEvent&)
{
    // A show that has a writable file is saved straight away with the timer running. A new or
    // read-only show needs a name first, and the timer rests while the dialog is open.
    if (!m_Frame.m_CurrentFile.empty() && !m_Frame.m_ReadOnlyShow)
    {
        SaveFile(m_Frame.m_CurrentFile);
        return;
    }
    m_Frame.m_Timer.Stop();
    const wxString path = AskSavePath(_("Save file"), "QuillonNet.pqm");
    if (!path.empty())
        SaveFile(path);
    RestartTimer();
}

void poFileCommands::OnSaveAs(wxCommandEvent&)
{
    m_Frame.m_Timer.Stop();
    // A show without a file gives an empty default name here.
    const wxString path = AskSavePath(_("Save file as"), wxFileName(m_Frame.m_CurrentFile).GetFullName());
    if (!path.empty())
        SaveFile(path);
    RestartTimer();
}

// An empty name starts a new show, any other opens that file. False is returned only before the
// old show's objects are cleared; past that point the method runs through to true.
bool poFileCommands::OpenFile(const wxString& name)
{
    luTrace(" [ Open File ]\n");
    wxXmlDocument document;
    wxString path = name;
    if (!name.empty())
    {
        // Everything is checked before anything of the open show changes.
        if (!wxFileName::Exists(name))
        {
            luPrompt::Get().ShowMessage(&m_Frame, wxString::Format(_("The file\n%s\ncannot be found."), name),
                                        _("Error"), wxOK | wxICON_ERROR);
            return false;
        }
        if (name.EndsWith(".zip"))
        {
            luTrace("This is a zip file!!\n");
            // An opener set on the frame takes the place of OpenZipAndSetPaths. From here on, path
            // is the unpacked show, and that, not the zip file, becomes the current file.
            path = m_Frame.m_ArchiveOpener ? m_Frame.m_ArchiveOpener(name) : OpenZipAndSetPaths(name);
            if (path.empty())
                return false;
        }
        if (!LoadShowDocument(path, &document))
            return false;
    }

    if (m_Frame.m_LogPanel)
        m_Frame.m_LogPanel->Clear();
    // What the old show's objects left uncounted goes with its log.
    poBurstLog::ResetAll();
    m_Frame.ResetNewObjectPlaces();
    // The recorded steps belong to the show that is about to be cleared.
    if (g_UndoController)
        g_UndoController->Clear();
    // Communication stays paused while the pool is cleared and filled. Both branches below end the
    // pause themselves, so a return added in between has to do so too.
    m_Frame.SetCommunicationPaused(true);
    m_Frame.m_LastShowPending = false;

    if (name.empty())
    {
        luObjectWithPropertiesPool layouts;
        g_Pool->QueryInto(&layouts, "GenericDescription==Layout");
        // The question is asked only when there are layouts to keep; otherwise keep is false
        // without a message.
        const bool keep =
            !layouts.IsEmpty() && luPrompt::Get().ShowMessage(&m_Frame, _("Keep Layouts?"), _("Layouts"),
                                                              wxYES_NO | wxICON_QUESTION) == wxID_YES;
        if (keep)
        {
            // The layouts leave the pool before ClearAll and return after it, which is how they
            // survive. In between, the temporary pool holds the pointers to them.
            for (luObjectWithProperties* layout : layouts)
                g_Pool->Remove(layout, false, true, false);
        }
        m_Frame.ClearAll();
        if (keep)
        {
            for (luObjectWithProperties* layout : layouts)
                g_Pool->Add(layout, true);
        }
        else
            m_Frame.LoadLayout(0);
        // Without a current file the next save asks for a name.
        m_Frame.m_CurrentFile.clear();
        m_Frame.m_ReadOnlyShow = false;
        m_Frame.UpdateTitle();
        m_Frame.SetCommunicationPaused(false);
        return true;
    }

    m_Frame.m_ReadOnlyShow = poShowFile::IsReadOnly(document);
    if (m_Frame.m_ReadOnlyShow)
        luPrompt::Get().ShowMessage(&m_Frame, _("This is a read only file. Nodes can't be programmed."),
                                    _("Message"), wxOK);
    m_Frame.m_CurrentFile = path;
    // The default arrangement's views are made while the old show is still
    // there: they keep naming its universes through the clear and find the
    // file's ones when it is read. A file with an arrangement of its own
    // replaces every view: the old show's views go before the clear, so
    // that they follow neither the clear nor the reading, and no view is
    // made only to be thrown away when the arrangement is read. Otherwise
    // the standard arrangement is made after the clear, so that its lists
    // do not fill from objects about to go.
    const bool keepArrangement = g_UseDefaultLayout && !g_DefaultLayoutLocation.empty();
    // The user's default arrangement goes before the file's own. When it is in use, this is false
    // even for a file that holds an arrangement, and the reader below skips that section as well.
    const bool ownArrangement =
        !keepArrangement && poLayoutArrangement::HoldsApplicableLayout(document.GetRoot());
    if (keepArrangement)
        m_Frame.LoadLayout(0);
    else if (ownArrangement)
        poLayoutArrangement::DropTabPanels(m_Frame.m_AuiManager);
    m_Frame.ClearAll();
    if (!keepArrangement && !ownArrangement)
        m_Frame.LoadLayout(0);
    // Stays null while the frame is not visible, so a show loaded before that gets no progress
    // window; the uses below test for it.
    std::unique_ptr<poLoadingShowDialog> progress;
    if (m_Frame.IsShown())
    {
        progress.reset(new poLoadingShowDialog(&m_Frame, m_Frame.m_CurrentFile, _("Loading, Please wait..")));
        progress->Show();
        progress->Raise();
    }
    // Has to be paired with EndUpdate, so no return may come between the two.
    g_Pool->BeginUpdate();
    // ReadSections takes two functions: the first gives the reader for a section's name, the
    // second reports the section's progress.
    poShowFile::ReadSections(
        document.GetRoot(),
        [this, keepArrangement](const wxString& section) -> poShowFile::SectionReader
        {
            // This section is handled here because it needs the frame. With the default
            // arrangement it still gets a reader, but one that does nothing.
            if (section == "CurrentLayout")
                return [this, keepArrangement](wxXmlNode* element)
                {
                    if (!keepArrangement)
                        m_Frame.m_LayoutCommands->ApplyCurrentLayout(element);
                };
            return poShowFile::FindReader(section);
        },
        [&progress](const wxString& name)
        {
            // An unknown section, or one without a loading message, leaves the progress display
            // where it was.
            const poShowFile::Section* section = poShowFile::FindSection(name);
            if (progress && section && section->m_LoadingMessage)
                progress->SetProgress(section->m_LoadingPercentage, wxGetTranslation(section->m_LoadingMessage));
        });
    g_Pool->EndUpdate();
    m_Frame.UpdateTitle();
    if (progress)
    {
        progress->SetProgress(100, _("Loading Done"));
        progress->Hide();
    }
    m_Frame.SetCommunicationPaused(false);
    return true;
}

void poFileCommands::OnNew(wxCommandEvent&)
{
    // The timer rests through the question and the clearing of the show. After a cancel the old
    // show stays and the timer simply starts again.
    m_Frame.m_Timer.Stop();
    if (AskSaveChanges(_("New File")))
        OpenFile(wxEmptyString);
    RestartTimer();
}

void poFileCommands::OnOpen(wxCommandEvent&)
{
    m_Frame.m_Timer.Stop();
    if (!AskSaveChanges(_("Open File")))
    {
        RestartTimer();
        return;
    }
    const wxString path = luPrompt::Get().SelectFile(
        &m_Frame, _("Open file"), GetShowFolder(), wxFileName(m_Frame.m_CurrentFile).GetFullName(),
        "Varnholt Quillon Net settings(*.pqm)|*.pqm|Published ZIP files (*.zip)|*.zip",
        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Restarted before the file is opened: OpenFile pauses communication by itself, and a
    // cancelled dialog needs the timer back as well.
    RestartTimer();
    // The current file is added, not the chosen path, so that a zip file enters the history as the
    // show unpacked from it.
    if (!path.empty() && OpenFile(path) && !m_Frame.m_CurrentFile.empty())
        AddToHistory(m_Frame.m_CurrentFile);
}

void poFileCommands::OnOpenRecent(wxCommandEvent& event)
{
    // The ids run on from the first one, so the third entry has the first id plus 2 and gives
    // index 2.
    const size_t index = static_cast<size_t>(event.GetId() - poID_RECENT_FILE_FIRST);
    m_Frame.m_Timer.Stop();
    if (!AskSaveChanges(_("Open File")))
    {
        RestartTimer();
        return;
    }
    RestartTimer();
    // The id range is fixed while the list may be shorter, so the index is checked before it is
    // used.
    if (index >= m_Frame.m_FileHistory.GetCount())
        return;
    const wxString path = m_Frame.m_FileHistory.GetHistoryFile(index);
    // A file that is gone was named in the message; it leaves the list.
    if (!OpenFile(path) && !wxFileName::Exists(path))
    {
        // Only a file that no longer exists gets here; one that is there but could not be read
        // keeps its entry.
        m_Frame.m_FileHistory.RemoveFileFromHistory(index);
        UpdateRecentMenu();
    }
}

void poFileCommands::SavePartialFile()
{
    if (!g_Pool)
        return;
    luObjectWithPropertiesPool selected;
    g_Pool->QuerySelectedInto(&selected, wxEmptyString);
    luObjectWithPropertiesPool nodes;
    // The selection may hold objects of other kinds; only the nodes go into the file.
    for (luObjectWithProperties* object : selected)
    {
        if (dynamic_cast<poVRKNode*>(object))
            nodes.Append(object);
    }
    const wxString path = AskSavePath(_("Save file as"), "NodeConfig.pqm");
    if (path.empty())
        return;
    wxXmlDocument document;
    poShowFile::BuildPartial(&document, &nodes);
    // The current file, the title and the history are left alone, as a partial file does not
    // become the open show.
    luSavePath::Write(ShowSaveRequest(_("Save file as"), wxEmptyString), path,
                      [&document](const wxString& to) { return poShowFile::Save(document, to); });
}

// Turns each way in which loading can fail into a message of its own, so the callers only have to
// stop on false. The parser's reason is added only when the file could not be read.
bool poFileCommands::LoadShowDocument(const wxString& path, wxXmlDocument* document)
{
    wxString parseError;
    switch (poShowFile::Load(path, true, document, &parseError))
    {
    case poShowFile::LOAD_OK:
        return true;
    case poShowFile::WRONG_VERSION:
        luPrompt::Get().ShowMessage(
            &m_Frame, _("Wrong file version. Only Poltra Version 4 files can be opened"), _("Error"), wxOK);
        return false;
    case poShowFile::CANNOT_READ:
        luPrompt::Get().ShowMessage(&m_Frame,
                                    wxString::Format(_("%s cannot be opened.\n%s"), path, parseError),
                                    _("Error"), wxOK | wxICON_ERROR);
        return false;
    case poShowFile::NOT_A_SHOW:
        luPrompt::Get().ShowMessage(&m_Frame, wxString::Format(_("%s is not a Poltra show file."), path),
                                    _("Error"), wxOK | wxICON_ERROR);
        return false;
    }
    // Reached only with a result that no case names; it counts as a failure.
    return false;
}

bool poFileCommands::ReadPartialFile(const wxString& path)
{
    wxXmlDocument document;
    if (!LoadShowDocument(path, &document))
        return false;
    // For any other section the null reader means that it is skipped, so even a complete show file
    // would add only its network items here. The pool is not cleared first.
    poShowFile::ReadSections(document.GetRoot(),
                             [](const wxString& section) -> poShowFile::SectionReader
                             {
                                 if (section != "NetworkItems")
                                     return nullptr;
                                 return [](wxXmlNode* element) { LoadNetworkItemsFromXml(element, true); };
                             });
    return true;
}

// With a name the file is read without any question. With an empty name, as from the menu, the
// user is asked to save, to choose a file and to confirm, and a refusal at any of these steps
// returns false with nothing read.
bool poFileCommands::LoadPartialFile(const wxString& name)
{
    if (!name.empty())
        return ReadPartialFile(name);
    if (!AskSaveChanges(_("Load Partial File")))
        return false;
    const wxString path = luPrompt::Get().SelectFile(&m_Frame, _("Open file"), GetShowFolder(), wxEmptyString,
                                                     kShowWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return false;
    // Asked last, when the file is already chosen; any answer but OK stops the load.
    if (luPrompt::Get().ShowMessage(
            &m_Frame,
            _("Are you sure you want to load this partial file? Nodes in this file will "
              "be re-programmed automatically!"),
            _("Load Partial File"), wxOK | wxCANCEL | wxICON_QUESTION) != wxID_OK)
        return false;
    return ReadPartialFile(path);
}

void poFileCommands::OnPartiallySave(wxCommandEvent&)
{
    SavePartialFile();
}

void poFileCommands::OnPartiallyLoad(wxCommandEvent&)
{
    LoadPartialFile(wxEmptyString);
}

void poFileCommands::OnImportShowFile(wxCommandEvent&)
{
    poSelectSectionsDialog* choice = new poSelectSectionsDialog(&m_Frame);
    const int answer = luPrompt::Get().ShowModal(choice);
    // Copied before Destroy, since the choice lives in the dialog.
    const std::vector<wxString> chosen = choice->GetChosenSections();
    choice->Destroy();
    if (answer != wxID_OK)
        return;
    const wxString path =
        luPrompt::Get().SelectFile(&m_Frame, _("Open import file"), GetShowFolder(), wxEmptyString,
                                   "Poltra v4 settings(*.pqm)|*.pqm", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty() || !wxFileName::FileExists(path))
        return;
    wxXmlDocument document;
    if (poShowFile::Load(path, false, &document) != poShowFile::LOAD_OK || !g_Pool)
        return;
    // No clear comes before this: the imported objects join those of the open show, and the
    // current file and the title stay.
    g_Pool->BeginUpdate();
    poShowFile::ReadSections(document.GetRoot(),
                             [&chosen](const wxString& section) -> poShowFile::SectionReader
                             {
                                 // A section that was not chosen gets no reader and is skipped.
                                 // With only the fixtures ticked, for example, the groups of the
                                 // file stay out.
                                 if (std::find(chosen.begin(), chosen.end(), section) == chosen.end())
                                     return nullptr;
                                 return poShowFile::FindReader(section);
                             });
    g_Pool->EndUpdate();
}

void poFileCommands::OnPublishZip(wxCommandEvent&)
{
    poShowArchive::Sources sources;
    sources.m_LibraryFolder = GetLibraryFolder(g_FixtureLibraryLocation);
    // The archive holds the show as last saved.
    sources.m_ShowFile = m_Frame.m_CurrentFile;
    // A show that was never saved, or whose file has gone, has nothing to publish.
    if (sources.m_ShowFile.empty() || !wxFileName::FileExists(sources.m_ShowFile))
        return;
    const wxString showName = wxFileName(sources.m_ShowFile).GetName();
    luTrace("%s\n", static_cast<const char*>(showName.utf8_str()));
    wxString archive = luPrompt::Get().SelectFile(
        nullptr, _("Select name and location to save the published files"), "", showName, "*.zip", wxFD_SAVE);
    if (archive.empty())
        return;
    // Compared in lower case, so "Gig.ZIP" stays as it is while "Gig" becomes "Gig.zip".
    if (!archive.Lower().EndsWith(".zip"))
        archive += ".zip";
    // Asked here and not by the file dialog, which would check the name before ".zip" was added to
    // it.
    if (wxFileName::Exists(archive) &&
        luPrompt::Get().ShowMessage(&m_Frame,
                                    wxString::Format(_("The file '%s' already exists. Replace it?"), archive),
                                    _("Publish"), wxYES_NO | wxICON_QUESTION) != wxID_YES)
        return;
    // Empty when no custom library is set.
    sources.m_CustomLibraryFolder = GetLibraryFolder(g_CustomFixtureLibraryLocation);
    wxString error;
    if (poShowArchive::Publish(archive, sources, wxDateTime::Now(), &error))
        luPrompt::Get().ShowMessage(&m_Frame, wxString::Format(_("Published to '%s'."), archive),
                                    _("Publish"), wxOK | wxICON_INFORMATION);
    else
        luPrompt::Get().ShowMessage(&m_Frame, error, _("Publish"), wxOK | wxICON_ERROR);
}

// Unpacks the archive, points the fixture library to what came with it and returns the path of the
// show. An empty result means failure, already reported, and makes OpenFile stop. A library that
// the archive does not hold is replaced by the one from the current settings.
wxString poFileCommands::OpenZipAndSetPaths(const wxString& archivePath)
{
    const poShowArchive::Unpacked unpacked =
        poShowArchive::Unpack(archivePath, poShowArchive::GetUnpackFolder(archivePath));
    // Refused entries are reported whether or not the unpacking succeeded, so a usable archive can
    // still bring up this warning.
    if (!unpacked.m_Refused.empty())
    {
        // A crafted archive may name thousands; the first few tell enough.
        constexpr size_t kShown = 10;
        wxString names;
        for (size_t i = 0; i < unpacked.m_Refused.size() && i < kShown; ++i)
            names += "\n" + unpacked.m_Refused[i];
        // With 13 refused entries, ten are listed and the last line says 3 more; with exactly ten
        // there is no such line.
        if (unpacked.m_Refused.size() > kShown)
            names += wxString::Format(_("\n... and %zu more"), unpacked.m_Refused.size() - kShown);
        luPrompt::Get().ShowMessage(&m_Frame, _("These entries of the zip file were not unpacked:") + names,
                                    _("Error"), wxOK | wxICON_WARNING);
    }
    if (!unpacked.m_Ok)
    {
        luPrompt::Get().ShowMessage(&m_Frame, unpacked.m_Error, _("Error"), wxOK | wxICON_ERROR);
        return wxString();
    }
    if (!unpacked.m_LibraryPath.empty())
        luTrace("%s\n", static_cast<const char*>(unpacked.m_LibraryPath.utf8_str()));
    // The show is read with the unpacked libraries.
    poFixtureLibrary::UsePaths(unpacked.m_LibraryPath.empty() ? g_FixtureLibraryLocation : unpacked.m_LibraryPath,
                               unpacked.m_CustomLibraryPath.empty() ? g_CustomFixtureLibraryLocation
                                                                    : unpacked.m_CustomLibraryPath);
    return unpacked.m_ShowFile;
}
