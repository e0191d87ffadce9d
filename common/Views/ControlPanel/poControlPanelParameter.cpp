/*
 * Runs the row of one library parameter: a slider, a value text, a button for default or release
 * and, where the parameter has named ranges, a choice. The event handlers set m_Value and
 * m_Controlled, update the controls and write to the selected fixtures through ApplyLevel or
 * ApplyAction. UpdateFromFixture goes the other way: it reads a fixture's level and shows it
 * through SetValue or ShowReleased, neither of which writes to a fixture. A subclass changes which
 * fixture parameters are written by overriding Drives. The selection is looked up afresh for each
 * write, so a changed one counts from the next write on.
 */
#include "common/Views/ControlPanel/poControlPanelParameter.h"

#include "Library/Controls/luFlowSizer.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/utils.h>

// -1 asks the keyboard; 1 makes IsCtrlDown report the key as down, and other values as up.
int poControlPanelParameter::s_CtrlOverride = -1;

poControlPanelParameter::poControlPanelParameter() = default;

poControlPanelParameter::poControlPanelParameter(wxWindow*, poLibParameter* libParameter,
                                                 poLibParameter* fineLibParameter, int index)
    : m_LibParameter(libParameter), m_FineLibParameter(fineLibParameter), m_Index(index)
{
    if (!libParameter)
        return;
    m_Name = libParameter->m_Name;
    // The index chooses the title: for a parameter named "Shutter", -1 gives "Master Shutter", 2
    // gives "Shutter 2", and a value below -1 leaves the plain name.
    if (index == -1)
        m_Name = "Master " + m_Name;
    else if (index >= 0)
        m_Name += wxString::Format(" %d", index);
}

bool poControlPanelParameter::IsCtrlDown()
{
    if (s_CtrlOverride != -1)
        return s_CtrlOverride == 1;
    return wxGetKeyState(WXK_CONTROL);
}

int poControlPanelParameter::ControlFadeTime()
{
    // Ctrl inverts the setting: with g_AlwaysFade on, holding it switches the fade off, and with
    // it off, holding it fades. The factor turns seconds into the milliseconds the level calls
    // take, so 3 becomes 3000.
    const bool fade = g_AlwaysFade != IsCtrlDown();
    return fade ? g_ControlFadeTime * 1000 : 0;
}

std::vector<poFixture*> poControlPanelParameter::SelectedFixtures()
{
    // The selected flag first, the type only for what is selected: a pool
    // query reads a property of every object, which a slider move on a big
    // show cannot afford (bench_control_panel).
    std::vector<poFixture*> fixtures;
    if (!g_Pool)
        return fixtures;
    for (luObjectWithProperties* object : *g_Pool->GetList())
    {
        if (!object->IsSelected())
            continue;
        if (poFixture* fixture = dynamic_cast<poFixture*>(object))
            fixtures.push_back(fixture);
    }
    return fixtures;
}

