/*
 * Runs a filter field with inline completion and a drop-down of earlier filters. Typing restarts a
 * timer; when it fires, Apply separates the typed text from the shown completion, works out a new
 * completion and notifies the owner window. The notice carries no filter: GetFilteredList or
 * FilterInto builds the query from the field at the moment of the call. m_TypedLength marks where
 * typed text ends and m_Suggestion holds the coloured rest, so both must match the field before a
 * notice goes out. Keys, history choices and the refresh button enter the same path, some without
 * waiting for the timer.
 */
#include "Library/Controls/luFilterComboCtrl.h"

#include "Library/Controls/wxListViewComboPopup.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPoolQuery.h"
#include "Platform/luTextScrolling.h"

#include <wx/button.h>
#include <wx/combo.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <vector>

// The event object is this panel or its inner text field, depending on what triggered the notice,
// so a handler cannot assume the panel's class.
wxDEFINE_EVENT(luEVT_FILTER_APPLY, wxCommandEvent);
wxDEFINE_EVENT(luEVT_FILTER_OPEN_NEW, wxCommandEvent);

namespace
{
// The typed text in black, a completion in red on yellow.
wxTextAttr TypedStyle()
{
    return wxTextAttr(*wxBLACK);
}

wxTextAttr SuggestionStyle()
{
    return wxTextAttr(*wxRED, *wxYELLOW);
}

bool IsEnter(int key)
{
    return key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
}
} // namespace

luFilterComboCtrl::luFilterComboCtrl(wxWindow* parent, wxWindowID id, const luObjectWithPropertiesPool* objects,
                                     const wxString& baseFilter, bool autoComplete, bool withRefreshButton)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, "panel"),
      m_Owner(parent), m_BaseFilter(baseFilter), m_Query(new luPoolQuery(objects)),
      m_AutoComplete(autoComplete), m_Timer(this, luID_FILTER_TIMER)
{
    // Only hosts the history drop-down; it is never shown itself.
    m_Combo = new wxComboCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER, wxDefaultValidator, "comboBox");
    m_Combo->Hide();

    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);

    // Multi-line, so that Enter arrives as a line break in the text.
    m_Text = new wxTextCtrl(this, luID_FILTER_TEXT, wxEmptyString, wxDefaultPosition, wxSize(-1, 22),
                            wxTE_RICH | wxTE_MULTILINE | wxTE_DONTWRAP, wxDefaultValidator, "text");
    luTextScrolling::ScrollWithoutBars(m_Text);
    // As narrow as its label lets the toolkit draw it: a fixed 28 px is
    // less than GTK's button needs, which then draws no label and warns.
    m_HistoryButton =
        new wxButton(this, luID_FILTER_HISTORY, "v", wxDefaultPosition, wxSize(-1, 22), wxBU_EXACTFIT);
    if (withRefreshButton)
    {
        m_RefreshButton =
            new wxButton(this, luID_FILTER_REFRESH, _("Refresh"), wxDefaultPosition, wxSize(-1, 22));
        m_RefreshButton->SetToolTip(_("Reapply the filter"));
    }

    m_Popup = new wxListViewComboPopup;
    // The combo takes ownership of the popup and creates its window here, so the column can only
    // be added afterwards.
    m_Combo->SetPopupControl(m_Popup);
    m_Popup->SetOwner(GetEventHandler());
    m_Popup->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT);

    row->Add(m_Text, 1, wxEXPAND, 0);
    row->Add(m_HistoryButton, 0, wxLEFT, 3);
    if (m_RefreshButton)
        row->Add(m_RefreshButton, 0, wxLEFT, 3);
    // Proportion 0 keeps the row at its natural height when the panel grows taller; wxEXPAND
    // stretches it across the width.
    column->Add(row, 0, wxEXPAND, 0);
    SetSizer(column);

    // Key events do not travel up to parent windows, so the panel's event table would not see
    // them; the handler is bound to the field itself.
    m_Text->Bind(wxEVT_KEY_DOWN, &luFilterComboCtrl::OnTextKeyDown, this);
}

luFilterComboCtrl::~luFilterComboCtrl()
{
    m_Timer.Stop();
    // The child windows outlive this body and are destroyed by the base class, so the field still
    // exists here and must stop calling a handler of an object that is going away.
    m_Text->Unbind(wxEVT_KEY_DOWN, &luFilterComboCtrl::OnTextKeyDown, this);
}

// Cuts the field at m_TypedLength, so a completion that is merely shown does not filter. With "na"
// typed, "me" suggested and a base filter "x", the result is "na,x". If either part is empty the
// other stands alone, without a comma.
wxString luFilterComboCtrl::GetQueryText() const
{
    wxString typed = m_Text->GetValue().Left(m_TypedLength);
    typed.Trim(true).Trim(false);
    if (!m_BaseFilter.empty() && !typed.empty())
        return typed + "," + m_BaseFilter;
    return m_BaseFilter + typed;
}

