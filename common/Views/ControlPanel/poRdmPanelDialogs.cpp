#include "common/Views/ControlPanel/poRdmPanelDialogs.h"

#include "Library/Dialogs/luPrompt.h"
#include "common/Dialogs/Rdm/poManSpecificPIDDialog.h"
#include "common/Dialogs/Rdm/poSaveRDMProfileDialog.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmDeviceResponseEvent.h"
#include "common/PoltraObjects/Rdm/poRdmProfileHandler.h"

#include <wx/toplevel.h>

namespace
{
// The window the dialogs and questions stand on: the panel's top-level
// window, which outlives the panel (a device deleted while a dialog is
// open may rebuild or remove the panel under it).
wxWindow* DialogParent(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    return top ? top : window;
}
} // namespace

poRdmPanelDialogs& poRdmPanelDialogs::Get()
{
    static poRdmPanelDialogs dialogs;
    return dialogs;
}

void poRdmPanelDialogs::Install()
{
    poRdmPanelDialogs& dialogs = Get();
    dialogs.m_CreatePidDialog = [](wxWindow* parent, poRdmManSpecificPid* description,
                                   poRdmDevice* device) -> wxDialog*
    {
        if (!description || !device)
            return nullptr;
        return new poManSpecificPIDDialog(parent, wxID_ANY, description, device);
    };
    dialogs.m_ShowResponseValues = [](wxDialog* dialog, const poRdmDeviceResponseEvent& response)
    {
        poManSpecificPIDDialog* pidDialog = dynamic_cast<poManSpecificPIDDialog*>(dialog);
        if (!pidDialog || !response.HasResponse())
            return;
        poRdmDevice* device = pidDialog->GetDevice();
        // The event's object is only compared: it may be a device that is
        // gone.
        if (!device || response.GetEventObject() != static_cast<wxObject*>(device))
            return;
        // A refusal carries its reason, not the parameter's value.
        if (!response.IsAck())
            return;
        pidDialog->OnResponse(device, response.GetPid(), response.GetData(), response.GetDataLength());
    };
    dialogs.m_SaveProfile = [](wxWindow* parent, const wxString& title, poRdmDevice* device)
    {
        if (!device)
            return;
        poSaveRDMProfileDialog* dialog =
            new poSaveRDMProfileDialog(DialogParent(parent), wxID_ANY, title, device);
        luPrompt::Get().ShowModal(dialog);
        dialog->Destroy();
    };
    dialogs.m_HasProfile = [](const wxString& path, poRdmDevice* device)
    { return device && poRdmProfileHandler::HasProfile(path, device); };
    dialogs.m_LoadProfiles = [](wxEvtHandler* owner, const std::vector<poRdmDevice*>& devices)
    {
        // The handler lives for the load: it watches the devices only while
        // it applies them and asks its one question.
        poRdmProfileHandler handler(DialogParent(dynamic_cast<wxWindow*>(owner)));
        handler.LoadProfiles(devices);
    };
}

void poRdmPanelDialogs::Uninstall()
{
    Get() = poRdmPanelDialogs();
}

bool poRdmPanelDialogs::IsComplete() const
{
    return m_CreatePidDialog && m_ShowResponseValues && m_SaveProfile && m_HasProfile && m_LoadProfiles;
}
