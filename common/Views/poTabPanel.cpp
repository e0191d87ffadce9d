#include "common/Views/poTabPanel.h"

#include "Library/Controls/luLookHelpers.h"

#include <set>

wxIMPLEMENT_CLASS(poTabPanel, wxAuiNotebook);

poTabPanel::poTabPanel(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxAuiNotebook(parent, id, wxDefaultPosition, wxDefaultSize,
                    wxAUI_NB_DEFAULT_STYLE & ~wxAUI_NB_CLOSE_ON_ACTIVE_TAB)
{
    SetName(name);
    SetDarkBackground(this);
}

void poTabPanel::AddTab(wxWindow* view, const wxString& name, size_t position)
{
    const wxString label = name.empty() ? view->GetName() : name;
    if (position >= GetPageCount())
        AddPage(view, label, false);
    else
        InsertPage(position, view, label, false);
}

wxString poTabPanel::GetUnusedName(wxWindow* frame)
{
    std::set<wxString> used;
    for (wxWindow* child : frame->GetChildren())
    {
        if (dynamic_cast<poTabPanel*>(child))
            used.insert(child->GetName());
        for (wxWindow* grandchild : child->GetChildren())
        {
            if (dynamic_cast<poTabPanel*>(grandchild))
                used.insert(grandchild->GetName());
        }
    }
    for (int n = 0;; ++n)
    {
        const wxString text = wxString::Format("%d", n);
        if (used.count(text) == 0)
            return text;
    }
}
