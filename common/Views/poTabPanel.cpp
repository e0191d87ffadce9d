#include "common/Views/poTabPanel.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "Library/Controls/luLookHelpers.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"

#include <memory>
#include <set>

wxIMPLEMENT_CLASS(poTabPanel, wxAuiNotebook);

poTabPanel::poTabPanel(wxWindow* parent, wxWindowID id, const wxString& name)
    : wxAuiNotebook(parent, id, wxDefaultPosition, wxDefaultSize,
                    wxAUI_NB_DEFAULT_STYLE & ~wxAUI_NB_CLOSE_ON_ACTIVE_TAB)
{
    SetName(name);
    SetDarkBackground(this);
    Bind(luEVT_FILTER_OPEN_NEW, &poTabPanel::OnFilterOpenNew, this);
}

void poTabPanel::AddTab(wxWindow* view, const wxString& name, size_t position)
{
    const wxString label = name.empty() ? view->GetName() : name;
    if (position >= GetPageCount())
        AddPage(view, label, false);
    else
        InsertPage(position, view, label, false);
}

namespace
{
// The history as the record keeps it, newest first: added oldest first.
void RestoreHistory(luFilterComboCtrl* box, const wxArrayString& history)
{
    for (size_t i = history.GetCount(); i > 0; --i)
        box->AddToHistory(history[i - 1]);
}
} // namespace

wxWindow* poTabPanel::AddTabFromInfo(const poTabInfo& info, luPool* pool)
{
    wxWindow* view = nullptr;
    if (info.Type == "poFilterCanvas")
    {
        poFilterCanvas* canvas = new poFilterCanvas(this, wxID_ANY, pool, info.Name, info.Filter);
        canvas->SetTabInfo(info);
        RestoreHistory(canvas->GetFilterBox(), info.FilterHistory);
        view = canvas;
    }
    else if (info.Type == "poFilterFixtureCanvas")
    {
        poFilterFixtureCanvas* fixtures = new poFilterFixtureCanvas(this, wxID_ANY, pool, info.Name, info.Filter);
        fixtures->SetTabInfo(info);
        RestoreHistory(fixtures->GetFilterBox(), info.FilterHistory);
        view = fixtures;
    }
    else if (info.Type == "poUniverseCanvas")
    {
        // The universe of the record's number and type, or the node port
        // it names; a port whose node is gone makes no view.
        view = poUniverseCanvas::CreateFromTabInfo(this, info);
    }
    if (view)
        AddTab(view);
    // Laid out for the size the tab gave it.
    if (poUniverseCanvas* universeView = dynamic_cast<poUniverseCanvas*>(view))
        universeView->Relayout();
    return view;
}

void poTabPanel::DetachPools()
{
    for (size_t i = 0; i < GetPageCount(); ++i)
    {
        wxWindow* page = GetPage(i);
        if (poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(page))
            canvas->DetachPool();
        else if (poFilterFixtureCanvas* fixtures = dynamic_cast<poFilterFixtureCanvas*>(page))
            fixtures->DetachPool();
    }
}

void poTabPanel::OnFilterOpenNew(wxCommandEvent& event)
{
    poTabInfo* record = static_cast<poTabInfo*>(event.GetClientData());
    if (!record)
    {
        event.Skip();
        return;
    }
    // The record is the panel's from here on.
    event.SetClientData(nullptr);
    std::unique_ptr<poTabInfo> info(record);
    // The new tab shows what the user typed within the view's filter, and
    // is named after it.
    wxString typed = event.GetString();
    typed.Trim(true).Trim(false);
    if (!typed.empty())
    {
        info->Filter = info->Filter.empty() ? typed : typed + "," + info->Filter;
        info->Name = typed;
    }
    luPool* pool = nullptr;
    wxObject* source = event.GetEventObject();
    if (poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(source))
        pool = canvas->GetPool();
    else if (poFilterFixtureCanvas* fixtures = dynamic_cast<poFilterFixtureCanvas*>(source))
        pool = fixtures->GetPool();
    if (!pool)
        return;
    wxWindow* view = AddTabFromInfo(*info, pool);
    if (view)
        SetSelection(GetPageIndex(view));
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
