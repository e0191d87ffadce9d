#include "Library/Wizard/luWizardPage.h"

#include "Library/Wizard/luWizard.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

luWizardPage::luWizardPage(luWizard* wizard, int id, luWizardPage* previous, const wxString& title)
    : wxWizardPage(wizard), m_Id(id), m_Prev(previous), m_Wizard(wizard)
{
    if (m_Wizard)
        m_Next = m_Wizard->CreatePage(m_Id, this);

    m_Sizer = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* text =
        new wxStaticText(this, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    m_Sizer->Add(text, 0, wxTOP, 10);
}

luWizardPage::~luWizardPage()
{
    // A page that never placed its title row still owns it.
    if (!m_SizerPlaced)
        delete m_Sizer;
}

wxWizardPage* luWizardPage::GetPrev() const
{
    return m_Prev;
}

wxWizardPage* luWizardPage::GetNext() const
{
    return m_Next;
}

wxBitmap luWizardPage::GetBitmap() const
{
    return wxBitmap();
}

void luWizardPage::PlaceColumn(wxBoxSizer* column)
{
    column->Add(m_Sizer, 0, wxALL, 5);
    m_SizerPlaced = true;
    SetSizer(column);
}

void luWizardPage::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_RETURN)
    {
        event.Skip();
        return;
    }
    wxWindow* next = m_Wizard ? m_Wizard->FindForwardButton() : nullptr;
    if (!next)
        return;
    // Reaches the wizard as a press of its Next button.
    wxCommandEvent press(wxEVT_BUTTON, wxID_FORWARD);
    press.SetEventObject(next);
    GetEventHandler()->ProcessEvent(press);
}

bool luWizardPage::IsShownOrBehindShown() const
{
    if (!m_Wizard)
        return false;
    for (const wxWizardPage* page = m_Wizard->GetCurrentPage(); page; page = page->GetPrev())
    {
        if (page == this)
            return true;
    }
    return false;
}

void luWizardPage::UpdateNextPage()
{
    if (!m_Wizard)
        return;
    if (m_Next)
    {
        // Cut the successor's chain link by link. Normally none of these
        // pages is on screen; should one be (or lie behind the one on
        // screen), it is only unlinked, so the wizard never shows a deleted
        // page and Back never leads to one.
        luWizardPage* page = m_Next->m_Next;
        m_Next->m_Next = nullptr;
        while (page)
        {
            luWizardPage* following = page->m_Next;
            page->m_Next = nullptr;
            if (!page->IsShownOrBehindShown())
                page->Destroy();
            page = following;
        }
    }
    // A successor that is replaced is kept: it may be the page on screen.
    // It stays a hidden child of the wizard until the wizard is destroyed.
    // When the new answers leave no further step, this page becomes the
    // last one rather than keeping a successor the answers no longer call for.
    luWizardPage* page = m_Wizard->CreatePage(m_Id, this);
    if (page != m_Next)
        m_Next = page;
    m_Wizard->RefreshForwardButton();
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(luWizardPage, wxWizardPage)
    EVT_KEY_DOWN(luWizardPage::OnKeyDown)
wxEND_EVENT_TABLE()
