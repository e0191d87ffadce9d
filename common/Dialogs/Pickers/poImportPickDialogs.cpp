/*
 * Lets an import ask the user for fixtures and universes through two modal dialogs, plugged into
 * poImportRun as callbacks by Install.
 */
#include "common/Dialogs/Pickers/poImportPickDialogs.h"

#include "Library/Dialogs/luPrompt.h"
#include "common/Dialogs/Pickers/poPickFixtures.h"
#include "common/Dialogs/Pickers/poPickUniverses.h"
#include "common/ImportFile/poImportRun.h"

namespace
{
bool ShowPickFixtures(wxWindow* parent, const wxArrayString& keys, wxArrayString& picks)
{
    poPickFixtures dialog(parent, "Pick Fixtures", keys, picks);
    // Any answer but OK returns false before the picks are assigned, which tells the caller that
    // nothing was chosen.
    if (luPrompt::Get().ShowModal(&dialog) != wxID_OK)
        return false;
    picks = dialog.GetPickedFixtures();
    return true;
}

bool ShowPickUniverses(wxWindow* parent, const wxArrayString& universes, wxArrayString& picks,
                       std::vector<poImportRun::UniverseChoice>& choices)
{
    poPickUniverses dialog(parent, "Pick Universes", universes, picks);
    if (luPrompt::Get().ShowModal(&dialog) != wxID_OK)
        return false;
    // Picks and choices are both taken from the same accepted dialog, so they are replaced
    // together or not at all.
    picks = dialog.GetPickedUniverses();
    choices = dialog.GetPickedChoices();
    return true;
}
} // namespace

void poImportPickDialogs::Install()
{
    poImportRun::s_PickFixtures = ShowPickFixtures;
    poImportRun::s_PickUniverses = ShowPickUniverses;
}
