/*
 * Connects fixture, group and library code to the windows that serve it, by filling static
 * function slots. Some slots get the helpers here, others get lambdas that hold the main frame's
 * raw pointer and ask it at each call, so they see its current file and settings. Removal has to
 * come before the frame is destroyed, or a filled slot would call into a dead frame.
 */
#include "common/PoltraMainFrame/poShowWindowHooks.h"
#include "common/Dialogs/Pickers/poImportPickDialogs.h"

#include "Library/Dialogs/luPrompt.h"
#include "common/Dialogs/poStringDialog.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraMainFrame/poMainFrame.h"
#include "common/PoltraMainFrame/poSettingsDialog.h"
#include "common/PoltraObjects/Drawing/poDrawObjectImage.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Show/poFixtureCommands.h"
#include "common/PoltraObjects/Show/poShowHooks.h"
#include "common/Wizards/poFixtureWizard.h"
#include "common/Wizards/poSceneWizard.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <memory>

namespace
{
// The name is both input and output: it fills the field at first and is overwritten only on OK, so
// a cancel leaves the caller's text as it was.
bool AskName(wxWindow* parent, const wxString& title, wxString* name)
{
    std::unique_ptr<poStringDialog, void (*)(poStringDialog*)> dialog(
        new poStringDialog(parent, wxID_ANY, title, _("Name"), *name),
        [](poStringDialog* d) { d->Destroy(); });
    if (luPrompt::Get().ShowModal(dialog.get()) != wxID_OK)
        return false;
    *name = dialog->GetValue();
    return true;
}

void ReplaceFixtures(poFixture* fixture, wxWindow* parent)
{
    poFixtureWizard* wizard = new poFixtureWizard(parent, true);
    if (const poLibFixture* lib = fixture->GetLibFixture())
        wizard->SetTitle("Replace " + lib->m_Manufacturer + " " + lib->m_Fixture + " " + lib->m_Mode);
    const bool ok = wizard->Run() && wizard->GetReturnCode() == wxID_OK;
    poFixture* replacement = wizard->GetFixture();
    if (ok && replacement)
    {
        // Until the template's mode is known the wizard may still point
        // at one it showed.
        poFixtureCommands::ReplaceSelected(fixture, wizard->GetChosenLibFixture() ? replacement : nullptr,
                                           g_Pool, parent);
    }
    // The template is deleted here after a cancel as well as after a replacement, so
    // ReplaceSelected must not keep the pointer. Deleting null does nothing.
    delete replacement;
    wizard->Destroy();
}
} // namespace

void poShowWindowHooks::Install(poMainFrame* frame)
{
    poShowHooks::s_AskName = AskName;
    poShowHooks::s_ReplaceFixtures = ReplaceFixtures;
    poShowHooks::s_CaptureSceneOfSelection = [](wxWindow* parent)
    { poSceneWizard::RunCapture(parent, SceneSelectSelected); };
    poImportPickDialogs::Install();
    // Clearing these two first means that an install without a frame leaves no lambda bound to an
    // earlier one.
    poFixtureLibrary::s_StorePaths = nullptr;
    poDrawObjectImage::s_ShowFolder = nullptr;
    if (frame)
        poDrawObjectImage::s_ShowFolder = [frame]()
        {
            const wxString file = frame->GetCurrentFile();
            // For the file /shows/a/b this gives /shows/a/, separator included; without a current
            // file it gives an empty string.
            return file.empty() ? wxString() : wxFileName(file).GetPathWithSep();
        };
    if (frame)
        poShowHooks::s_LoadPartialFile = [frame](const wxString& path) { return frame->LoadPartialFile(path); };
    if (frame)
        poFixtureLibrary::s_StorePaths = [frame]()
        {
            // The dialog is looked up at call time, and nothing is stored while the frame has
            // none.
            if (poSettingsDialog* settings = frame->GetSettingsDialog())
                settings->StorePaths();
        };
}

void poShowWindowHooks::Remove()
{
    poShowHooks::Reset();
    poFixtureLibrary::s_StorePaths = nullptr;
    poDrawObjectImage::s_ShowFolder = nullptr;
}
