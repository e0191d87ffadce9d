/*
 * A wizard page that narrows a list of items by the words typed in a search field. Typing starts a
 * timer, and when it fires the list is rebuilt with the matching items, while m_Rows records which
 * item stands behind each visible row. Selecting a row copies the original item, not its display
 * text, to the string the caller passed in. That string may be null; otherwise it has to outlive
 * the page's use of it.
 */
#include "common/ImportFile/poWizardPageSearchFixture.h"

#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

poWizardPageSearchFixture::poWizardPageSearchFixture(luWizard* wizard, int id, luWizardPage* previous,
                                                     wxString* value, const wxString& label,
                                                     const wxArrayString& items, const wxString& title)
    : luWizardPage(wizard, id, previous, title), m_Value(value), m_Items(items), m_Timer(this)
{
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, label), 0, wxTOP, 7);
    m_Search = new wxTextCtrl(this, SearchId, wxEmptyString, wxDefaultPosition, wxSize(250, -1));
    column->Add(m_Search, 0, wxEXPAND | wxALL, 5);
    column->Add(new wxStaticText(this, wxID_ANY, _("Available Fixtures")), 0, wxTOP, 7);
    m_List = new wxListBox(this, ListId, wxDefaultPosition, wxSize(350, 250), 0, nullptr, wxLB_SINGLE);
    column->Add(m_List, 1, wxEXPAND | wxALL, 5);

    PlaceColumn(column);
    ApplyFilter();

    Bind(wxEVT_TEXT, &poWizardPageSearchFixture::OnSearchText, this, SearchId);
    Bind(wxEVT_LISTBOX, &poWizardPageSearchFixture::OnListSelect, this, ListId);
    Bind(wxEVT_TIMER, &poWizardPageSearchFixture::OnTimer, this, m_Timer.GetId());
}

poWizardPageSearchFixture::~poWizardPageSearchFixture()
{
    m_Timer.Stop();
}

wxString poWizardPageSearchFixture::ShownText(const wxString& item)
{
    wxString shown = item;
    shown.Replace("~~~", " ");
    return shown;
}

// Each word must occur somewhere in the text, in any order and also inside a word: "wide sp"
// matches "A Spot Wide". A blank search yields no words and so matches everything.
bool poWizardPageSearchFixture::Matches(const wxString& shown, const wxString& search)
{
    const wxString lower = shown.Lower();
    wxStringTokenizer words(search.Lower(), " \t", wxTOKEN_STRTOK);
    while (words.HasMoreTokens())
    {
        if (lower.Find(words.GetNextToken()) == wxNOT_FOUND)
            return false;
    }
    return true;
}

wxString poWizardPageSearchFixture::GetRowItem(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size())
        return wxString();
    return m_Items[m_Rows[static_cast<size_t>(row)]];
}

void poWizardPageSearchFixture::ApplyFilter()
{
    m_Timer.Stop();
    const wxString search = m_Search->GetValue();
    wxArrayString shown;
    m_Rows.clear();
    int chosenRow = wxNOT_FOUND;
    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        const wxString text = ShownText(m_Items[i]);
        if (!Matches(text, search))
            continue;
        // The size of m_Rows before the append is the row this item is about to get. If items 1
        // and 4 match, m_Rows is {1, 4} and item 4 is row 1. A chosen item that the filter hides
        // leaves the list without a selection, but *m_Value keeps it.
        if (m_Value && chosenRow == wxNOT_FOUND && m_Items[i] == *m_Value)
            chosenRow = static_cast<int>(m_Rows.size());
        m_Rows.push_back(i);
        shown.Add(text);
    }
    m_List->Freeze();
    m_List->Set(shown);
    if (chosenRow != wxNOT_FOUND)
        m_List->SetSelection(chosenRow);
    m_List->Thaw();
}

void poWizardPageSearchFixture::OnSearchText(wxCommandEvent&)
{
    // Starting a running timer restarts it, so quick typing leads to one rebuild after the last
    // change instead of one per key.
    m_Timer.StartOnce(FilterDelay);
}

void poWizardPageSearchFixture::OnTimer(wxTimerEvent&)
{
    ApplyFilter();
}

void poWizardPageSearchFixture::OnListSelect(wxCommandEvent&)
{
    const int row = m_List->GetSelection();
    if (row == wxNOT_FOUND || static_cast<size_t>(row) >= m_Rows.size())
        return;
    if (m_Value)
        *m_Value = m_Items[m_Rows[static_cast<size_t>(row)]];
    UpdateNextPage();
}
