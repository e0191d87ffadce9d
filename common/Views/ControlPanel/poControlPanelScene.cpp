/*
 * Builds a small panel that plays or releases one scene with a chosen fade time. SetScene supplies
 * the target and its name, and the two button handlers read the fade from the spin control at the
 * moment of the click. The panel never deletes the scene, so ForgetObject must drop the pointer
 * before the scene goes away; with no target both buttons do nothing.
 */
#include "common/Views/ControlPanel/poControlPanelScene.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/PoltraObjects/Show/poScene.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

wxIMPLEMENT_DYNAMIC_CLASS(poControlPanelScene, wxPanel);

wxBEGIN_EVENT_TABLE(poControlPanelScene, wxPanel)
    EVT_BUTTON(poControlPanelScene::ID_PLAY, poControlPanelScene::OnPlay)
    EVT_BUTTON(poControlPanelScene::ID_RELEASE, poControlPanelScene::OnRelease)
wxEND_EVENT_TABLE()

poControlPanelScene::poControlPanelScene(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    SetDarkBackground(this);
    SetLightForeground(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_NameText = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    m_NameText->SetForegroundColour(GetLightGreyColour());
    m_NameText->SetFont(GetBoldFont());
    sizer->Add(m_NameText, 0, wxALIGN_CENTER, 0);
    sizer->Add(new wxButton(this, ID_RELEASE, _("Release")), 0, wxALL, 5);
    sizer->Add(new wxButton(this, ID_PLAY, _("Play")), 0, wxALL, 5);

    wxBoxSizer* fadeRow = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* fadeLabel = new wxStaticText(this, wxID_STATIC, "Fade time (in seconds)");
    fadeLabel->SetForegroundColour(GetLightGreyColour());
    fadeLabel->SetFont(GetBoldFont());
    fadeRow->Add(fadeLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The spin control's upper limit keeps the handlers' conversion in range: 60000 * 1000 is
    // 60,000,000, which fits a 32-bit int.
    m_FadeSpin = new wxSpinCtrl(this, ID_FADE, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxSP_ARROW_KEYS | wxALIGN_RIGHT, 0, 60000, 5);
    fadeRow->Add(m_FadeSpin, 0, wxALL, 5);
    sizer->Add(fadeRow, 0, wxALL, 0);

    SetSizer(sizer);
    Layout();
}

void poControlPanelScene::SetScene(poScene* scene)
{
    if (!scene)
        return;
    m_Scene = scene;
    // SetLabelText shows an ampersand in the name as it is, where SetLabel would take it for a
    // mnemonic mark.
    m_NameText->SetLabelText(scene->GetName());
    Layout();
}

void poControlPanelScene::ForgetObject(const wxObject* object)
{
    if (object && object == static_cast<const wxObject*>(m_Scene))
    {
        m_Scene = nullptr;
        m_NameText->SetLabel(wxEmptyString);
    }
}

void poControlPanelScene::OnPlay(wxCommandEvent&)
{
    // The spin control counts seconds and the call gets them times 1000, so the initial 5 is
    // passed as 5000.
    if (m_Scene)
        m_Scene->Play(m_FadeSpin->GetValue() * 1000);
}

void poControlPanelScene::OnRelease(wxCommandEvent&)
{
    if (m_Scene)
        m_Scene->Release(m_FadeSpin->GetValue() * 1000);
}