luObjectWithPropertiesPool* luFilterComboCtrl::GetFilteredList()
{
    m_Result = m_Query->GetResult(GetQueryText());
    if (m_SelectResults)
    {
        // Cleared before selecting: a selection notice may lead back here, and a flag still set
        // would select the results again from inside the loop.
        m_SelectResults = false;
        SelectResults(*m_Result);
    }
    return m_Result;
}

void luFilterComboCtrl::FilterInto(luObjectWithPropertiesPool* list)
{
    if (!list)
        return;
    m_Query->SelectInto(list, GetQueryText());
    if (m_SelectResults)
    {
        m_SelectResults = false;
        SelectResults(*list);
    }
}

void luFilterComboCtrl::SelectResults(const luObjectWithPropertiesPool& objects)
{
    // A copy: the selection notices may lead to new queries on the same list.
    const std::vector<luObjectWithProperties*> found = objects.GetVector();
    for (luObjectWithProperties* object : found)
        object->SetSelected(true, true, 0);
}

void luFilterComboCtrl::AddAlias(const wxString& alias, const wxString& propertyName)
{
    m_Query->AddAlias(alias, propertyName);
    // Kinds that share a label offer the word once.
    if (m_Completions.Index(alias) == wxNOT_FOUND)
        m_Completions.Add(alias);
}

void luFilterComboCtrl::RemoveAlias(const wxString& alias, const wxString& propertyName)
{
    // Only the query forgets the alias. The word stays in m_Completions, which does not record how
    // many aliases or history entries share it.
    m_Query->RemoveAlias(alias, propertyName);
}

const wxArrayString& luFilterComboCtrl::GetAliasLabels() const
{
    return m_Query->GetAliasLabels();
}

const wxArrayString& luFilterComboCtrl::GetAliasNames() const
{
    return m_Query->GetAliasNames();
}

bool luFilterComboCtrl::SetBackgroundColour(const wxColour& colour)
{
    const bool changed = wxPanel::SetBackgroundColour(colour);
    if (m_HistoryButton)
        m_HistoryButton->SetForegroundColour(colour);
    return changed;
}

// ProcessEvent runs the owner's handlers before it returns, and they may ask for the filtered list
// at once. Whatever the query depends on has to be set before this call.
void luFilterComboCtrl::SendApply(wxObject* source, int id)
{
    wxCommandEvent event(luEVT_FILTER_APPLY, id);
    event.SetEventObject(source);
    m_Owner->GetEventHandler()->ProcessEvent(event);
}

void luFilterComboCtrl::StartTimer()
{
    // Starting a running timer begins its delay anew, so a burst of typing leads to one Apply
    // after the last change. Apply stops the timer, which would otherwise keep firing.
    m_Timer.Start(ApplyDelay, wxTIMER_CONTINUOUS);
}

// Typing happens in front of the completion, so removing that ending leaves the typed text. With
// "na" typed and "me" suggested, an inserted "m" makes the field "namme", which gives "nam".
wxString luFilterComboCtrl::TypedPart() const
{
    const wxString text = m_Text->GetValue();
    if (!m_Suggestion.empty() && text.EndsWith(m_Suggestion))
        return text.Left(text.length() - m_Suggestion.length());
    return text;
}

void luFilterComboCtrl::OnText(wxCommandEvent&)
{
    // This runs inside the toolkit's insertion of the typed text, which
    // still holds positions in the text: a line end is taken out only once
    // the insertion is complete.
    const wxString text = m_Text->GetValue();
    if (!text.empty() && (text.Last() == '\n' || text.Last() == '\r'))
        CallAfter(&luFilterComboCtrl::EnterTypedText);
    StartTimer();
}

void luFilterComboCtrl::EnterTypedText()
{
    // The order matters for a text ending in "\r\n": the first pass removes the line feed, the
    // second the carriage return it uncovered. AddToHistory trims its entry, so the second pass
    // finds it already there.
    for (wxChar lineEnd : {wxChar('\n'), wxChar('\r')})
    {
        wxString text = m_Text->GetValue();
        if (text.empty() || text.Last() != lineEnd)
            continue;
        // Enter at the end: the filter is entered, not a line of it.
        text.RemoveLast();
        m_Text->ChangeValue(text);
        m_Text->SetInsertionPointEnd();
        AddToHistory(TypedPart());
    }
}

void luFilterComboCtrl::OnTimer(wxTimerEvent&)
{
    Apply(true);
}

void luFilterComboCtrl::OnRefresh(wxCommandEvent&)
{
    Apply(false);
}

