/*
 * Shows and sets two axes on a scale of 0 to 255 through a pad, two sliders and three buttons,
 * which share m_Pan, m_Tilt and the controlled flags. User input updates this state first and then
 * writes to the selected fixtures through ApplyPanTilt or ApplyAxesAction. The other way,
 * UpdateFromFixture, SetValue and ShowLiveLevel read a fixture's levels into the same state
 * without writing to a fixture. Changes mark the pad dirty, and UpdateButton turns differences
 * between the actual and the shown flags into new labels and repaints. CreateControls must run
 * before UpdateButton, which needs the controls.
 */
#include "common/Views/ControlPanel/poControlPanelPanTiltParameter.h"

#include "Library/Controls/luFlowSizer.h"
#include "Library/Controls/luLookHelpers.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/FixtureLibrary/poLibParameter.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"
#include "common/Views/ControlPanel/poControlPanelFixture.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <algorithm>
#include <memory>

namespace
{
const int kCentre = 127;
// The least width of the pad.
const int kPadLeastWidth = 150;
} // namespace

// The base gets no library parameter and so leaves the name empty; it is set here instead. Without
// a library fixture the four axis parameters stay null, and DrivesAxes then matches nothing.
poControlPanelPanTiltParameter::poControlPanelPanTiltParameter(wxWindow* parent, poLibFixture* libFixture)
    : poControlPanelParameter(parent, nullptr, nullptr, -2), m_LibFixture(libFixture)
{
    m_Name = _("Pan / Tilt");
    if (libFixture)
    {
        m_PanParameter = libFixture->FindParameter("Pan");
        m_TiltParameter = libFixture->FindParameter("Tilt");
        m_PanFineParameter = libFixture->FindFineParameter("Pan");
        m_TiltFineParameter = libFixture->FindFineParameter("Tilt");
    }
    m_LibParameter = m_PanParameter;
}

wxSizer* poControlPanelPanTiltParameter::CreateControls(wxWindow* parent)
{
    const wxFont font(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* header = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* label = new wxStaticText(parent, wxID_STATIC, wxControl::EscapeMnemonics(m_Name));
    label->SetFont(font);
    label->SetForegroundColour(GetLightGreyColour());
    header->Add(label, 0, 0, 0);
    sizer->Add(header, 0, wxEXPAND | wxTOP | wxLEFT, 5);

    wxBoxSizer* padRow = new wxBoxSizer(wxHORIZONTAL);
    m_TiltSlider = new wxSlider(parent, ID_TILT_SLIDER, kCentre, 0, 255, wxDefaultPosition, wxDefaultSize,
                                wxSL_VERTICAL);
    m_TiltSlider->Bind(wxEVT_SLIDER, &poControlPanelPanTiltParameter::OnSlider, this);
    padRow->Add(m_TiltSlider, 0, wxEXPAND, 0);
    m_Pad = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(250, 250), wxBORDER_NONE | wxTAB_TRAVERSAL,
                        "panel");
    // As tall as made; narrower where the page is, so that the pad fits
    // the control pane at its usual width.
    m_Pad->SetMinSize(wxSize(kPadLeastWidth, 250));
    // wxAutoBufferedPaintDC in OnPaint requires this style. The background is then not erased
    // beforehand, so OnPaint has to fill the pad itself.
    m_Pad->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_Pad->Bind(wxEVT_PAINT, &poControlPanelPanTiltParameter::OnPaint, this);
    m_Pad->Bind(wxEVT_LEFT_DOWN, &poControlPanelPanTiltParameter::OnMouse, this);
    // Motion shares the handler of the press, so a drag keeps sending levels.
    m_Pad->Bind(wxEVT_MOTION, &poControlPanelPanTiltParameter::OnMouse, this);
    padRow->Add(m_Pad, 1, wxEXPAND | wxALL, 7);
    sizer->Add(padRow, 1, wxEXPAND | wxALL, 5);

    m_PanSlider = new wxSlider(parent, ID_PAN_SLIDER, kCentre, 0, 255);
    m_PanSlider->Bind(wxEVT_SLIDER, &poControlPanelPanTiltParameter::OnSlider, this);
    sizer->Add(m_PanSlider, 0, wxEXPAND | wxLEFT, 20);

    // Side by side, or in further lines where the page is too narrow.
    luFlowSizer* buttons = new luFlowSizer;
    m_Button = new wxButton(parent, ID_BOTH, _("P/T Default"));
    m_PanButton = new wxButton(parent, ID_PAN, _("Pan Default"));
    m_TiltButton = new wxButton(parent, ID_TILT, _("Tilt Default"));
    for (wxButton* button : {m_Button, m_PanButton, m_TiltButton})
    {
        button->Bind(wxEVT_BUTTON, &poControlPanelPanTiltParameter::OnButton, this);
        buttons->Add(button, 1, wxLEFT, 5);
    }
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    return sizer;
}