wxSizer* poControlPanelParameter::CreateControls(wxWindow* parent)
{
    if (!m_LibParameter)
        return nullptr;
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* labelRow = new wxBoxSizer(wxHORIZONTAL);
    // Escaped because wxWidgets would otherwise take an ampersand in the name as a mnemonic marker
    // and not show it.
    wxStaticText* label = new wxStaticText(parent, wxID_STATIC, wxControl::EscapeMnemonics(m_Name));
    label->SetFont(GetBoldFont());
    SetLightForeground(label);
    labelRow->Add(label, 0, 0, 0);
    sizer->Add(labelRow, 0, wxEXPAND | wxTOP, 5);

    m_Slider = new wxSlider(parent, ID_SLIDER, m_Value, 0, 255, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL,
                            wxDefaultValidator, "slider");
    m_Slider->SetFont(GetBoldFont());
    SetLightForeground(m_Slider);
    m_Slider->Bind(wxEVT_SLIDER, &poControlPanelParameter::OnSlider, this);
    sizer->Add(m_Slider, 0, wxEXPAND, 0);

    wxBoxSizer* numbers = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* low = new wxStaticText(parent, wxID_STATIC, "0");
    // The fixed width with wxST_NO_AUTORESIZE keeps the text from resizing, and so from shifting,
    // as the number goes from one digit to three.
    m_ValueText = new wxStaticText(parent, wxID_STATIC, wxString::Format("    %d    ", m_Slider->GetValue()),
                                   wxDefaultPosition, wxSize(100, 15), wxALIGN_CENTRE | wxST_NO_AUTORESIZE);
    wxStaticText* high = new wxStaticText(parent, wxID_STATIC, wxString::Format("%d", m_Slider->GetMax()),
                                          wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT);
    for (wxStaticText* text : {low, m_ValueText, high})
    {
        text->SetFont(GetBoldFont());
        SetLightForeground(text);
    }
    numbers->Add(low, 1, 0, 0);
    numbers->Add(m_ValueText, 0, 0, 0);
    numbers->Add(high, 1, 0, 0);
    sizer->Add(numbers, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    // The range choice goes below the button where the page is too narrow
    // for both side by side.
    luFlowSizer* buttons = new luFlowSizer;
    m_Button = new wxButton(parent, ID_BUTTON, _("Default"));
    m_Button->Bind(wxEVT_BUTTON, &poControlPanelParameter::OnButton, this);
    buttons->Add(m_Button, 0, wxALIGN_CENTRE_VERTICAL | wxTOP | wxBOTTOM, 3);
    const wxArrayString ranges = m_LibParameter->GetRangeNames();
    if (!ranges.empty())
    {
        m_RangeChoice = new wxChoice(parent, ID_RANGE, wxDefaultPosition, wxDefaultSize, ranges);
        m_RangeChoice->Bind(wxEVT_CHOICE, &poControlPanelParameter::OnRangeChoice, this);
        buttons->Add(m_RangeChoice, 1, wxALIGN_CENTRE_VERTICAL, 0);
    }
    sizer->Add(buttons, 0, wxEXPAND, 0);
    sizer->Layout();
    return sizer;
}

namespace
{
// Showing another fixture of the same type touches every row: controls
// change only where the shown state does (bench_control_panel).
void SetLabelIfChanged(wxWindow* window, const wxString& label)
{
    if (window->GetLabel() != label)
        window->SetLabel(label);
}

void SetColourIfChanged(wxWindow* window, const wxColour& colour)
{
    if (window->GetForegroundColour() != colour)
        window->SetForegroundColour(colour);
}
} // namespace

// Moves the controls only; m_Value, m_Controlled and the fixtures are left alone, which is what
// lets ShowLiveLevel use it too. A level outside the named ranges gives -1 and leaves the choice
// at its last selection.
void poControlPanelParameter::ShowLevel(int level)
{
    if (m_Slider && m_Slider->GetValue() != level)
        m_Slider->SetValue(level);
    if (m_ValueText)
        SetLabelIfChanged(m_ValueText, wxString::Format("%d", level));
    if (m_RangeChoice && m_LibParameter)
    {
        const int range = m_LibParameter->FindRange(level);
        if (range != -1)
            m_RangeChoice->SetSelection(range);
    }
}

// A library default of -1 means there is none, and the row then stays as it is.
void poControlPanelParameter::ShowDefault()
{
    if (!m_LibParameter || m_LibParameter->m_Default == -1)
        return;
    m_Controlled = true;
    m_Value = m_LibParameter->m_Default;
    ShowLevel(m_Value);
}

void poControlPanelParameter::ShowMirroredDefault()
{
    if (!m_LibParameter || m_LibParameter->m_Default == -1)
        return;
    m_Controlled = true;
    m_Value = 255 - m_LibParameter->m_Default;
    ShowLevel(m_Value);
}

void poControlPanelParameter::ShowReleased()
{
    m_Controlled = false;
    m_Value = 0;
    ShowLevel(0);
}

void poControlPanelParameter::SetValue(int level, poControlPanelFixture*)
{
    m_Value = level;
    m_Controlled = true;
    m_ShownControlled = false; // the next UpdateButton redraws
    ShowLevel(m_Value);
}

// Leaves m_Value and m_Controlled untouched, so watching the output does not make the row count as
// controlled.
void poControlPanelParameter::ShowLiveLevel(int level, poControlPanelFixture*)
{
    ShowLevel(level);
}

// Does nothing while the shown state is current, unless forced. Red text marks a controlled value,
// light grey a released one.
void poControlPanelParameter::UpdateButton(bool force)
{
    if (m_Controlled == m_ShownControlled && !force)
        return;
    m_ShownControlled = m_Controlled;
    if (!m_Button || !m_ValueText || !m_Slider)
        return;
    SetLabelIfChanged(m_Button, m_Controlled ? _("Release") : _("Default"));
    SetColourIfChanged(m_ValueText, m_Controlled ? wxColour(255, 0, 0) : GetLightGreyColour());
    m_Slider->Refresh();
    m_ValueText->Refresh();
    m_Button->Refresh();
}

void poControlPanelParameter::UpdateFromFixture(poFixture* fixture, poControlPanelFixture* panel)
{
    poFixtureParameter* parameter = fixture ? fixture->FindParameterByLibParameter(m_LibParameter) : nullptr;
    // Only the control and lock layers are asked, so a level coming from another layer leaves the
    // row released. A fixture without this parameter is treated the same way.
    const int level = parameter ? parameter->GetLayerLevel(LayerControl | LayerLock) : -1;
    if (level == -1)
        ShowReleased();
    else
        SetValue(level, panel);
    UpdateButton(true);
    if (m_Slider)
        m_Slider->GetParent()->Refresh();
}

void poControlPanelParameter::OnSlider(wxCommandEvent& event)
{
    if (event.GetId() != ID_SLIDER || !m_Slider)
        return;
    m_Value = m_Slider->GetValue();
    m_ValueText->SetLabel(wxString::Format("%d", m_Value));
    if (m_RangeChoice)
    {
        const int range = m_LibParameter->FindRange(m_Value);
        if (range != -1)
            m_RangeChoice->SetSelection(range);
    }
    m_Controlled = true;
    // Coloured here so that the drag gives feedback at once. m_ShownControlled is not touched, so
    // the next UpdateButton still changes the button's label.
    m_ValueText->SetForegroundColour(wxColour(255, 0, 0));
    ApplyLevel(m_Value);
}

void poControlPanelParameter::OnRangeChoice(wxCommandEvent&)
{
    if (!m_RangeChoice || !m_LibParameter)
        return;
    // Picking a range sends its centre as the level; -1 means there is no level for the selection,
    // and nothing is sent.
    const int level = m_LibParameter->GetRangeCentre(m_RangeChoice->GetSelection());
    if (level == -1)
        return;
    m_Value = level;
    m_ValueText->SetLabel(wxString::Format("%d", m_Value));
    m_Slider->SetValue(m_Value);
    m_Controlled = true;
    ApplyLevel(m_Value);
}

void poControlPanelParameter::OnButton(wxCommandEvent&)
{
    // The button acts on the state before the click: a held row is released, a released one gets
    // its default. The row changes first, then the fixtures, then the label.
    if (m_Controlled)
    {
        ShowReleased();
        ApplyAction(ActionRelease);
    }
    else
    {
        ShowDefault();
        ApplyAction(ActionDefault);
    }
    UpdateButton(false);
}

// Accepts the coarse and the fine parameter. The null check matters because a row without a fine
// parameter holds null there, which would match a fixture parameter that has no library parameter.
bool poControlPanelParameter::Drives(const poFixtureParameter* parameter) const
{
    const poLibParameter* lib = parameter->GetLibParameter();
    return lib && (lib == m_LibParameter || lib == m_FineLibParameter);
}

// Sets the level at once, with a fade of 0 whatever the fade settings. The fine parameter gets the
// same number as the coarse one.
void poControlPanelParameter::ApplyLevel(int level)
{
    for (poFixture* fixture : SelectedFixtures())
    {
        for (poFixtureParameter* parameter : fixture->GetParameters())
        {
            if (Drives(parameter))
                parameter->SetLevel(level, 0);
        }
        fixture->UpdateStatus();
    }
}

void poControlPanelParameter::ApplyAction(int action)
{
    const int fade = ControlFadeTime();
    for (poFixture* fixture : SelectedFixtures())
    {
        for (poFixtureParameter* parameter : fixture->GetParameters())
        {
            if (!Drives(parameter))
                continue;
            if (action == ActionRelease)
                parameter->Release(-1, fade);
            else if (action == ActionDefault)
                parameter->SetDefault(LayerControl, fade);
            else if (action == ActionFadeOut)
            {
                // Taken over at its present output, then faded to 0.
                int level = parameter->GetLayerLevel(LayerAll);
                // No layer holds a level, so the output level in the universe serves as the
                // starting point.
                if (level == -1)
                    level = parameter->GetUniverseLevel();
                // The order matters: the first call pins the start, say 180, at once, and the
                // second runs from there to 0 in 5000 ms, a fixed time that does not depend on
                // fade.
                parameter->SetLevel(level, 0);
                parameter->SetLevel(0, 5000);
            }
        }
        fixture->UpdateStatus();
        if (fade > 0)
            fixture->StartControlFade();
    }
}