// Timer calls are dropped when the text is the one last applied; a refresh goes through
// regardless.
void luFilterComboCtrl::Apply(bool fromTimer)
{
    m_Timer.Stop();
    const wxString text = m_Text->GetValue();
    if (fromTimer && text == m_LastText)
        return;
    // Stored before the completion is added. After "na" becomes "name" this still holds "na", so
    // when Up or Down restarts the timer the texts differ and the next completion is worked out.
    m_LastText = text;
    if (m_AutoComplete)
    {
        wxString typed;
        if (m_Accepted)
        {
            typed = fromTimer ? text : text.Left(m_TypedLength);
            m_Accepted = false;
        }
        else
        {
            typed = TypedPart();
        }
        UpdateCompletion(typed);
    }
    else
    {
        // Without completion there is no suggestion to cut off, so the whole field counts as
        // typed.
        m_TypedLength = static_cast<int>(TypedPart().length());
    }
    SendApply(this, GetId());
    if (fromTimer)
        m_Text->SetFocus();
}

// Matches words by prefix regardless of case and keeps the user's own letters: "Na" against "name"
// shows "Name", with m_TypedLength 2 and "me" as the suggestion. ChangeValue is used because it
// sends no text event; SetValue would reach OnText and start the timer again.
void luFilterComboCtrl::UpdateCompletion(const wxString& typed)
{
    m_Text->SetDefaultStyle(TypedStyle());
    if (typed.empty())
    {
        m_Text->ChangeValue(wxEmptyString);
        m_Suggestion.clear();
        m_TypedLength = 0;
        return;
    }

    const wxString lower = typed.Lower();
    std::vector<wxString> matches;
    for (const wxString& word : m_Completions)
    {
        if (word.Lower().StartsWith(lower))
            matches.push_back(word);
    }
    m_SuggestionCount = static_cast<int>(matches.size());
    // The index survives from one text to the next, so that Up and Down can step it; a shorter
    // list of matches sends it back to the first.
    if (m_SuggestionIndex >= m_SuggestionCount)
        m_SuggestionIndex = 0;
    m_TypedLength = static_cast<int>(typed.length());
    m_Suggestion = matches.empty() ? wxString() : matches[m_SuggestionIndex].Mid(typed.length());

    const wxString shown = typed + m_Suggestion;
    long caret = m_TypedLength;
    if (shown != m_Text->GetValue())
        m_Text->ChangeValue(shown);
    else if (m_Suggestion.empty())
        caret = m_Text->GetInsertionPoint(); // nothing changed: the caret stays where the user left it
    // Characters that belonged to an earlier completion may still carry its colours, so the typed
    // part is styled again.
    m_Text->SetStyle(0, m_TypedLength, TypedStyle());
    if (!m_Suggestion.empty())
        m_Text->SetStyle(m_TypedLength, shown.length(), SuggestionStyle());
    m_Text->SetInsertionPoint(caret);
    m_Text->SetDefaultStyle(TypedStyle());
}

void luFilterComboCtrl::OnTextKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // While the history is open its keys move in it, wherever the toolkit
    // delivers them.
    if (m_Combo->IsPopupShown() && m_Popup->HandleKey(key))
        return;
    if (IsEnter(key) && event.AltDown())
    {
        // Set before the notice, because the owner's next call for results, possibly during the
        // notice, uses up the flag. Alt is tested first, so Alt+Shift+Enter also selects.
        m_SelectResults = true;
        SendApply(m_Text, -1);
        return;
    }
    if (IsEnter(key) && (event.ShiftDown() || event.ControlDown()))
    {
        wxCommandEvent open(luEVT_FILTER_OPEN_NEW, -1);
        open.SetEventObject(m_Owner);
        // Only the text before the caret is sent: with the caret after "na" in "name", the
        // completion "me" stays out.
        open.SetString(m_Text->GetValue().Left(m_Text->GetInsertionPoint()));
        m_Owner->GetEventHandler()->ProcessEvent(open);
        return;
    }

    // With no completion shown, the remaining keys belong to the text control. The cases below can
    // rely on a suggestion being there.
    if (m_Suggestion.empty())
    {
        m_Text->SetDefaultStyle(TypedStyle());
        event.Skip();
        return;
    }

    switch (key)
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Enter enters what was typed: the line break goes after the
        // completion (not between it and the typed text), where it ends
        // the filter; the completion stays shown.
        if (!event.HasAnyModifiers() && m_Text->GetInsertionPoint() == m_TypedLength)
            m_Text->SetInsertionPointEnd();
        event.Skip();
        return;
    case WXK_RIGHT:
    {
        // Accept the completion as typed text.
        m_Accepted = true;
        m_Text->SetInsertionPointEnd();
        const long length = m_Text->GetValue().length();
        // The query now covers the whole field, so this must come before SendApply.
        m_TypedLength = length;
        m_Text->SetStyle(0, length, TypedStyle());
        m_Suggestion.clear();
        SendApply(m_Text, -1);
        m_Text->SetFocus();
        event.Skip();
        return;
    }
    case WXK_LEFT:
    {
        // Reject it: the text ends at the caret again.
        const long caret = m_Text->GetInsertionPoint();
        m_Text->ChangeValue(m_Text->GetValue().Left(caret));
        m_Suggestion.clear();
        // The key is not passed on, so the caret step it would have made is done here: "na|me"
        // becomes "na" with the caret after "n". At 0 it stays.
        m_Text->SetInsertionPoint(caret > 0 ? caret - 1 : 0);
        SendApply(m_Text, -1);
        return;
    }
    case WXK_UP:
        if (m_SuggestionCount > 0)
        {
            // Up steps forward and Down backward, both wrapping: with three matches Up goes 0, 1,
            // 2, 0 and Down goes from 0 to 2. The field changes when the timer fires.
            m_SuggestionIndex = (m_SuggestionIndex + 1) % m_SuggestionCount;
            StartTimer();
        }
        return;
    case WXK_DOWN:
        if (m_SuggestionCount > 0)
        {
            m_SuggestionIndex = m_SuggestionIndex > 0 ? m_SuggestionIndex - 1 : m_SuggestionCount - 1;
            StartTimer();
        }
        return;
    default:
        event.Skip();
        return;
    }
}