// Copies the levels to the sliders but skips those outside 0 to 255: the initial 32767, or the -1
// that ShowLiveLevel stores for an absent axis, leaves the slider where it is. Setting a wxSlider
// from code sends no wxEVT_SLIDER, so this does not come back through OnSlider to the fixtures.
void poControlPanelPanTiltParameter::MoveSliders()
{
    if (m_PanSlider && m_Pan >= 0 && m_Pan <= 255)
        m_PanSlider->SetValue(m_Pan);
    if (m_TiltSlider && m_Tilt >= 0 && m_Tilt <= 255)
        m_TiltSlider->SetValue(m_Tilt);
}

// Changes only what the row shows; ApplyAxesAction does the release on the fixtures.
void poControlPanelPanTiltParameter::ReleaseAxes(int which)
{
    if (which == AxesBoth || which == AxisPan)
    {
        m_PanControlled = false;
        m_Pan = kCentre;
    }
    if (which == AxesBoth || which == AxisTilt)
    {
        m_TiltControlled = false;
        m_Tilt = kCentre;
    }
    // The row counts as controlled while either axis is held: releasing pan with tilt still held
    // leaves this true.
    m_Controlled = m_PanControlled || m_TiltControlled;
    MoveSliders();
    m_PadDirty = true;
}

// Like ReleaseAxes, this touches the shown state alone. A library default of -1 means there is
// none, and that axis keeps its level and its flag.
void poControlPanelPanTiltParameter::DefaultAxes(int which)
{
    if ((which == AxesBoth || which == AxisTilt) && m_TiltParameter && m_TiltParameter->m_Default != -1)
    {
        m_Controlled = m_TiltControlled = true;
        m_Tilt = m_TiltParameter->m_Default;
    }
    if ((which == AxesBoth || which == AxisPan) && m_PanParameter && m_PanParameter->m_Default != -1)
    {
        m_Controlled = m_PanControlled = true;
        m_Pan = m_PanParameter->m_Default;
    }
    MoveSliders();
    m_PadDirty = true;
}

// Shows each default mirrored on the 0 to 255 scale: a default of 100 appears as 255 - 100 = 155,
// and 0 as 255. Axes without a default are left alone, as in DefaultAxes.
void poControlPanelPanTiltParameter::ShowMirroredDefault()
{
    if (m_TiltParameter && m_TiltParameter->m_Default != -1)
    {
        m_Controlled = m_TiltControlled = true;
        m_Tilt = 255 - m_TiltParameter->m_Default;
    }
    if (m_PanParameter && m_PanParameter->m_Default != -1)
    {
        m_Controlled = m_PanControlled = true;
        m_Pan = 255 - m_PanParameter->m_Default;
    }
    MoveSliders();
    m_PadDirty = true;
}

// Ignores the level passed in, since one number cannot describe two axes, and reads both from the
// panel's shown fixture. Only the control and lock layers are asked, and -1 is taken as not held.
// With pan at 40 and tilt at -1, pan shows 40 as controlled while tilt goes back to 127 as
// released. Without a panel or fixture both axes are released.
void poControlPanelPanTiltParameter::SetValue(int, poControlPanelFixture* panel)
{
    poFixture* fixture = panel ? panel->GetShownFixture() : nullptr;
    poFixtureParameter* pan = fixture ? fixture->FindParameter("Pan") : nullptr;
    poFixtureParameter* tilt = fixture ? fixture->FindParameter("Tilt") : nullptr;
    const int panLevel = pan ? pan->GetLayerLevel(LayerControl | LayerLock) : -1;
    const int tiltLevel = tilt ? tilt->GetLayerLevel(LayerControl | LayerLock) : -1;
    if (panLevel == -1)
        ReleaseAxes(AxisPan);
    else
    {
        m_Pan = panLevel;
        m_Controlled = m_PanControlled = true;
        // Resetting the shown flags makes the next UpdateButton set the labels and repaint even if
        // the axis was held before.
        m_ShownControlled = m_ShownPanControlled = false;
    }
    if (tiltLevel == -1)
        ReleaseAxes(AxisTilt);
    else
    {
        m_Tilt = tiltLevel;
        m_Controlled = m_TiltControlled = true;
        m_ShownControlled = m_ShownTiltControlled = false;
    }
    MoveSliders();
    m_PadDirty = true;
}

// Shows the fixture's output without taking control: the controlled flags stay as they are, and
// m_ShowLivePosition lets OnPaint draw the lines without them.
void poControlPanelPanTiltParameter::ShowLiveLevel(int, poControlPanelFixture* panel)
{
    poFixture* fixture = panel ? panel->GetShownFixture() : nullptr;
    if (!fixture)
        return;
    poFixtureParameter* pan = fixture->FindParameter("Pan");
    poFixtureParameter* tilt = fixture->FindParameter("Tilt");
    m_Pan = pan ? pan->GetLiveUniverseLevel() : -1;
    m_Tilt = tilt ? tilt->GetLiveUniverseLevel() : -1;
    MoveSliders();
    m_ShowLivePosition = true;
    m_PadDirty = true;
    UpdateButton(false);
}

