#pragma once

#include <wx/bitmap.h>
#include <wx/wizard.h>

class luWizard;
class wxBoxSizer;
class wxKeyEvent;

// The base of every wizard page. It asks the wizard for its successor as
// soon as it is constructed, so building the first page builds the whole
// chain of pages as the current answers determine it; it gives Enter the
// meaning of Next, and rebuilds the pages after it when one of its values
// changes.
class luWizardPage : public wxWizardPage
{
public:
    luWizardPage(luWizard* wizard, int id, luWizardPage* previous, const wxString& title);
    ~luWizardPage() override;

    wxWizardPage* GetPrev() const override;
    wxWizardPage* GetNext() const override;
    // No bitmap of its own, so the wizard's bitmap shows.
    wxBitmap GetBitmap() const override;
    virtual void OnKeyDown(wxKeyEvent& event);

    // Called by a page when one of its values changed: drops the pages
    // after the successor and asks the wizard for the successor again.
    void UpdateNextPage();

    int GetPageId() const { return m_Id; }
    luWizardPage* GetPrevPage() const { return m_Prev; }
    luWizardPage* GetNextPage() const { return m_Next; }
    luWizard* GetWizard() const { return m_Wizard; }

protected:
    // Appends the title row at the bottom of a page type's column and makes
    // the column the page's sizer.
    void PlaceColumn(wxBoxSizer* column);

    int m_Id;
    luWizardPage* m_Prev;
    luWizardPage* m_Next = nullptr;
    // The row that holds the title text.
    wxBoxSizer* m_Sizer = nullptr;

private:
    // True when the page is the wizard's current page or lies before it on
    // the chain of previous pages: such a page must stay alive.
    bool IsShownOrBehindShown() const;

    luWizard* m_Wizard;
    bool m_SizerPlaced = false;

    wxDECLARE_EVENT_TABLE();
};
