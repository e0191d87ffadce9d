#pragma once

#include <wx/bitmap.h>
#include <wx/wizard.h>

class luWizardPage;

// A wizard whose pages are not laid out in advance: each concrete wizard
// answers, through CreatePage, which page follows the page with a given id,
// given the pages before it. A page asks for its successor when it is built
// and again whenever one of its values changes, so later pages follow the
// earlier answers.
class luWizard : public wxWizard
{
public:
    // The id that stands for the position before the first page; a wizard
    // numbers its pages from FirstPageId upwards.
    static constexpr int StartId = 6000;
    static constexpr int FirstPageId = 6001;

    luWizard(wxWindow* parent, const wxString& title, const wxBitmap& bitmap = wxNullBitmap);

    // Creates the page that follows the page with id afterId (the first
    // page for StartId), with previous as the page before it; null when
    // afterId is the last step.
    virtual luWizardPage* CreatePage(int afterId, luWizardPage* previous) = 0;

    // Runs the wizard modally from its first page. False, with nothing
    // shown, when there is no first page. Whether the user finished is read
    // from the return code afterwards (wxID_OK after Finish).
    bool Run();

    // The Next (or Finish) button of this wizard, or null.
    wxWindow* FindForwardButton() const;
    // Sets the forward button's text to Next or Finish, as the current
    // page now has a successor or not.
    void RefreshForwardButton();

protected:
    void OnPageChanged(wxWizardEvent& event);
    // Grows the page area and the wizard when the page shown needs more
    // room than the pages measured before it.
    void FitCurrentPage();
};
