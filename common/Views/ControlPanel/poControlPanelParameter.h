#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <vector>

class poControlPanelFixture;
class poFixture;
class poFixtureParameter;
class poLibParameter;
class wxButton;
class wxChoice;
class wxSizer;
class wxSlider;
class wxStaticText;
class wxWindow;

// One row of the fixture panel: a label, a level slider 0..255, the level
// as a number, a Default/Release button and, when the library parameter has
// named ranges, a choice of them. Moving the slider or choosing a range
// writes the level into the control layer of that parameter (and its fine
// parameter, with the same level) of every selected fixture; the button
// puts the parameter to its library default or releases it.
//
// A row is not a window: it builds its controls on a page of the fixture
// panel and binds their events to itself. The fixture panel owns the rows
// and destroys a page's windows before it deletes the page's rows. The
// intensity, pan/tilt and grouped rows derive from it. GUI thread.
class poControlPanelParameter : public wxEvtHandler
{
public:
    enum
    {
        ID_BUTTON = 6499,
        ID_RANGE = 6500,
        ID_SLIDER = 6501,
    };
    // What ApplyAction does (as poFixture::ApplyParameterAction, and 3 the
    // intensity row's fade out).
    enum
    {
        ActionRelease = 0,
        ActionDefault = 2,
        ActionFadeOut = 3,
    };

    poControlPanelParameter();
    // index: -1 labels the row "Master <name>", n >= 0 "<name> n", -2 just
    // the name.
    poControlPanelParameter(wxWindow* parent, poLibParameter* libParameter, poLibParameter* fineLibParameter,
                            int index);
    ~poControlPanelParameter() override = default;

    virtual wxSizer* CreateControls(wxWindow* parent);
    virtual void ShowDefault();
    virtual void ShowMirroredDefault();
    virtual void ShowReleased();
    virtual void SetValue(int level, poControlPanelFixture* panel);
    virtual void ShowLiveLevel(int level, poControlPanelFixture* panel);
    virtual void UpdateButton(bool force);
    virtual void UpdateFromFixture(poFixture* fixture, poControlPanelFixture* panel);
    virtual void OnSlider(wxCommandEvent& event);
    virtual void OnRangeChoice(wxCommandEvent& event);
    virtual void OnButton(wxCommandEvent& event);
    virtual void ApplyLevel(int level);
    virtual void ApplyAction(int action);

    const wxString& GetName() const { return m_Name; }
    poLibParameter* GetLibParameter() const { return m_LibParameter; }
    poLibParameter* GetFineLibParameter() const { return m_FineLibParameter; }
    int GetValue() const { return m_Value; }
    bool IsControlled() const { return m_Controlled; }
    wxSlider* GetSlider() const { return m_Slider; }
    wxButton* GetButton() const { return m_Button; }
    wxStaticText* GetValueText() const { return m_ValueText; }
    wxChoice* GetRangeChoice() const { return m_RangeChoice; }

    // The fade of control actions: the setting AlwaysFade, turned round
    // while Ctrl is held; ControlFadeTime seconds or none.
    static int ControlFadeTime();
    static bool IsCtrlDown();
    // Tests hold Ctrl without a keyboard: -1 reads the key, 0 up, 1 down.
    static int s_CtrlOverride;
    // The pool's selected fixtures, in pool order.
    static std::vector<poFixture*> SelectedFixtures();

protected:
    // Shows a level on the slider, the number and the range choice.
    void ShowLevel(int level);
    // Whether the fixture parameter is one this row drives.
    virtual bool Drives(const poFixtureParameter* parameter) const;

    wxString m_Name;
    wxStaticText* m_ValueText = nullptr;
    wxChoice* m_RangeChoice = nullptr;
    wxButton* m_Button = nullptr;
    wxSlider* m_Slider = nullptr;
    poLibParameter* m_LibParameter = nullptr;
    poLibParameter* m_FineLibParameter = nullptr;
    int m_Value = 0;
    int m_Index = -2;
    bool m_Controlled = false;
    bool m_ShownControlled = false;
};

typedef std::vector<poControlPanelParameter*> poControlPanelParameterList;
