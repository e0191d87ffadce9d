/*
 * Records a view's context menu and picks an entry from it. Request stores the ID in m_Answer and
 * sends the context menu event; if the view calls the hook while handling it, the hook notes the
 * entries and sends the command before ProcessEvent returns.
 */
#include "tests/support/luMenuRecorder.h"

#include <wx/event.h>
#include <wx/menu.h>
#include <wx/window.h>

std::function<void(wxWindow*, wxMenu&)> luMenuRecorder::Hook()
{
    return [this](wxWindow* view, wxMenu& menu)
    {
        m_Labels.clear();
        m_Ids.clear();
        for (wxMenuItem* item : menu.GetMenuItems())
        {
            m_Labels.push_back(item->GetItemLabelText());
            m_Ids.push_back(item->GetId());
        }
        if (m_Answer != wxID_NONE)
        {
            // What the toolkit sends for the chosen entry.
            wxCommandEvent chosen(wxEVT_MENU, m_Answer);
            chosen.SetEventObject(&menu);
            view->GetEventHandler()->ProcessEvent(chosen);
        }
    };
}

void luMenuRecorder::Choose(wxWindow* window, int id)
{
    Request(window, id, window->GetScreenPosition());
}

void luMenuRecorder::ChooseFromKeyboard(wxWindow* window, int id)
{
    Request(window, id, wxDefaultPosition);
}

void luMenuRecorder::Request(wxWindow* window, int id, const wxPoint& screen)
{
    m_Answer = id;
    wxContextMenuEvent request(wxEVT_CONTEXT_MENU, window->GetId(), screen);
    request.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(request);
    // Back to none, so a menu opened later without Request is recorded but not answered.
    m_Answer = wxID_NONE;
}
