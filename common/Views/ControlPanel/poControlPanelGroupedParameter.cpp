/*
 * Gathers the cell parameters that share a name into one row, with a row per cell that follows it.
 * The constructor collects the members, CreateControls builds the group's own controls, and
 * CreateCellRows adds the cell rows once, either straight away or when the check box is first
 * toggled. The slider, choice and button handlers let the base class act first and then bring the
 * cell rows into line with m_Value or m_Controlled. Toggling the check box stores the choice on
 * the first member and asks the panel for a rebuild.
 */
#include "common/Views/ControlPanel/poControlPanelGroupedParameter.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/Views/ControlPanel/poControlPanelFixture.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

// The base gets no library parameter, because the members are only known once the body has
// searched the library fixture.
poControlPanelGroupedParameter::poControlPanelGroupedParameter(wxWindow* parent, poLibFixture* libFixture,
                                                               const wxString& groupName,
                                                               poControlPanelFixture* panel)
    : poControlPanelParameter(parent, nullptr, nullptr, -2), m_Panel(panel), m_GroupName(groupName),
      m_LibFixture(libFixture)
{
    if (libFixture)
    {
        for (poLibParameter* parameter : libFixture->m_Parameters)
        {
            if (parameter->m_Name == groupName && parameter->m_IsCellParameter)
                m_Members.push_back(parameter);
        }
    }
    // The first member stands for the whole group and carries its m_ShowAll flag. With no matching
    // cell it stays null, and CreateControls then starts folded.
    m_LibParameter = m_Members.empty() ? nullptr : m_Members.front();
    m_Name = "All " + groupName;
}

// The cell rows are created with new in CreateCellRows and belong to this row.
poControlPanelGroupedParameter::~poControlPanelGroupedParameter()
{
    for (poControlPanelParameter* row : m_CellRows)
        delete row;
}

wxSizer* poControlPanelGroupedParameter::CreateControls(wxWindow* parent)
{
    // CreateCellRows needs m_Parent and m_CellBox, so both are set before it can be called.
    m_Parent = parent;
    m_Sizer = new wxBoxSizer(wxVERTICAL);
    if (wxSizer* base = poControlPanelParameter::CreateControls(parent))
        m_Sizer->Add(base, 1, wxEXPAND);
    const bool showAll = m_LibParameter && m_LibParameter->m_ShowAll;

    wxBoxSizer* checkRow = new wxBoxSizer(wxHORIZONTAL);
    m_ShowAllCheck = new wxCheckBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "check");
    m_ShowAllCheck->SetValue(showAll);
    m_ShowAllCheck->Bind(wxEVT_CHECKBOX, &poControlPanelGroupedParameter::OnShowAll, this);
    checkRow->Add(m_ShowAllCheck);
    wxStaticText* label = new wxStaticText(parent, wxID_STATIC, _("Show All ") + m_GroupName);
    label->SetForegroundColour(GetLightGreyColour());
    label->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    checkRow->Add(label, 0, wxALIGN_CENTRE_VERTICAL);
    m_Sizer->Add(checkRow, 0, 0);

    m_CellBox = new wxStaticBoxSizer(wxVERTICAL, parent, _(""));
    if (showAll)
        CreateCellRows();
    m_Sizer->Add(m_CellBox, 0, wxEXPAND | wxALL, 5);
    // Hide looks the box up among the sizer's items, so it has to come after the Add above.
    if (!showAll)
        m_Sizer->Hide(m_CellBox);
    else
        PropagateValue();
    return m_Sizer;
}

void poControlPanelGroupedParameter::CreateCellRows()
{
    // Leaving before the flag is set means that a call made before CreateControls does not block a
    // later one.
    if (m_CellRowsBuilt || !m_Parent || !m_CellBox)
        return;
    m_CellRowsBuilt = true;
    int number = 1;
    for (poLibParameter* member : m_Members)
    {
        // Cells are numbered from 1 in library order: three "Red" cells become rows 1, 2 and 3.
        poControlPanelParameter* row = new poControlPanelParameter(m_Parent, member, nullptr, number++);
        if (wxSizer* sizer = row->CreateControls(m_CellBox->GetStaticBox()->GetParent()))
            m_CellBox->Add(sizer, 0, wxEXPAND, 0);
        // The row is kept even if it produced no sizer, so the destructor still deletes it.
        m_CellRows.push_back(row);
    }
}

