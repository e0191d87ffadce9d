#pragma once

#include "common/Views/ControlPanel/poControlPanelParameter.h"

class poLibFixture;
class wxMouseEvent;
class wxPaintEvent;
class wxPanel;

// Pan and tilt of the selected moving heads on an XY pad: a press or drag
// of the left button sets pan from the horizontal and tilt from the
// vertical position (left and top are 0), a vertical tilt slider beside
// it, a pan slider below, and buttons that put both axes, pan or tilt to
// their defaults or release them. A released axis shows the centre, 127.
class poControlPanelPanTiltParameter : public poControlPanelParameter
{
public:
    enum
    {
        ID_TILT_SLIDER = 6503,
        ID_PAN_SLIDER = 6504,
        ID_BOTH = 6505,
        ID_PAN = 6506,
        ID_TILT = 6507,
    };
    // The axes a helper works on.
    enum
    {
        AxesBoth = 0,
        AxisPan = 1,
        AxisTilt = 2,
    };

    poControlPanelPanTiltParameter(wxWindow* parent, poLibFixture* libFixture);

    wxSizer* CreateControls(wxWindow* parent) override;
    void ShowDefault() override { DefaultAxes(AxesBoth); }
    void ShowMirroredDefault() override;
    void ShowReleased() override { ReleaseAxes(AxesBoth); }
    void SetValue(int level, poControlPanelFixture* panel) override;
    void ShowLiveLevel(int level, poControlPanelFixture* panel) override;
    void UpdateButton(bool force) override;
    void UpdateFromFixture(poFixture* fixture, poControlPanelFixture* panel) override;
    void OnSlider(wxCommandEvent& event) override;
    void OnButton(wxCommandEvent& event) override;

    void ReleaseAxes(int which);
    void DefaultAxes(int which);
    void ApplyAxesAction(int action, int which);
    void ApplyPanTilt(int pan, int tilt);

    int GetPan() const { return m_Pan; }
    int GetTilt() const { return m_Tilt; }
    bool IsPanControlled() const { return m_PanControlled; }
    bool IsTiltControlled() const { return m_TiltControlled; }
    wxPanel* GetPad() const { return m_Pad; }
    wxSlider* GetPanSlider() const { return m_PanSlider; }
    wxSlider* GetTiltSlider() const { return m_TiltSlider; }
    wxButton* GetPanButton() const { return m_PanButton; }
    wxButton* GetTiltButton() const { return m_TiltButton; }

    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);

protected:
    bool Drives(const poFixtureParameter* parameter) const override;

private:
    bool DrivesAxes(const poFixtureParameter* parameter, int which) const;
    void MoveSliders();

    int m_Pan = 32767;
    int m_Tilt = 32767;
    poLibFixture* m_LibFixture = nullptr;
    poLibParameter* m_PanParameter = nullptr;
    poLibParameter* m_PanFineParameter = nullptr;
    poLibParameter* m_TiltParameter = nullptr;
    poLibParameter* m_TiltFineParameter = nullptr;
    wxPanel* m_Pad = nullptr;
    wxSlider* m_PanSlider = nullptr;
    wxSlider* m_TiltSlider = nullptr;
    wxButton* m_PanButton = nullptr;
    wxButton* m_TiltButton = nullptr;
    bool m_PanControlled = false;
    bool m_TiltControlled = false;
    bool m_ShownPanControlled = false;
    bool m_ShownTiltControlled = false;
    bool m_ShowLivePosition = false;
    bool m_PadDirty = true;
};
