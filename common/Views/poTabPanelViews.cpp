/*
 * Matches tab records to live view windows and back, and hides the concrete view classes from the
 * tab panel. Going from record to window, CreateView compares the record's Type text; going from
 * window to record or filter, the other functions probe the window with dynamic_cast. The Type
 * texts GetTabInfo writes are the ones CreateView tests, so a saved tab can be built again only
 * while both agree. RunWizard is the second source of new views, and nothing is kept between calls
 * except the drag cursor.
 */
#include "common/Views/poTabPanelViews.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "common/Program/poGlobals.h"
#include "common/Views/PlanView/poFilterCanvas.h"
#include "common/Views/PlanView/poFilterFixtureCanvas.h"
#include "common/Views/UniverseView/poUniverseCanvas.h"
#include "common/Views/poFilterList.h"
#include "common/Views/poTabPanelWizard.h"

#include <wx/bitmap.h>
#include <wx/image.h>

namespace
{
// The history as the record keeps it, newest first: added oldest first.
void RestoreHistory(luFilterComboCtrl* box, const wxArrayString& history)
{
    // The index is unsigned, so the loop runs from the count down to 1 and reads i - 1; three
    // entries are added as 2, 1, 0, and an empty history adds nothing.
    for (size_t i = history.GetCount(); i > 0; --i)
        box->AddToHistory(history[i - 1]);
}
} // namespace

wxWindow* poTabPanelViews::CreateView(wxWindow* parent, const poTabInfo& info, luPool* pool)
{
    if (info.Type == "poFilterList")
    {
        // The program's lists are over the program's pool; columns, icons,
        // history and sorting come from the record.
        if (pool == g_Pool)
            return poFilterList::CreateFromTabInfo(parent, info);
        // Over another pool only the name and filter of the record are used, and the explicit
        // Reload brings in the rows.
        poFilterList* list = new poFilterList(parent, wxID_ANY, pool, g_PropertyGrid, info.Name, info.Filter);
        list->Reload();
        return list;
    }
    if (info.Type == "poFilterCanvas")
    {
        poFilterCanvas* canvas = new poFilterCanvas(parent, wxID_ANY, pool, info.Name, info.Filter);
        // The constructor gets only name and filter; the remaining settings follow from the
        // record, and the history is put into the filter box separately.
        canvas->SetTabInfo(info);
        RestoreHistory(canvas->GetFilterBox(), info.FilterHistory);
        return canvas;
    }
    if (info.Type == "poFilterFixtureCanvas")
    {
        poFilterFixtureCanvas* fixtures = new poFilterFixtureCanvas(parent, wxID_ANY, pool, info.Name, info.Filter);
        fixtures->SetTabInfo(info);
        RestoreHistory(fixtures->GetFilterBox(), info.FilterHistory);
        return fixtures;
    }
    // The pool argument plays no part here, since the universe view is built from parent and
    // record alone.
    if (info.Type == "poUniverseCanvas")
    {
        // The universe of the record's number and type, or the node port
        // it names; a port whose node is gone makes no view.
        return poUniverseCanvas::CreateFromTabInfo(parent, info);
    }
    return nullptr;
}

void poTabPanelViews::GetTabInfo(wxWindow* view, poTabInfo& info)
{
    // A null view fails each cast as well as the last test, so the record is then left as it was.
    if (poFilterList* list = dynamic_cast<poFilterList*>(view))
    {
        info.Type = "poFilterList";
        list->GetTabInfo(info);
    }
    else if (poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(view))
    {
        info.Type = "poFilterCanvas";
        canvas->GetTabInfo(info);
    }
    else if (poFilterFixtureCanvas* fixtures = dynamic_cast<poFilterFixtureCanvas*>(view))
    {
        info.Type = "poFilterFixtureCanvas";
        fixtures->GetTabInfo(info);
    }
    else if (poUniverseCanvas* universe = dynamic_cast<poUniverseCanvas*>(view))
    {
        info.Type = "poUniverseCanvas";
        universe->GetTabInfo(&info);
    }
    else if (view)
    {
        // Any other window is recorded under its wxWidgets class name. CreateView answers null for
        // a Type outside its four, so such a record describes the tab but cannot rebuild it.
        info.Type = view->GetClassInfo()->GetClassName();
    }
}

