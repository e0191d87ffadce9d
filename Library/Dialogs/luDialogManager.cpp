#include "Library/Dialogs/luDialogManager.h"

#include <wx/event.h>

luDialogManager::luDialogManager() = default;

luDialogManager::~luDialogManager()
{
    for (wxDialog* dialog : m_Dialogs)
    {
        dialog->Unbind(wxEVT_DESTROY, &luDialogManager::OnDialogDestroyed, this);
        dialog->Unbind(wxEVT_SHOW, &luDialogManager::OnDialogShown, this);
    }
    m_Dialogs.Clear();
    m_Answered.clear();
}

void luDialogManager::Add(wxDialog* dialog)
{
    if (!dialog)
        return;
    m_Dialogs.Append(dialog);
    dialog->Bind(wxEVT_DESTROY, &luDialogManager::OnDialogDestroyed, this);
    dialog->Bind(wxEVT_SHOW, &luDialogManager::OnDialogShown, this);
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
    dialog->Unbind(wxEVT_SHOW, &luDialogManager::OnDialogShown, this);
    m_Dialogs.DeleteObject(dialog);
    m_Answered.erase(dialog);
}

wxDialog* luDialogManager::FindKept(const wxObject* object) const
{
    for (wxDialog* dialog : m_Dialogs)
    {
        if (static_cast<const wxObject*>(dialog) == object)
            return dialog;
    }
    return nullptr;
}

void luDialogManager::OnDialogShown(wxShowEvent& event)
{
    event.Skip();
    wxDialog* dialog = FindKept(event.GetEventObject());
    if (!dialog)
        return;
    if (!event.IsShown())
    {
        m_Answered.insert(dialog);
        return;
    }
    // A dialog answered before the window system had put it on the screen
    // gets that system's map notice afterwards, which marks it shown again
    // although the screen shows nothing: it would never be handed back,
    // and its owner would wait for the answer for ever. It is hidden
    // again, as its answer left it.
    if (m_Answered.count(dialog) != 0)
        dialog->Hide();
}

void luDialogManager::OnDialogDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    // The window is half destroyed: compare addresses only. Destroy events
    // of its children may come by as well and are not ours.
    if (wxDialog* dialog = FindKept(event.GetEventObject()))
        Forget(dialog);
}
