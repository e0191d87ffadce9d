#include "Library/Controls/luKeyboardFocus.h"

#include <wx/event.h>

void luKeyboardFocus::MakeView(wxWindow* view)
{
    view->SetCanFocus(true);
    // Bound last, so called before the view's own handlers of the press,
    // which then get it as well.
    const auto press = [view](wxMouseEvent& event)
    {
        TakeKeyboard(view);
        event.Skip();
    };
    view->Bind(wxEVT_LEFT_DOWN, press);
    view->Bind(wxEVT_LEFT_DCLICK, press);
}

void luKeyboardFocus::TakeKeyboard(wxWindow* view)
{
    view->wxWindow::SetFocus();
}

luKeyboardFocus::luKeyboardFocus(wxWindow* rebuilt)
    : m_Rebuilt(rebuilt), m_Focus(wxWindow::FindFocus()), m_Within(rebuilt)
{
}

void luKeyboardFocus::Restore()
{
    wxWindow* focus = m_Focus;
    if (focus && focus != m_Rebuilt && !m_Rebuilt->IsDescendant(focus) && wxWindow::FindFocus() != focus)
        focus->SetFocus();
    if (!m_Within.IsWithin(m_Rebuilt))
        m_Within.Restore();
}
