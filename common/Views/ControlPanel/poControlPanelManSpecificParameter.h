#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class poControlPanelRdmDevice;
class poRdmDevice;
class poRdmDeviceResponseEvent;
struct poRdmManSpecificPid;
class wxButton;
class wxDialog;
class wxSizer;
class wxStaticText;
class wxWindow;

// One manufacturer-specific parameter of the RDM device panel: its name,
// the device's description of it and a "Get/Set" button that opens the
// parameter's dialog for the device. While that dialog is open the row
// hands it the device's responses for its parameter.
//
// A row is not a window: it builds its controls on the panel's scrolled
// window and binds its button to itself. The panel owns the rows; a row
// deleted or told to forget its device while its dialog is open ends the
// dialog, and the dialog is destroyed by the handler that opened it. GUI
// thread.
class poControlPanelManSpecificParameter : public wxEvtHandler
{
public:
    enum
    {
        ID_GET_SET = 7001,
    };

    poControlPanelManSpecificParameter();
    poControlPanelManSpecificParameter(poControlPanelRdmDevice* panel, poRdmDevice* device,
                                       poRdmManSpecificPid* description);
    ~poControlPanelManSpecificParameter() override;

    // The row's controls on the parent, in a vertical sizer; null without a
    // description.
    wxSizer* CreateControls(wxWindow* parent);
    void OnGetSet(wxCommandEvent& event);
    // A response for the row's parameter: an acknowledged answer is shown
    // in the open dialog; a refusal, or no dialog, shows nothing.
    void HandleResponse(const poRdmDeviceResponseEvent& response);
    // The device left the show: nothing more is sent for it, an open dialog
    // closes.
    void ForgetDevice();

    int GetPid() const;
    const wxString& GetLabel() const { return m_Label; }
    wxStaticText* GetDescriptionText() const { return m_DescriptionText; }
    wxButton* GetGetSetButton() const { return m_GetSetButton; }
    poRdmDevice* GetDevice() const { return m_Device; }
    wxDialog* GetDialog() const { return m_Dialog; }
    bool IsDialogOpen() const { return m_Dialog != nullptr; }

private:
    void EndDialog();

    wxString m_Label;
    wxStaticText* m_DescriptionText = nullptr;
    wxButton* m_GetSetButton = nullptr;
    poRdmManSpecificPid* m_Description = nullptr;
    poRdmDevice* m_Device = nullptr;
    poControlPanelRdmDevice* m_Panel = nullptr;
    wxDialog* m_Dialog = nullptr;
    // False once the row is deleted: the handler that runs its dialog
    // learns it when the dialog returns.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poControlPanelManSpecificParameter);
};

typedef std::vector<poControlPanelManSpecificParameter*> poControlPanelManSpecificParameterList;
