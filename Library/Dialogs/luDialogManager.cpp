#include "Library/Dialogs/luDialogManager.h"

luDialogManager::luDialogManager() = default;

luDialogManager::~luDialogManager()
{
    for (wxDialog* dialog : m_Dialogs)
        dialog->Unbind(wxEVT_DESTROY, &luDialogManager::OnDialogDestroyed, this);
    m_Dialogs.Clear();
}

void luDialogManager::Add(wxDialog* dialog)
{
    if (!dialog)
        return;
    m_Dialogs.Append(dialog);
    dialog->Bind(wxEVT_DESTROY, &luDialogManager::OnDialogDestroyed, this);
    // Shown, then raised: raising a hidden window shows it behind the
    // framework's back, and its late map notice can show the dialog again
    // after it was answered and hidden.
    dialog->Show(true);
    dialog->Raise();
}

wxDialog* luDialogManager::Find(wxWindowID id) const
{
    for (wxDialog* dialog : m_Dialogs)
    {
        if (dialog->GetId() == id)
            return dialog;
    }
    return nullptr;
}

wxDialog* luDialogManager::TakeHidden()
{
    for (wxDialog* dialog : m_Dialogs)
    {
        if (!dialog->IsShown())
        {
            Forget(dialog);
            return dialog;
        }
    }
    return nullptr;
}

void luDialogManager::Forget(wxDialog* dialog)
{
    dialog->Unbind(wxEVT_DESTROY, &luDialogManager::OnDialogDestroyed, this);
    m_Dialogs.DeleteObject(dialog);
}

void luDialogManager::OnDialogDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // The window is half destroyed: compare addresses only. Destroy events
    // of its children may come by as well and are not ours.
    const wxObject* destroyed = event.GetEventObject();
    for (wxDialog* dialog : m_Dialogs)
    {
        if (static_cast<wxObject*>(dialog) == destroyed)
        {
            Forget(dialog);
            return;
        }
    }
}
