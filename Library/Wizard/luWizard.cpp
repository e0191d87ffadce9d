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

void luWizard::FitCurrentPage()
{
    wxWizardPage* page = GetCurrentPage();
    if (!page || !page->GetSizer())
        return;
    // A page built after the wizard opened (the answers before it called
    // for it) was not measured with the others: the page area and the
    // wizard grow to hold it whole.
    const wxSize needed = page->GetSizer()->CalcMin();
    const wxSize area = page->GetSize();
    if (needed.x <= area.x && needed.y <= area.y)
        return;
    if (!GetPageAreaSizer()->GetItem(page))
        GetPageAreaSizer()->Add(page);
    wxSizer* sizer = GetSizer();
    if (!sizer)
        return;
    const wxSize least = sizer->ComputeFittingWindowSize(this);
    SetMinSize(least);
    wxSize size = GetSize();
    size.IncTo(least);
    SetSize(size);
    Layout();
}

void luWizard::OnPageChanged(wxWizardEvent& event)
{
    // Once the wizard has shown the page: a page put into the page area's
    // sizer counts as shown, and one not shown yet would then never be.
    CallAfter(&luWizard::FitCurrentPage);
    // Enter moves on from whatever page is shown.
    if (wxButton* next = dynamic_cast<wxButton*>(FindForwardButton()))
    {
        next->SetDefault();
        next->SetFocus();
    }
    event.Skip();
}