void poTabPanelViews::DetachPool(wxWindow* view)
{
    if (poFilterList* list = dynamic_cast<poFilterList*>(view))
        list->DetachPool();
    else if (poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(view))
        canvas->DetachPool();
    else if (poFilterFixtureCanvas* fixtures = dynamic_cast<poFilterFixtureCanvas*>(view))
        fixtures->DetachPool();
}

bool poTabPanelViews::GetFilter(wxWindow* view, wxString& filter)
{
    // The caller's string is written only when a cast succeeds; on false it still holds its former
    // value.
    if (poFilterList* list = dynamic_cast<poFilterList*>(view))
        filter = list->GetFilter();
    else if (poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(view))
        filter = canvas->GetFilter();
    else if (poFilterFixtureCanvas* fixtures = dynamic_cast<poFilterFixtureCanvas*>(view))
        filter = fixtures->GetFilter();
    else
        return false;
    return true;
}

void poTabPanelViews::SetFilter(wxWindow* view, const wxString& filter)
{
    if (poFilterList* list = dynamic_cast<poFilterList*>(view))
        list->SetFilter(filter);
    else if (poFilterCanvas* canvas = dynamic_cast<poFilterCanvas*>(view))
        canvas->SetFilter(filter);
    else if (poFilterFixtureCanvas* fixtures = dynamic_cast<poFilterFixtureCanvas*>(view))
        fixtures->SetFilter(filter);
}

void poTabPanelViews::SelectAll(poFilterList* list)
{
    list->SelectAll();
}

wxWindow* poTabPanelViews::RunWizard(wxWindow* parent)
{
    poTabPanelWizard* wizard = new poTabPanelWizard(parent);
    wxWindow* view = nullptr;
    // The view is made while the wizard still exists, because the answers live in the wizard. It
    // becomes a child of parent, not of the wizard, and so outlives the Destroy below.
    if (wizard->Run() && wizard->GetReturnCode() == wxID_OK)
        view = wizard->CreateView(parent);
    wizard->Destroy();
    return view;
}

// The cursor is built on the first call and then shared, so no image work happens during static
// initialisation, before the GUI toolkit is up.
const wxCursor& poTabPanelViews::GetDragCursor()
{
    // A tab with an arrow into it: a framed square and an arrow from its
    // top left corner.
    static const wxCursor cursor = []
    {
        static const char* const rows[16] = {
            "XX..............", "X.X.............", "X..X............", "X...X...........",
            "X....X..........", "X.....X.........", "X..XXXXX........", "X.X.............",
            "XX...XXXXXXXXX..", "X....X.......X..", ".....X.......X..", ".....X.......X..",
            ".....X.......X..", ".....X.......X..", ".....XXXXXXXXX..", "................",
        };
        wxImage image(16, 16);
        // The alpha channel has to exist before SetAlpha may write to it.
        image.InitAlpha();
        for (int y = 0; y < 16; ++y)
        {
            for (int x = 0; x < 16; ++x)
            {
                // Each pixel is black and the alpha alone draws the shape: 'X' is opaque, '.'
                // fully transparent. Rows are indexed y first, and each string must keep 16
                // characters for x to stay in range.
                const bool set = rows[y][x] == 'X';
                image.SetRGB(x, y, 0, 0, 0);
                image.SetAlpha(x, y, set ? 255 : 0);
            }
        }
        // The hotspot is pixel 0,0, the tip of the arrow, so the tab under the tip is the one
        // pointed at.
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
        return wxCursor(image);
    }();
    return cursor;
}
