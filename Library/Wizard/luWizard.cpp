#include "Library/Wizard/luWizard.h"

#include "Library/Wizard/luWizardPage.h"

#include <wx/button.h>
#include <wx/sizer.h>

luWizard::luWizard(wxWindow* parent, const wxString& title, const wxBitmap& bitmap)
    : wxWizard(parent, wxID_ANY, title, bitmap, wxDefaultPosition, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    Bind(wxEVT_WIZARD_PAGE_CHANGED, &luWizard::OnPageChanged, this);
}

bool luWizard::Run()
{
    luWizardPage* first = CreatePage(StartId, nullptr);
    if (!first)
        return false;
    // The page area then grows to the largest page of the chain built so far.
    GetPageAreaSizer()->Add(first);
    RunWizard(first);
    return true;
}

wxWindow* luWizard::FindForwardButton() const
{
    // Looked up inside this wizard only, so that another open wizard's
    // button is never taken for ours.
    return FindWindow(wxID_FORWARD);
}

void luWizard::RefreshForwardButton()
{
    if (!m_page || !m_btnNext)
        return;
    const wxString label = HasNextPage(m_page) ? m_nextLabel : m_finishLabel;
    if (!label.empty() && label != m_btnNext->GetLabel())
        m_btnNext->SetLabel(label);
}

void luWizard::OnPageChanged(wxWizardEvent& event)
{
    // Enter moves on from whatever page is shown.
    if (wxButton* next = dynamic_cast<wxButton*>(FindForwardButton()))
    {
        next->SetDefault();
        next->SetFocus();
    }
    event.Skip();
}