void poControlPanelPanTiltParameter::UpdateFromFixture(poFixture* fixture, poControlPanelFixture* panel)
{
    poFixtureParameter* pan = fixture ? fixture->FindParameterByLibParameter(m_PanParameter) : nullptr;
    poFixtureParameter* tilt = fixture ? fixture->FindParameterByLibParameter(m_TiltParameter) : nullptr;
    const int panLevel = pan ? pan->GetLayerLevel(LayerControl | LayerLock) : -1;
    const int tiltLevel = tilt ? tilt->GetLayerLevel(LayerControl | LayerLock) : -1;
    // The whole row is released only when neither axis is held; otherwise SetValue decides for
    // each axis. It reads the levels again from the panel's shown fixture, so that must be the
    // fixture passed in here.
    if (panLevel == -1 && tiltLevel == -1)
        ShowReleased();
    else
        SetValue(0, panel);
    UpdateButton(false);
}

// Matches an axis by its coarse or its fine library parameter. The axis is tested by exclusion so
// that AxesBoth needs no case of its own: a pan parameter passes for AxisPan and AxesBoth and
// fails for AxisTilt. The null check matters because a missing fine parameter is null too and
// would otherwise match.
bool poControlPanelPanTiltParameter::DrivesAxes(const poFixtureParameter* parameter, int which) const
{
    const poLibParameter* lib = parameter->GetLibParameter();
    if (!lib)
        return false;
    const bool pan = lib == m_PanParameter || lib == m_PanFineParameter;
    const bool tilt = lib == m_TiltParameter || lib == m_TiltFineParameter;
    return (pan && which != AxisTilt) || (tilt && which != AxisPan);
}

bool poControlPanelPanTiltParameter::Drives(const poFixtureParameter* parameter) const
{
    return DrivesAxes(parameter, AxesBoth);
}

// Writes at once, with a fade of 0. The coarse and the fine parameter of an axis get the same
// number, so a pan of 100 sets both to 100. UpdateStatus runs once per fixture, after its
// parameters are written.
void poControlPanelPanTiltParameter::ApplyPanTilt(int pan, int tilt)
{
    for (poFixture* fixture : SelectedFixtures())
    {
        for (poFixtureParameter* parameter : fixture->GetParameters())
        {
            if (DrivesAxes(parameter, AxisPan))
                parameter->SetLevel(pan, 0);
            else if (DrivesAxes(parameter, AxisTilt))
                parameter->SetLevel(tilt, 0);
        }
        fixture->UpdateStatus();
    }
}

void poControlPanelPanTiltParameter::ApplyAxesAction(int action, int which)
{
    // Read once before the loop, so that the selected fixtures share one fade time even if the
    // Ctrl key changes meanwhile.
    const int fade = ControlFadeTime();
    for (poFixture* fixture : SelectedFixtures())
    {
        for (poFixtureParameter* parameter : fixture->GetParameters())
        {
            if (!DrivesAxes(parameter, which))
                continue;
            if (action == ActionRelease)
                parameter->Release(-1, fade);
            else if (action == ActionDefault)
                parameter->SetDefault(LayerControl, fade);
        }
        fixture->UpdateStatus();
        if (fade > 0)
            fixture->StartControlFade();
    }
}

void poControlPanelPanTiltParameter::OnSlider(wxCommandEvent& event)
{
    m_Controlled = true;
    m_PadDirty = true;
    if (event.GetId() == ID_PAN_SLIDER)
        m_PanControlled = true;
    else if (event.GetId() == ID_TILT_SLIDER)
        m_TiltControlled = true;
    m_Tilt = m_TiltSlider->GetValue();
    m_Pan = m_PanSlider->GetValue();
    ApplyPanTilt(m_Pan, m_Tilt);
}

void poControlPanelPanTiltParameter::OnButton(wxCommandEvent& event)
{
    switch (event.GetId())
    {
    case ID_BOTH:
        // With just one axis held m_Controlled is already true, so this button then releases both
        // axes instead of setting defaults.
        if (m_Controlled)
        {
            ReleaseAxes(AxesBoth);
            ApplyAxesAction(ActionRelease, AxesBoth);
        }
        else
        {
            DefaultAxes(AxesBoth);
            ApplyAxesAction(ActionDefault, AxesBoth);
        }
        break;
    case ID_PAN:
    case ID_TILT:
    {
        const int which = event.GetId() == ID_PAN ? AxisPan : AxisTilt;
        const bool held = which == AxisPan ? m_PanControlled : m_TiltControlled;
        if (held)
        {
            ReleaseAxes(which);
            ApplyAxesAction(ActionRelease, which);
        }
        else
        {
            DefaultAxes(which);
            ApplyAxesAction(ActionDefault, which);
        }
        break;
    }
    default:
        break;
    }
}

