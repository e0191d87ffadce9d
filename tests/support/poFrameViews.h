#pragma once

#include "common/Views/poTabPanel.h"

#include <wx/window.h>

#include <vector>

// The tab panels of a main window, docked and floating (a floating one sits
// in a frame of its own named "frame"), and the views of one kind on them.
inline std::vector<poTabPanel*> poFrameTabPanels(const wxWindow* frame)
{
    std::vector<poTabPanel*> panels;
    for (wxWindow* child : frame->GetChildren())
    {
        if (child->GetName() == "frame")
        {
            for (wxWindow* inner : child->GetChildren())
                if (poTabPanel* panel = dynamic_cast<poTabPanel*>(inner))
                    panels.push_back(panel);
        }
        if (poTabPanel* panel = dynamic_cast<poTabPanel*>(child))
            panels.push_back(panel);
    }
    return panels;
}

template <typename View> std::vector<View*> poFrameViews(const wxWindow* frame)
{
    std::vector<View*> views;
    for (poTabPanel* panel : poFrameTabPanels(frame))
        for (wxWindow* child : panel->GetChildren())
            if (View* view = dynamic_cast<View*>(child))
                views.push_back(view);
    return views;
}