void poControlPanelGroupedParameter::PropagateValue()
{
    for (poControlPanelParameter* row : m_CellRows)
    {
        row->SetValue(m_Value, nullptr);
        row->UpdateButton(true);
    }
}

void poControlPanelGroupedParameter::ShowDefault()
{
    poControlPanelParameter::ShowDefault();
    for (poControlPanelParameter* row : m_CellRows)
    {
        row->ShowDefault();
        row->UpdateButton(true);
    }
}

void poControlPanelGroupedParameter::ShowReleased()
{
    poControlPanelParameter::ShowReleased();
    for (poControlPanelParameter* row : m_CellRows)
    {
        row->ShowReleased();
        row->UpdateButton(true);
    }
}

// Each cell row is handed the fixture rather than m_Value, so cells need not all show the same
// level.
void poControlPanelGroupedParameter::UpdateFromFixture(poFixture* fixture, poControlPanelFixture* panel)
{
    poControlPanelParameter::UpdateFromFixture(fixture, panel);
    for (poControlPanelParameter* row : m_CellRows)
    {
        row->UpdateFromFixture(fixture, panel);
        row->UpdateButton(true);
    }
}

void poControlPanelGroupedParameter::OnSlider(wxCommandEvent& event)
{
    // The base handler runs first, so that the m_Value passed on is the one it leaves behind.
    poControlPanelParameter::OnSlider(event);
    PropagateValue();
}

void poControlPanelGroupedParameter::OnRangeChoice(wxCommandEvent& event)
{
    poControlPanelParameter::OnRangeChoice(event);
    PropagateValue();
}

void poControlPanelGroupedParameter::OnButton(wxCommandEvent& event)
{
    poControlPanelParameter::OnButton(event);
    for (poControlPanelParameter* row : m_CellRows)
    {
        // Only rows that disagree with the group change. If the group is now controlled, with cell
        // 1 controlled and cell 2 not, cell 2 shows its default and cell 1 keeps its value.
        if (row->IsControlled() && !m_Controlled)
            row->ShowReleased();
        else if (!row->IsControlled() && m_Controlled)
            row->ShowDefault();
        row->UpdateButton(true);
    }
}

// Matches by name and cell flag instead of looking in m_Members, so cells of a different library
// fixture in the selection count too.
bool poControlPanelGroupedParameter::Drives(const poFixtureParameter* parameter) const
{
    const poLibParameter* lib = parameter->GetLibParameter();
    return lib && lib->m_IsCellParameter && lib->m_Name == m_GroupName;
}

void poControlPanelGroupedParameter::ApplyLevel(int level)
{
    poControlPanelParameter::ApplyLevel(level);
}

void poControlPanelGroupedParameter::ApplyAction(int action)
{
    // Release and default only: the cells have no fade out.
    if (action == ActionRelease || action == ActionDefault)
        poControlPanelParameter::ApplyAction(action);
}

void poControlPanelGroupedParameter::OnShowAll(wxCommandEvent&)
{
    CreateCellRows();
    const bool on = m_ShowAllCheck->GetValue();
    // The row built by the rebuild reads this flag in CreateControls, which is how the choice
    // outlives this object.
    if (m_LibParameter)
        m_LibParameter->m_ShowAll = on;
    if (on)
    {
        poFixture* fixture = m_Panel ? m_Panel->GetShownFixture() : nullptr;
        for (poControlPanelParameter* row : m_CellRows)
        {
            poFixtureParameter* parameter =
                fixture ? fixture->FindParameterByLibParameter(row->GetLibParameter()) : nullptr;
            if (!parameter)
                continue;
            // A level of -1 means the layer holds none. The control layer wins, with a running
            // fade shown at its target; the lock layer is the fallback. Control at 120 fading to 0
            // shows 0, while no control and a lock of 200 shows 200. With neither, the row keeps
            // its value.
            int level = parameter->GetLayerLevel(LayerControl);
            if (level != -1 && parameter->IsControlFadeRunning())
                level = parameter->GetControlFadeTarget();
            if (level == -1)
                level = parameter->GetLayerLevel(LayerLock);
            if (level != -1)
                row->SetValue(level, nullptr);
            row->UpdateButton(false);
        }
    }
    m_Sizer->Show(m_CellBox, on, true);
    // The rebuild destroys this check box and deletes this row: it runs
    // once this handler has returned.
    if (m_Panel)
        m_Panel->RequestRebuild();
}
