#pragma once

#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"

#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <memory>

class wxButton;
class wxComboCtrl;
class wxTextCtrl;
class wxListViewComboPopup;
class luPoolQuery;

// The filter is to be applied: the owner calls GetFilteredList or FilterInto.
wxDECLARE_EVENT(luEVT_FILTER_APPLY, wxCommandEvent);
// The text (up to the caret) is to be opened as a new view (Ctrl+Enter or
// Shift+Enter).
wxDECLARE_EVENT(luEVT_FILTER_OPEN_NEW, wxCommandEvent);

enum
{
    luID_FILTER_TEXT = 6000,
    luID_FILTER_HISTORY = 6001,
    luID_FILTER_REFRESH = 6002,
    luID_FILTER_TIMER = 6004,
};

// The filter box above the object views: a one-line field for a pool query
// with inline completion of known words (aliases and entered filters), a
// drop-down history of recent filters and an optional "Refresh" button. It
// does not refresh the view itself: it tells its owner (the parent) with
// luEVT_FILTER_APPLY, 300 ms after the last change, and the owner asks for
// the filtered list. Every query also carries the fixed base filter.
class luFilterComboCtrl : public wxPanel
{
public:
    static constexpr int ApplyDelay = 300;
    static constexpr size_t MaxHistory = 20;

    luFilterComboCtrl(wxWindow* parent, wxWindowID id, const luObjectWithPropertiesPool* objects,
                      const wxString& baseFilter, bool autoComplete, bool withRefreshButton);
    ~luFilterComboCtrl() override;

    // The query's shared result list; selects the results after Alt+Enter.
    luObjectWithPropertiesPool* GetFilteredList();
    // The same query appended to the caller's list.
    void FilterInto(luObjectWithPropertiesPool* list);
    // The query text: the typed text, then the base filter.
    wxString GetQueryText() const;

    // The display name may stand for the property key in conditions and
    // plain words; it also becomes a completion word.
    void AddAlias(const wxString& alias, const wxString& propertyName);
    // Takes the alias out of the query; the completion word stays.
    void RemoveAlias(const wxString& alias, const wxString& propertyName);

    // The display names and their property keys, in the order added.
    const wxArrayString& GetAliasLabels() const;
    const wxArrayString& GetAliasNames() const;

    wxString GetBaseFilter() const { return m_BaseFilter; }
    // The next query carries this base filter instead.
    void SetBaseFilter(const wxString& filter) { m_BaseFilter = filter; }
    wxArrayString GetFilterHistory() const { return m_History; }
    // Puts a filter text at the front of the history (the owner restores a
    // saved history by adding the entries oldest first).
    void AddToHistory(const wxString& text);
    const wxArrayString& GetCompletions() const { return m_Completions; }

    bool SetBackgroundColour(const wxColour& colour) override;

    wxTextCtrl* GetTextCtrl() const { return m_Text; }
    wxButton* GetHistoryButton() const { return m_HistoryButton; }
    wxButton* GetRefreshButton() const { return m_RefreshButton; }
    wxComboCtrl* GetCombo() const { return m_Combo; }
    wxListViewComboPopup* GetPopup() const { return m_Popup; }
    luObjectWithPropertiesPool* GetResult() const { return m_Result; }
    wxString GetSuggestion() const { return m_Suggestion; }
    int GetTypedLength() const { return m_TypedLength; }
    bool IsTimerRunning() const { return m_Timer.IsRunning(); }

protected:
    void OnText(wxCommandEvent& event);
    void OnHistoryButton(wxCommandEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnHistoryChosen(wxCommandEvent& event);
    void OnHistoryClosed(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnTextKeyDown(wxKeyEvent& event);
    void UpdateCompletion(const wxString& typed);

private:
    void Apply(bool fromTimer);
    // Takes the line end that Enter put at the end of the text out again
    // and keeps the typed text in the history.
    void EnterTypedText();
    // The part of the field's text the user typed: the whole text, less a
    // completion still shown at its end.
    wxString TypedPart() const;
    void MoveToFront(const wxString& text);
    void RebuildPopup();
    void SelectResults(const luObjectWithPropertiesPool& objects);
    void SendApply(wxObject* source, int id);
    void StartTimer();

    wxTextCtrl* m_Text = nullptr;
    wxButton* m_HistoryButton = nullptr;
    wxButton* m_RefreshButton = nullptr;
    wxComboCtrl* m_Combo = nullptr;
    wxListViewComboPopup* m_Popup = nullptr;
    wxWindow* m_Owner;
    wxString m_BaseFilter;
    std::unique_ptr<luPoolQuery> m_Query;
    luObjectWithPropertiesPool* m_Result = nullptr;
    bool m_AutoComplete;
    wxArrayString m_History;
    wxArrayString m_Completions;
    int m_TypedLength = 0;
    wxString m_Suggestion;
    bool m_Accepted = false;
    int m_SuggestionIndex = 0;
    int m_SuggestionCount = 0;
    bool m_SelectResults = false;
    wxString m_LastText;
    wxTimer m_Timer;

    wxDECLARE_EVENT_TABLE();
};
