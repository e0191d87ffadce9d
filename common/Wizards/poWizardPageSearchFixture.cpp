#include "common/Wizards/poWizardPageSearchFixture.h"

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/stattext.h>

// clang-format off
wxBEGIN_EVENT_TABLE(poWizardPageSearchFixture, luWizardPage)
    EVT_TIMER(wxID_ANY, poWizardPageSearchFixture::OnTimer)
    EVT_TEXT(wxID_ANY, poWizardPageSearchFixture::OnSearchChanged)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, poWizardPageSearchFixture::OnItemSelected)
    EVT_CHAR(poWizardPageSearchFixture::OnChar)
wxEND_EVENT_TABLE()
// clang-format on

poWizardPageSearchFixture::poWizardPageSearchFixture(luWizard* wizard, int id, luWizardPage* previous,
                                                     wxString* selection, const wxString& caption,
                                                     const wxArrayString& names, const wxString& title)
    : luWizardPage(wizard, id, previous, title), m_Selection(selection), m_Names(names), m_Timer(this)
{
    CreateControls(caption);
}

poWizardPageSearchFixture::~poWizardPageSearchFixture()
{
    m_Timer.Stop();
}

void poWizardPageSearchFixture::CreateControls(const wxString& caption)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    // The caption tells the user what the field is for; the page works the
    // same without it.
    if (!caption.empty())
        column->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_Search = new wxSearchCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(250, -1),
                                wxTE_PROCESS_ENTER, wxDefaultValidator, "searchCtrl");
    column->Add(m_Search, 0, wxEXPAND | wxALL, 5);
    m_List = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(250, 200),
                            wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL, wxDefaultValidator, "listCtrl");
    m_List->AppendColumn(_("Available Fixtures"), wxLIST_FORMAT_LEFT, 500);
    column->Add(m_List, 1, wxEXPAND | wxALL, 5);
    // Characters typed while the list has the focus reach the list, not the
    // page; they belong in the search field all the same.
    m_List->Bind(wxEVT_CHAR, &poWizardPageSearchFixture::OnListChar, this);

    RefreshList();
    PlaceColumn(column);
}

wxString poWizardPageSearchFixture::DisplayText(const wxString& name)
{
    wxString display = name;
    display.Replace("~~~", " ");
    return display;
}

bool poWizardPageSearchFixture::Matches(const wxString& display, const wxString& search)
{
    return search.empty() || display.Lower().Find(search.Lower()) != wxNOT_FOUND;
}

wxString poWizardPageSearchFixture::GetRowName(long row) const
{
    if (row < 0 || row >= m_List->GetItemCount())
        return wxString();
    const wxUIntPtr index = m_List->GetItemData(row);
    return index < m_Names.size() ? m_Names[index] : wxString();
}

void poWizardPageSearchFixture::SelectRow(long row)
{
    if (row < 0 || row >= m_List->GetItemCount())
        return;
    m_List->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_List->EnsureVisible(row);
}

void poWizardPageSearchFixture::RefreshList()
{
    m_Timer.Stop();
    const wxString search = m_Search->GetValue();
    m_List->Freeze();
    m_List->DeleteAllItems();
    for (size_t i = 0; i < m_Names.size(); ++i)
    {
        const wxString display = DisplayText(m_Names[i]);
        if (!Matches(display, search))
            continue;
        const long row = m_List->InsertItem(m_List->GetItemCount(), display);
        m_List->SetItemData(row, static_cast<wxUIntPtr>(i));
    }
    m_List->Thaw();
    SelectRow(0);
}

void poWizardPageSearchFixture::OnSearchChanged(wxCommandEvent& event)
{
    if (event.GetEventObject() != m_Search)
    {
        event.Skip();
        return;
    }
    m_Timer.StartOnce(FilterDelay);
}

void poWizardPageSearchFixture::OnTimer(wxTimerEvent&)
{
    RefreshList();
}

void poWizardPageSearchFixture::OnItemSelected(wxListEvent& event)
{
    if (event.GetEventObject() != m_List)
    {
        event.Skip();
        return;
    }
    const wxString name = GetRowName(event.GetIndex());
    if (name.empty())
        return;
    if (m_Selection)
        *m_Selection = name;
    UpdateNextPage();
}

bool poWizardPageSearchFixture::TakeTypedCharacter(const wxKeyEvent& event)
{
    if (m_Search->HasFocus() || event.HasModifiers())
        return false;
    wxChar typed = event.GetUnicodeKey();
    // A key event made by a program may carry only the key code.
    if (typed == WXK_NONE && event.GetKeyCode() >= WXK_SPACE && event.GetKeyCode() < WXK_DELETE)
        typed = static_cast<wxChar>(event.GetKeyCode());
    // Navigation keys, Tab, Enter, Backspace and Delete keep their meaning.
    if (typed == WXK_NONE || typed < WXK_SPACE || typed == WXK_DELETE)
        return false;
    // The text already there was typed first, so the new character follows it.
    m_Search->AppendText(wxString(typed));
    // The focus first: the field selects its whole text when it takes the
    // focus, and the next key would replace all of it. Then the caret goes
    // after the character, nothing selected.
    m_Search->SetFocus();
    m_Search->SetInsertionPointEnd();
    m_Search->SelectNone();
    return true;
}

void poWizardPageSearchFixture::OnChar(wxKeyEvent& event)
{
    TakeTypedCharacter(event);
    event.Skip();
}

void poWizardPageSearchFixture::OnListChar(wxKeyEvent& event)
{
    // The list would otherwise jump to a row starting with the character.
    if (!TakeTypedCharacter(event))
        event.Skip();
}