// The force flag has no effect here; SetValue gets the same result by resetting the shown flags.
// Labels are set only where the actual and the shown flag differ, so repeated calls without a
// change do nothing.
void poControlPanelPanTiltParameter::UpdateButton(bool)
{
    bool changed = false;
    if (m_Controlled != m_ShownControlled)
    {
        m_ShownControlled = m_Controlled;
        m_Button->SetLabel(m_Controlled ? _("P/T Release") : _("P/T Default"));
        changed = true;
    }
    if (m_PanControlled != m_ShownPanControlled)
    {
        m_ShownPanControlled = m_PanControlled;
        m_PanButton->SetLabel(m_PanControlled ? _("Pan Release") : _("Pan Default"));
        changed = true;
    }
    if (m_TiltControlled != m_ShownTiltControlled)
    {
        m_ShownTiltControlled = m_TiltControlled;
        m_TiltButton->SetLabel(m_TiltControlled ? _("Tilt Release") : _("Tilt Default"));
        changed = true;
    }
    if (changed)
    {
        m_PanSlider->Refresh();
        m_TiltSlider->Refresh();
        m_Button->Refresh();
        m_Pad->Refresh();
    }
    // Covers moves that change a level but no flag, such as a further drag on the pad. The flag
    // starts true, so the first call repaints.
    if (m_PadDirty)
    {
        m_Pad->Refresh();
        m_PadDirty = false;
    }
}

void poControlPanelPanTiltParameter::OnMouse(wxMouseEvent& event)
{
    // Motion without the left button is passed on and changes nothing.
    if (!event.LeftIsDown())
    {
        event.Skip();
        return;
    }
    const wxPoint point = event.GetPosition();
    const wxSize size = m_Pad->GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    m_Controlled = m_PanControlled = m_TiltControlled = true;
    // Scales the position to the slider's maximum: on a pad 200 wide, x = 50 gives 255 * 0.25 =
    // 63.75, cut to 63. The clamp below keeps positions beyond an edge at 0 or 255.
    const double pan = m_PanSlider->GetMax() * (static_cast<double>(point.x) / size.x);
    const double tilt = m_TiltSlider->GetMax() * (static_cast<double>(point.y) / size.y);
    m_Pan = std::clamp(static_cast<int>(pan), 0, 255);
    m_Tilt = std::clamp(static_cast<int>(tilt), 0, 255);
    MoveSliders();
    ApplyPanTilt(m_Pan, m_Tilt);
    m_PadDirty = true;
}

void poControlPanelPanTiltParameter::OnPaint(wxPaintEvent&)
{
    // Created before any return, because a paint handler has to make a paint DC even when it draws
    // nothing.
    wxAutoBufferedPaintDC dc(m_Pad);
    if (!m_Pad->IsShown())
        return;
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    wxCHECK_RET(gc, "gc != 0");
    const wxSize size = m_Pad->GetClientSize();
    const double w = size.x;
    const double h = size.y;
    gc->SetBrush(wxBrush(wxColour(50, 50, 50)));
    gc->SetPen(wxPen(GetSelectionBlueColour(), 1));
    gc->DrawRectangle(0, 0, w - 1, h - 1);
    gc->StrokeLine(0, h / 2, w, h / 2);
    gc->StrokeLine(w / 2, 0, w / 2, h);
    if (!m_Controlled && !m_ShowLivePosition)
        return;
    // Scales a level back to pixels and keeps the line on the pad: at a width of 250, level 127
    // lands at about 124.5, while 255 would give 250 and is limited to 249.
    const float px = std::min<float>(static_cast<float>(w) / 255 * m_Pan, static_cast<float>(w - 1));
    const float py = std::min<float>(static_cast<float>(h) / 255 * m_Tilt, static_cast<float>(h - 1));
    // Red marks a controlled position, the selection blue a live one that is only being watched.
    const wxColour colour = m_Controlled ? wxColour(255, 0, 0) : GetSelectionBlueColour();
    gc->SetPen(wxPen(colour, 1));
    gc->SetFont(GetBoldFont(10), colour);
    if (m_PanControlled || m_ShowLivePosition)
    {
        gc->StrokeLine(px, 0, px, h);
        gc->DrawText(wxString::Format("Pan: %d", m_Pan), 5, 5);
    }
    if (m_TiltControlled || m_ShowLivePosition)
    {
        gc->StrokeLine(0, py, w, py);
        gc->DrawText(wxString::Format("Tilt: %d", m_Tilt), 5, 18);
    }
}