void luFilterComboCtrl::AddToHistory(const wxString& text)
{
    wxString entry = text;
    entry.Trim(true).Trim(false);
    if (entry.empty())
        return;
    if (m_History.Index(entry) == wxNOT_FOUND)
    {
        if (m_Completions.Index(entry) == wxNOT_FOUND)
            m_Completions.Add(entry);
        m_History.Insert(entry, 0);
        // The newest entry is at index 0, so after an insertion beyond the limit the one at
        // MaxHistory is the oldest. It remains available as a completion.
        if (m_History.GetCount() > MaxHistory)
            m_History.RemoveAt(MaxHistory);
        RebuildPopup();
    }
    else
    {
        MoveToFront(entry);
    }
}

// The text must not be a reference to an element of m_History, since the entry is removed before
// the text is inserted again.
void luFilterComboCtrl::MoveToFront(const wxString& text)
{
    const int index = m_History.Index(text);
    if (index != wxNOT_FOUND)
    {
        m_History.RemoveAt(index);
        m_History.Insert(text, 0);
    }
    RebuildPopup();
}

void luFilterComboCtrl::RebuildPopup()
{
    m_Popup->DeleteAllItems();
    for (size_t i = 0; i < m_History.GetCount(); ++i)
        m_Popup->InsertItem(i, m_History[i]);
}

void luFilterComboCtrl::OnHistoryButton(wxCommandEvent&)
{
    if (m_Combo->IsPopupShown())
        return;
    // Measured at each opening, since the panel may have been resized since the last one.
    const int width = GetSize().GetWidth();
    m_Combo->SetSize(width, 40);
    m_Popup->SetColumnWidth(0, width - 25);
    m_Combo->Popup();
}

void luFilterComboCtrl::OnHistoryChosen(wxCommandEvent& event)
{
    const wxString text = event.GetString();
    if (text.empty())
        return;
    // The whole entry counts as typed, so the query takes all of it. ChangeValue does not reach
    // OnText, hence the direct SendApply at the end.
    m_TypedLength = text.length();
    m_Suggestion.clear();
    m_Accepted = true;
    m_Text->SetDefaultStyle(TypedStyle());
    m_Text->ChangeValue(text);
    m_Text->SetStyle(0, text.length(), TypedStyle());
    m_Text->SetInsertionPointEnd();
    MoveToFront(text);
    SendApply(this, -1);
}

void luFilterComboCtrl::OnHistoryClosed(wxCommandEvent& event)
{
    event.Skip();
    // The keyboard goes back to the field (the "v" button took it with
    // the click that opened the list), once the list has let it go.
    CallAfter([this] { m_Text->SetFocus(); });
}

// clang-format off
wxBEGIN_EVENT_TABLE(luFilterComboCtrl, wxPanel)
    EVT_TEXT(luID_FILTER_TEXT, luFilterComboCtrl::OnText)
    EVT_BUTTON(luID_FILTER_HISTORY, luFilterComboCtrl::OnHistoryButton)
    EVT_BUTTON(luID_FILTER_REFRESH, luFilterComboCtrl::OnRefresh)
    EVT_COMBOBOX(wxID_ANY, luFilterComboCtrl::OnHistoryChosen)
    EVT_COMBOBOX_CLOSEUP(wxID_ANY, luFilterComboCtrl::OnHistoryClosed)
    EVT_TIMER(luID_FILTER_TIMER, luFilterComboCtrl::OnTimer)
wxEND_EVENT_TABLE()
