#pragma once

#include "common/FixtureLibrary/poLibLists.h"
#include "common/Views/ControlPanel/poControlPanelParameter.h"

class poLibFixture;
class wxBoxSizer;
class wxCheckBox;
class wxStaticBoxSizer;

// One row for all matrix cells of one parameter name ("All Red"): its
// slider, range choice and button act on every cell of the name of every
// selected fixture. "Show All <name>" unfolds one ordinary row per cell
// below it; the choice is kept on the first cell's library parameter, so
// that it survives the panel's rebuilds.
class poControlPanelGroupedParameter : public poControlPanelParameter
{
public:
    poControlPanelGroupedParameter(wxWindow* parent, poLibFixture* libFixture, const wxString& groupName,
                                   poControlPanelFixture* panel);
    ~poControlPanelGroupedParameter() override;

    wxSizer* CreateControls(wxWindow* parent) override;
    void ShowDefault() override;
    void ShowReleased() override;
    void UpdateFromFixture(poFixture* fixture, poControlPanelFixture* panel) override;
    void OnSlider(wxCommandEvent& event) override;
    void OnRangeChoice(wxCommandEvent& event) override;
    void OnButton(wxCommandEvent& event) override;
    void ApplyLevel(int level) override;
    void ApplyAction(int action) override;

    void OnShowAll(wxCommandEvent& event);
    void CreateCellRows();
    void PropagateValue();

    const poControlPanelParameterList& GetCellRows() const { return m_CellRows; }
    wxCheckBox* GetShowAllCheck() const { return m_ShowAllCheck; }
    const wxString& GetGroupName() const { return m_GroupName; }

protected:
    bool Drives(const poFixtureParameter* parameter) const override;

private:
    poControlPanelFixture* m_Panel = nullptr;
    poParameterList m_Members;
    wxString m_GroupName;
    poLibFixture* m_LibFixture = nullptr;
    wxCheckBox* m_ShowAllCheck = nullptr;
    wxWindow* m_Parent = nullptr;
    wxBoxSizer* m_Sizer = nullptr;
    wxStaticBoxSizer* m_CellBox = nullptr;
    poControlPanelParameterList m_CellRows;
    bool m_CellRowsBuilt = false;
};
