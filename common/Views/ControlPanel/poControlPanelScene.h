#pragma once

#include <wx/panel.h>

class poScene;
class wxSpinCtrl;
class wxStaticText;

// The control panel of a selected scene: its name, "Release" and "Play"
// with a fade time in whole seconds. GUI thread.
class poControlPanelScene : public wxPanel
{
public:
    enum
    {
        ID_RELEASE = 6000,
        ID_PLAY = 6001,
        ID_FADE = 6002,
    };

    poControlPanelScene() = default;
    explicit poControlPanelScene(wxWindow* parent);

    // A scene becomes the panel's and its name is shown; null changes
    // nothing.
    void SetScene(poScene* scene);
    poScene* GetScene() const { return m_Scene; }
    // The scene is leaving the show: Play and Release do nothing until
    // another scene is set.
    void ForgetObject(const wxObject* object);

    wxSpinCtrl* GetFadeSpin() const { return m_FadeSpin; }
    wxStaticText* GetNameText() const { return m_NameText; }

private:
    void OnPlay(wxCommandEvent& event);
    void OnRelease(wxCommandEvent& event);

    poScene* m_Scene = nullptr;
    wxStaticText* m_NameText = nullptr;
    wxSpinCtrl* m_FadeSpin = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poControlPanelScene);
    wxDECLARE_EVENT_TABLE();
};
