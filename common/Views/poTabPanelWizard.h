#pragma once

#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/Wizard/luWizard.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWizardEvent;
class wxWizardPage;

// The wizard "Create new tab": whether the new tab is a list or a view,
// which kind, a fixed default filter or a universe, and the tab's caption.
// Each change of a choice proposes the caption anew on the last page. After
// a run that ended with Finish, CreateView builds the window the answers
// describe for the tab panel to insert. GUI thread.
class poTabPanelWizard : public luWizard
{
public:
    enum
    {
        TabTypePageId = 6001,
        ListTypePageId = 6002,
        ViewTypePageId = 6003,
        UniversePageId = 6005,
        FilterPageId = 6006,
        NamePageId = 6007,
    };

    enum TabType
    {
        TabList = 0,
        TabView = 1,
    };

    enum ViewType
    {
        ViewPlan = 0,
        ViewUniverse = 1,
        ViewFixture = 2,
    };

    explicit poTabPanelWizard(wxWindow* parent);
    ~poTabPanelWizard() override;

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;

    // The view the answers describe, a child of parent with window id -1
    // and the caption as its window name; null for answers that name no
    // view. A list shows the pool's objects of its kind that also pass the
    // default filter (trimmed), sorted by its first column; a universe view
    // whose universe is no longer in the show shows none.
    wxWindow* CreateView(wxWindow* parent);

    // The caption the list type (tabType TabList) or view type (TabView)
    // suggests becomes the proposed tab name; other values change nothing.
    void SetDefaultName(int tabType, int type);

    int GetTabType() const { return m_TabType; }
    int GetListType() const { return m_ListType; }
    int GetViewType() const { return m_ViewType; }
    const wxString& GetUniverseText() const { return m_UniverseText; }
    wxString GetTabName() const { return m_TabName.GetValue(); }
    wxString GetDefaultFilter() const { return m_DefaultFilter.GetValue(); }

    // The texts of the list-type and view-type buttons, in button order.
    static wxArrayString GetListTypeChoices();
    static wxArrayString GetViewTypeChoices();
    // The condition that picks the objects of a list type
    // ("GenericDescription==Fixture" ...); empty outside the types.
    static wxString GetListTypeCondition(int listType);
    // One entry per universe of the show pool (g_Pool), in pool order:
    // "Name (designation)".
    static wxArrayString GetUniverseChoices();
    // The universe's name in such an entry: the text before the blank
    // that precedes the last "(".
    static wxString UniverseNameOfChoice(const wxString& choice);
    // The designation in the last pair of parentheses; empty without a
    // closing one.
    static wxString DesignationOfChoice(const wxString& choice);

private:
    wxWindow* CreateList(wxWindow* parent, const wxString& caption, const wxString& filter);
    // The universe page over a show without universes: Next is refused.
    bool IsBlockedPage(const wxWizardPage* page) const;
    void OnPageChanging(wxWizardEvent& event);
    void OnPageShown(wxWizardEvent& event);

    int m_TabType = 0;
    int m_ListType = 0;
    int m_ViewType = 0;
    wxString m_UniverseText;
    luStringProperty m_TabName;
    luStringProperty m_DefaultFilter;
};
