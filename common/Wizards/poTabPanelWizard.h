#pragma once

#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/Wizard/luWizard.h"

#include <wx/string.h>

// The wizard "Create new tab": whether the new tab is a list or a view,
// which kind, a fixed default filter or a universe, and the tab's caption.
// After a run that ended with Finish, CreateView builds the window the
// answers describe for the tab panel to insert. GUI thread.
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
    // view.
    wxWindow* CreateView(wxWindow* parent);

    int GetTabType() const { return m_TabType; }
    int GetListType() const { return m_ListType; }
    int GetViewType() const { return m_ViewType; }
    const wxString& GetUniverseText() const { return m_UniverseText; }
    wxString GetTabName() const { return m_TabName.GetValue(); }
    wxString GetDefaultFilter() const { return m_DefaultFilter.GetValue(); }

private:
    int m_TabType = 0;
    int m_ListType = 0;
    int m_ViewType = 0;
    wxString m_UniverseText;
    luStringProperty m_TabName;
    luStringProperty m_DefaultFilter;
};
