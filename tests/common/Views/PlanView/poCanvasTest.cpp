// A real plan view under the test display: what it paints, and what the
// mouse, the keys and its menus do to the show.
#include "common/Views/PlanView/poCanvas.h"

#include "common/PoltraObjects/Drawing/poDrawObjectImage.h"
#include "common/PoltraObjects/Drawing/poDrawObjectLine.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "common/PoltraObjects/Show/poFixtureCommands.h"
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"
#include "common/Dialogs/poStringDialog.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"
#include "tests/common/Views/PlanView/poCanvasWindowTestSupport.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
struct PlanViewCanvas : poCanvasWindowFixture
{
    bool MenuHas(const wxString& text) const
    {
        return std::find(m_MenuTexts.begin(), m_MenuTexts.end(), text) != m_MenuTexts.end();
    }
};

const wxColour kBackground(40, 40, 40);
} // namespace

TEST_F(PlanViewCanvas, PaintsBackgroundGridAxesButtonsAndObjectsWhereTheyAre)
{
    poFixture* fixture = AddSpotAt(1, 100, 50);
    fixture->SetColour(wxColour(255, 0, 0));
    m_Canvas->UpdateSceneCache();
    wxImage image = Render();
    Keep(image, "plan_view_resting");
    const wxPoint centre(kWidth / 2, kHeight / 2);
    EXPECT_EQ(wxColour(255, 0, 0), PixelAt(image, centre + wxPoint(0, 37))); // the y axis
    EXPECT_EQ(wxColour(255, 0, 0), PixelAt(image, centre + wxPoint(-37, 0))); // the x axis
    EXPECT_EQ(wxColour(150, 150, 150), PixelAt(image, centre + wxPoint(-150, 37)));
    EXPECT_EQ(wxColour(150, 150, 150), PixelAt(image, centre + wxPoint(-37, 150)));
    EXPECT_EQ(kBackground, PixelAt(image, centre + wxPoint(-125, 37)));
    EXPECT_EQ(wxColour(255, 0, 0), PixelAt(image, centre + wxPoint(100, 50)));
    // The six buttons from (5, 5), 22 apart: their outlines in light grey.
    for (int k = 0; k < 6; ++k)
        EXPECT_NE(kBackground, PixelAt(image, wxPoint(5 + 22 * k + 8, 5))) << k;
    EXPECT_EQ(kBackground, PixelAt(image, wxPoint(5 + 22 * 6 + 8, 5)));
    EXPECT_EQ(0, m_Canvas->GetButtons().HitTest(6, 6));
    // "Mouse: N/A" under the buttons while the mouse is outside.
    Mouse(wxEVT_LEAVE_WINDOW, wxPoint(0, 0));
    image = Render();
    bool text = false;
    for (int x = 5; x < 90 && !text; ++x)
        for (int y = 25; y < 40 && !text; ++y)
            text = PixelAt(image, wxPoint(x, y)) != kBackground;
    EXPECT_TRUE(text);
}

TEST_F(PlanViewCanvas, SnappedDragOfSeveralObjectsIsUndoneInOneStep)
{
    poFixture* first = AddSpotAt(1, 0, 0);
    poFixture* second = AddSpotAt(2, 200, 0);
    poUniverse* universe = AddUniverseAt(1, poUNIVERSE_TYPE_SACN, 0, 200);
    first->SetColour(wxColour(255, 0, 0));
    first->SetSelected(true, true, 0);
    second->SetSelected(true, true, 0);
    // Dragged by (+95, +42): the grabbed fixture snaps to (100, 50) and
    // the other moves with it.
    Drag(Pixel(0, 0), Pixel(95, 42));
    EXPECT_EQ(std::vector<double>({100, 50}), Place(first));
    EXPECT_EQ(std::vector<double>({300, 50}), Place(second));
    EXPECT_EQ(std::vector<double>({0, 200}), Place(universe));
    EXPECT_FALSE(first->IsMoved());
    Settle();
    const wxImage image = Render();
    Keep(image, "plan_view_after_drag");
    EXPECT_EQ(wxColour(255, 0, 0), PixelAt(image, Pixel(100, 50)));
    m_Undo.Undo();
    EXPECT_EQ(std::vector<double>({0, 0}), Place(first));
    EXPECT_EQ(std::vector<double>({200, 0}), Place(second));
}

TEST_F(PlanViewCanvas, BandSelectsWhatItHoldsRightwardsAndWhatItTouchesLeftwards)
{
    poFixture* inside = AddSpotAt(1, 0, 0);
    poFixture* across = AddSpotAt(2, 100, 0);
    poFixture* outside = AddSpotAt(3, 300, 0);
    Drag(Pixel(-50, -50), Pixel(110, 50));
    EXPECT_TRUE(inside->IsSelected());
    EXPECT_FALSE(across->IsSelected());
    EXPECT_FALSE(outside->IsSelected());
    Drag(Pixel(110, 50), Pixel(-50, -50));
    EXPECT_TRUE(inside->IsSelected());
    EXPECT_TRUE(across->IsSelected());
    EXPECT_FALSE(outside->IsSelected());

    // Ctrl-click toggles; a click on empty space deselects every object.
    Click(Pixel(300, 0), true);
    EXPECT_TRUE(outside->IsSelected());
    Click(Pixel(0, 0), true);
    EXPECT_FALSE(inside->IsSelected());
    Click(Pixel(-400, -200));
    EXPECT_FALSE(across->IsSelected());
    EXPECT_FALSE(outside->IsSelected());
    EXPECT_TRUE(m_Canvas->GetSelectedObjects().IsEmpty());
}

TEST_F(PlanViewCanvas, RightDragPansAndTheContextMenuStillOpens)
{
    poFixture* fixture = AddSpotAt(12, 0, 0);
    fixture->SetSelected(true, true, 0);
    Mouse(wxEVT_RIGHT_DOWN, Pixel(0, 0));
    const wxPoint start = Pixel(0, 0);
    Mouse(wxEVT_MOTION, start + wxPoint(-30, -20));
    Mouse(wxEVT_MOTION, start + wxPoint(-60, -40));
    EXPECT_FLOAT_EQ(60, m_Canvas->GetView().GetPanX());
    EXPECT_FLOAT_EQ(40, m_Canvas->GetView().GetPanY());
    // The press point stays under the mouse: the fixture is there again.
    Mouse(wxEVT_RIGHT_UP, start + wxPoint(-60, -40));
    EXPECT_EQ(1, m_MenusShown);
    EXPECT_TRUE(MenuHas("Remove Selected Objects"));
    EXPECT_TRUE(MenuHas("Duplicate Fixture")); // the fixture's own entries
    EXPECT_FALSE(MenuHas("Create Hybrid Fixture"));

    // The fixture's own command reaches it: a copy beside it.
    m_MenuChoice = poID_FIXTURE_DUPLICATE;
    Mouse(wxEVT_RIGHT_DOWN, Pixel(0, 0));
    Mouse(wxEVT_RIGHT_UP, Pixel(0, 0));
    EXPECT_EQ(2u, All<poFixture>().size());
}

TEST_F(PlanViewCanvas, HybridIsOfferedForOneFixtureAndOneNetworkItemOnly)
{
    poFixture* fixture = AddSpotAt(1, 0, 0);
    poNetworkItem* item = AddItemAt(0x0A000001, 100, 0);
    poFixture* other = AddSpotAt(2, 200, 0);
    fixture->SetSelected(true, true, 0);
    item->SetSelected(true, true, 0);
    m_Canvas->ShowMenu(*m_Canvas->BuildContextMenu(fixture));
    EXPECT_TRUE(MenuHas("Create Hybrid Fixture"));
    EXPECT_TRUE(MenuHas("Add Connection"));
    other->SetSelected(true, true, 0);
    m_Canvas->ShowMenu(*m_Canvas->BuildContextMenu(fixture));
    EXPECT_FALSE(MenuHas("Create Hybrid Fixture"));
    item->SetSelected(false, true, 0);
    m_Canvas->ShowMenu(*m_Canvas->BuildContextMenu(fixture));
    EXPECT_FALSE(MenuHas("Create Hybrid Fixture"));
}

TEST_F(PlanViewCanvas, WheelZoomsByTheFactorAndIsIgnoredWhileZooming)
{
    Mouse(wxEVT_MOUSEWHEEL, wxPoint(400, 300), false, false, -120);
    EXPECT_FLOAT_EQ(1.08f, m_Canvas->GetView().GetZoomTarget());
    Mouse(wxEVT_MOUSEWHEEL, wxPoint(400, 300), false, false, -120); // still zooming
    EXPECT_FLOAT_EQ(1.08f, m_Canvas->GetView().GetZoomTarget());
    Settle();
    Mouse(wxEVT_MOUSEWHEEL, wxPoint(400, 300), false, false, 120);
    EXPECT_FLOAT_EQ(1.0f, m_Canvas->GetView().GetZoomTarget());
}

TEST_F(PlanViewCanvas, ZTwiceFitsTheSelectionThenEverything)
{
    AddSpotAt(1, 0, 0);
    poFixture* far = AddSpotAt(2, 4000, 0);
    Click(Pixel(0, 0)); // changes the selection
    far->SetSelected(true, true, 0);
    m_Canvas->RunCommand(poCanvas::ID_ZOOM_TO_FIT);
    Settle();
    EXPECT_FLOAT_EQ(2000, m_Canvas->GetView().GetPanX()); // the two selected
    far->SetSelected(false, true, 0);
    m_Canvas->RunCommand(poCanvas::ID_ZOOM_TO_FIT);
    Settle();
    EXPECT_FLOAT_EQ(2000, m_Canvas->GetView().GetPanX()); // all
    EXPECT_NEAR(4050.0 / kWidth, m_Canvas->GetView().GetZoom(), 1e-4);
}

TEST_F(PlanViewCanvas, YesToDeleteRemovesWhatWasAskedAboutNotTheLaterSelection)
{
    poFixture* asked = AddSpotAt(1, 0, 0);
    poFixture* later = AddSpotAt(2, 100, 0);
    poFixture* kept = AddSpotAt(3, 200, 0);
    asked->SetSelected(true, true, 0);
    kept->SetSelected(true, true, 0);
    Key(wxEVT_KEY_DOWN, WXK_DELETE);
    ASSERT_EQ(2u, m_Canvas->GetPendingDelete().GetCount());
    wxDialog* question = nullptr;
    for (wxWindow* child : m_Canvas->GetChildren())
        if (wxDialog* dialog = dynamic_cast<wxDialog*>(child))
            question = dialog;
    ASSERT_NE(nullptr, question);
    // The selection changes while the question is open: what is selected
    // then but was not asked about stays, and so does what was asked about
    // but is no longer selected.
    kept->SetSelected(false, true, 0);
    later->SetSelected(true, true, 0);
    question->SetReturnCode(wxYES);
    question->Hide();
    m_Canvas->ProcessClosedDialogs();
    ASSERT_EQ(2u, All<poFixture>().size());
    EXPECT_EQ(later, All<poFixture>()[0]);
    EXPECT_EQ(kept, All<poFixture>()[1]);
}

TEST_F(PlanViewCanvas, ObjectsDeletedFromOutsideLeaveEveryListOfTheCanvas)
{
    poFixture* dragged = AddSpotAt(1, 0, 0);
    poFixture* arranged = AddSpotAt(2, 100, 0);
    poFixture* kept = AddSpotAt(3, 200, 0);
    poFixture* other = AddSpotAt(4, 300, 0);
    for (poFixture* fixture : {dragged, arranged, kept, other})
        fixture->SetSelected(true, true, 0);
    // Deleted in a bulk update while being dragged.
    Mouse(wxEVT_LEFT_DOWN, Pixel(0, 0), true);
    Mouse(wxEVT_MOTION, Pixel(0, 0) + wxPoint(20, 0), true);
    Mouse(wxEVT_MOTION, Pixel(0, 0) + wxPoint(30, 0), true);
    ASSERT_EQ(4u, m_Canvas->GetMovedObjects().GetCount());
    m_Pool.BeginUpdate();
    m_Pool.Remove(dragged, true, true, true);
    EXPECT_FALSE(m_Canvas->GetObjects().Contains(dragged));
    Mouse(wxEVT_MOTION, Pixel(0, 0) + wxPoint(40, 0), true);
    Mouse(wxEVT_LEFT_UP, Pixel(0, 0) + wxPoint(40, 0));
    m_Pool.EndUpdate();
    EXPECT_EQ(3u, m_Canvas->GetSelectedObjects().GetCount());
    m_Undo.Undo();

    // Deleted, without a notice, between the wizard and the picks.
    poCanvas::s_RunWizard = [](luWizard&) { return true; };
    m_Canvas->StartArrange();
    ASSERT_TRUE(m_Canvas->IsArranging());
    ASSERT_EQ(3u, m_Canvas->GetArrangeObjects().GetCount());
    m_Pool.Remove(arranged, false, true, true);
    EXPECT_EQ(2u, m_Canvas->GetArrangeObjects().GetCount());
    // Selected later: not part of the arrangement.
    poFixture* late = AddSpotAt(5, 900, 900);
    late->SetSelected(true, true, 0);
    poArrangeSettings line;
    line.m_Mode = poArrangeSettings::Line;
    line.m_Align = false;
    line.m_Snap = 0;
    m_Canvas->SetArrangeSettings(line);
    m_Canvas->Pick(0, 500);
    m_Canvas->Pick(100, 500);
    EXPECT_EQ(std::vector<double>({0, 500}), Place(kept));
    EXPECT_EQ(std::vector<double>({100, 500}), Place(other));
    EXPECT_EQ(std::vector<double>({900, 900}), Place(late));
    m_Undo.Undo();
    EXPECT_EQ(std::vector<double>({200, 0}), Place(kept));
    EXPECT_EQ(std::vector<double>({300, 0}), Place(other));
    Render();
}

// Objects leaving the show one after another (Remove Selected) each leave
// every list of the canvas; the others stay in their order, selected as
// they were, and the scene draws what is left.
TEST_F(PlanViewCanvas, ObjectsRemovedOneByOneLeaveTheOthersAsTheyWere)
{
    std::vector<poFixture*> spots;
    for (unsigned id = 1; id <= 5; ++id)
        spots.push_back(AddSpotAt(id, 60.0 * id, 0));
    for (unsigned i : {0u, 2u, 3u})
        spots[i]->SetSelected(true, true, 0);
    m_Canvas->UpdateSceneCache();
    ASSERT_EQ(5u, m_Canvas->GetVisibleObjects().GetCount());
    // Outside a bulk update, as Remove Selected does, and inside one.
    m_Pool.Remove(spots[0], true, true, true);
    m_Pool.BeginUpdate();
    m_Pool.Remove(spots[3], true, true, true);
    m_Pool.EndUpdate();
    // Taken out but kept: it no longer hears from the canvas either.
    const size_t handlers = spots[4]->GetReferences().size();
    m_Pool.Remove(spots[4], true, true, false);
    std::unique_ptr<poFixture> kept(spots[4]);
    EXPECT_EQ(handlers - 1, kept->GetReferences().size());

    const std::vector<luObjectWithProperties*> left(m_Canvas->GetObjects().begin(), m_Canvas->GetObjects().end());
    EXPECT_EQ((std::vector<luObjectWithProperties*>{spots[1], spots[2]}), left);
    EXPECT_EQ(1u, m_Canvas->GetSelectedObjects().GetCount());
    EXPECT_TRUE(m_Canvas->GetSelectedObjects().Contains(spots[2]));
    for (const luObjectWithProperties* object : m_Canvas->GetVisibleObjects())
        EXPECT_TRUE(object == spots[1] || object == spots[2]);
    m_Canvas->UpdateSceneCache();
    EXPECT_EQ(2u, m_Canvas->GetVisibleObjects().GetCount());
    Render();
}

TEST_F(PlanViewCanvas, RemoveLostFromTheCanvasMenuTakesTheItemUnderTheMouse)
{
    poNetworkItem* lost = AddItemAt(0x0A000001, 0, 0);
    poNetworkItem* alsoLost = AddItemAt(0x0A000002, 100, 0);
    AddItemAt(0x0A000003, 200, 0);
    lost->SetStatus(poITEM_STATUS_LOST);
    alsoLost->SetStatus(poITEM_STATUS_LOST);
    lost->SetSelected(true, true, 0);
    alsoLost->SetSelected(true, true, 0);
    m_MenuChoice = poID_REMOVE_LOST_NETWORK_ITEMS;
    Mouse(wxEVT_RIGHT_DOWN, Pixel(0, 0));
    Mouse(wxEVT_RIGHT_UP, Pixel(0, 0));
    EXPECT_TRUE(MenuHas("Remove Lost"));
    EXPECT_EQ(1u, All<poNetworkItem>().size());
    EXPECT_EQ(1u, m_Canvas->GetObjects().GetCount());
    EXPECT_TRUE(m_Canvas->GetSelectedObjects().IsEmpty());
    Render();
}

TEST_F(PlanViewCanvas, SelectedRectangleAndOnTopDrawingAreDrawnAsAsked)
{
    poFixture* fixture = AddSpotAt(1, 0, 0);
    fixture->SetColour(wxColour(255, 0, 0));
    poDrawObjectRectangle* rectangle = AddDrawing<poDrawObjectRectangle>(-200, 0);
    rectangle->m_Width.SetValue(100);
    rectangle->m_Length.SetValue(100);
    rectangle->UpdateSize();
    rectangle->m_LineWeight.SetValue(3);
    rectangle->SetSelected(true, true, 0);
    poDrawObjectRectangle* onTop = AddDrawing<poDrawObjectRectangle>(0, 0);
    onTop->m_Width.SetValue(20);
    onTop->m_Length.SetValue(20);
    onTop->UpdateSize();
    onTop->m_FillColor.SetValue(wxColour(0, 255, 0));
    onTop->SetDrawOnTop(true);
    poDrawObjectImage* image = AddDrawing<poDrawObjectImage>(250, 0);
    m_Canvas->UpdateSceneCache();
    const wxImage picture = Render();
    Keep(picture, "plan_view_drawings");
    EXPECT_EQ(wxColour(200, 200, 200), PixelAt(picture, Pixel(-200, -50) + wxPoint(0, -1)));
    EXPECT_EQ(wxColour(0, 255, 0), PixelAt(picture, Pixel(0, 0)));
    // The new image shows the no-image icon over its 200 × 200.
    EXPECT_NE(kBackground, PixelAt(picture, Pixel(250, 0) + wxPoint(-60, 20)));
    EXPECT_EQ(200, image->GetWidth());
}

TEST_F(PlanViewCanvas, LineBetweenASelectedUniverseAndTheNodeWhoseOutputCarriesIt)
{
    poUniverse* universe = AddUniverseAt(5, poUNIVERSE_TYPE_SACN, -100, 0);
    poVRKNode* node = new poVRKNode;
    node->AddPort("Port 1");
    // An output carrying sACN 5 from one source.
    dynamic_cast<poBidirectionalPortProperty*>(node->GetPort(0))->SetConfigString("o,s,s5");
    At(node, 100, 0);
    m_Pool.Add(node, true);
    ASSERT_EQ(3, node->CheckPorts(5, 0));
    m_Canvas->UpdateSceneCache();
    EXPECT_NE(wxColour(0, 255, 0), PixelAt(Render(), Pixel(0, 0))); // nothing selected: no line
    universe->SetSelected(true, true, 0);
    m_Canvas->UpdateSceneCache();
    const wxImage picture = Render();
    Keep(picture, "plan_view_connection");
    EXPECT_EQ(wxColour(0, 255, 0), PixelAt(picture, Pixel(0, 0)));
}

TEST_F(PlanViewCanvas, TabRecordFromOneCanvasGivesTheSameViewOnAnother)
{
    m_Canvas->PanBy(120, -45, 0);
    m_Canvas->SetZoom(2, 0);
    m_Canvas->RunCommand(poCanvas::ID_SHOW_MATRIX_PIXELS);
    m_Canvas->RunCommand(poCanvas::ID_DISABLE_SELECT_DRAW_OBJECT);
    poTabInfo record;
    m_Canvas->GetTabInfo(record);
    poCanvas second(m_Frame, wxID_ANY);
    second.SetTabInfo(record);
    EXPECT_FLOAT_EQ(120, second.GetView().GetPanX());
    EXPECT_FLOAT_EQ(2, second.GetView().GetZoom());
    EXPECT_EQ(m_Canvas->GetView().Options().ToBits(), second.GetView().Options().ToBits());
    EXPECT_FALSE(second.GetView().Options().m_ShowMatrixPixels);
    EXPECT_TRUE(second.GetView().Options().m_DisableSelectDrawObject);
    Mouse(wxEVT_MOTION, wxPoint(400 + 120 / 2, 300)); // the mouse text reads the world point
}

TEST_F(PlanViewCanvas, GridSizeDialogTakesNumbersAndRefusesNegativeOnes)
{
    const struct
    {
        const char* typed;
        float size;
    } cases[] = {{"25", 25}, {"x", 25}, {"-10", 25}, {"0.001", 0.001f}, {"0", 0}};
    for (const auto& c : cases)
    {
        m_Prompt.AnswerModal(
            [&c](wxDialog* dialog)
            {
                dynamic_cast<poStringDialog*>(dialog)->GetTextCtrl()->SetValue(c.typed);
                return wxID_OK;
            });
        m_Canvas->RunCommand(poCanvas::ID_GRID_SIZE);
        EXPECT_FLOAT_EQ(c.size, m_Canvas->GetView().GetGridSize()) << c.typed;
        Render(); // a 0.001 grid paints without flooding
    }
}

TEST_F(PlanViewCanvas, ArrowsPanOnReleaseAndSpaceHeldPansALeftDrag)
{
    Key(wxEVT_KEY_DOWN, WXK_LEFT);
    EXPECT_FLOAT_EQ(0, m_Canvas->GetView().GetPanX());
    const struct
    {
        int key;
        float x, y;
    } cases[] = {{WXK_LEFT, -50, 0}, {WXK_DOWN, -50, 50}, {WXK_RIGHT, 0, 50}, {WXK_UP, 0, 0}};
    for (const auto& c : cases)
    {
        Key(wxEVT_KEY_UP, c.key);
        EXPECT_FLOAT_EQ(c.x, m_Canvas->GetView().GetPanX()) << c.key;
        EXPECT_FLOAT_EQ(c.y, m_Canvas->GetView().GetPanY()) << c.key;
    }
    poFixture* fixture = AddSpotAt(1, 0, 0);
    Key(wxEVT_KEY_DOWN, WXK_SPACE);
    Drag(Pixel(0, 0), Pixel(0, 0) + wxPoint(-40, 0));
    Key(wxEVT_KEY_UP, WXK_SPACE);
    EXPECT_EQ(std::vector<double>({0, 0}), Place(fixture)); // not moved: the view was
    EXPECT_FLOAT_EQ(40, m_Canvas->GetView().GetPanX());
}

TEST_F(PlanViewCanvas, RemoveSelectedTakesOnlyWhatThisCanvasShows)
{
    poFixture* shown = AddSpotAt(1, 0, 0);
    poGroup* group = AddGroup(1, {1});
    shown->SetSelected(true, true, 0);
    // A group is no canvas object: selected in another view, it stays.
    group->luObjectWithProperties::SetSelected(true, false, 0);
    m_Canvas->RunCommand(poCanvas::ID_REMOVE_SELECTED);
    EXPECT_TRUE(All<poFixture>().empty());
    ASSERT_EQ(1u, All<poGroup>().size());
    EXPECT_TRUE(m_Prompt.GetQuestions().empty());
}

namespace
{
// The letter keys as the user types them: key events of the toolkit handed
// to the frame's window, so that they take the toolkit's own way to the
// focused canvas and its accelerator table, not events handed to the canvas.
// The display's own keyboard focus is not used: suites running beside this
// one on the same test display may take it at any moment.
struct PlanViewCanvasKeys : PlanViewCanvas
{
    void SetUp() override
    {
        ASSERT_TRUE(luWaitUntilMapped(m_Frame));
        m_Canvas->SetFocus();
        luProcessPendingEvents();
        ASSERT_EQ(m_Canvas->GetHandle(), gtk_window_get_focus(GTK_WINDOW(m_Frame->GetHandle())));
    }

    void Send(GdkEventType type, guint keyval)
    {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(m_Frame->GetHandle())));
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        GdkDisplay* display = gdk_display_get_default();
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) &&
            count > 0)
        {
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
            event->key.group = static_cast<guint8>(keys[0].group);
        }
        g_free(keys);
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }

    // Presses the key (a lower-case letter, as typed without Shift) and
    // checks, before it is released, that the canvas has acted on it.
    bool Press(int key, const std::function<bool()>& done)
    {
        Send(GDK_KEY_PRESS, static_cast<guint>(key));
        luProcessPendingEvents();
        const bool handled = done();
        Send(GDK_KEY_RELEASE, static_cast<guint>(key));
        luProcessPendingEvents();
        return handled;
    }
};
} // namespace

TEST_F(PlanViewCanvasKeys, EachOptionLetterTogglesItsOptionOnPress)
{
    poCanvasOptions& o = m_Canvas->Options();
    const struct
    {
        int key;
        bool poCanvasOptions::*option;
    } cases[] = {{'g', &poCanvasOptions::m_GridOn},           {'s', &poCanvasOptions::m_SnapToGrid},
                 {'l', &poCanvasOptions::m_DragLock},         {'m', &poCanvasOptions::m_ShowMousePosition},
                 {'c', &poCanvasOptions::m_ShowConnections},  {'d', &poCanvasOptions::m_ShowDetails}};
    for (const auto& c : cases)
    {
        const int before = o.ToBits();
        const bool was = o.*c.option;
        EXPECT_TRUE(Press(c.key, [&] { return o.*c.option != was; })) << static_cast<char>(c.key);
        // Only its own option changed.
        poCanvasOptions expected;
        expected.FromBits(before);
        expected.*c.option = !was;
        EXPECT_EQ(expected.ToBits(), o.ToBits()) << static_cast<char>(c.key);
    }
}

TEST_F(PlanViewCanvasKeys, GridLetterHidesAndShowsTheGridAtOnce)
{
    // A grid line 50 pixels right of the centre at zoom 1, painted from the
    // scene picture without any other change to the view.
    const wxPoint line(kWidth / 2 + 50, 10);
    ASSERT_EQ(wxColour(150, 150, 150), PixelAt(Render(), line));
    ASSERT_TRUE(Press('g', [this] { return !m_Canvas->Options().m_GridOn; }));
    EXPECT_EQ(kBackground, PixelAt(Render(), line));
    ASSERT_TRUE(Press('g', [this] { return m_Canvas->Options().m_GridOn; }));
    EXPECT_EQ(wxColour(150, 150, 150), PixelAt(Render(), line));
}

TEST_F(PlanViewCanvasKeys, ZFitsTheSelectionThenEverything)
{
    poFixture* near = AddSpotAt(1, 0, 0);
    AddSpotAt(2, 4000, 0);
    near->SetSelected(true, true, 0);
    ASSERT_TRUE(Press('z', [this] { return m_Canvas->GetFitAll(); }));
    Settle();
    EXPECT_FLOAT_EQ(0, m_Canvas->GetView().GetPanX()); // the selected one only
    ASSERT_TRUE(Press('z', [this] { return !m_Canvas->GetFitAll(); }));
    Settle();
    EXPECT_FLOAT_EQ(2000, m_Canvas->GetView().GetPanX()); // both
}

TEST_F(PlanViewCanvasKeys, ALetterStartsTheArrangementOfTheSelection)
{
    poFixture* fixture = AddSpotAt(1, 0, 0);
    fixture->SetSelected(true, true, 0);
    int wizards = 0;
    poCanvas::s_RunWizard = [&wizards](luWizard&)
    {
        ++wizards;
        return true;
    };
    ASSERT_TRUE(Press('a', [this] { return m_Canvas->IsArranging(); }));
    EXPECT_EQ(1, wizards);
    ASSERT_EQ(1u, m_Canvas->GetArrangeObjects().GetCount());
    EXPECT_EQ(fixture, m_Canvas->GetArrangeObjects()[0]);
}

TEST_F(PlanViewCanvasKeys, OLetterOpensTheDrawObjectWizardAndCancelAddsNothing)
{
    int wizards = 0;
    poCanvas::s_RunWizard = [&wizards](luWizard&)
    {
        ++wizards;
        return false; // cancelled
    };
    ASSERT_TRUE(Press('o', [&wizards] { return wizards > 0; }));
    EXPECT_EQ(1, wizards);
    EXPECT_TRUE(All<poDrawObject>().empty());
}

// A plan view without objects that nobody touches paints the same
// picture, so its tick rests until input, a change or an object comes.
TEST_F(PlanViewCanvas, AnEmptyCanvasLeftAloneRestsUntilInputOrAnObjectComes)
{
    wxTimer clock(m_Canvas, 6000);
    clock.Start(3600 * 1000); // never fires here; gives the ticks their interval
    const auto tick = [&] {
        wxTimerEvent event(clock);
        m_Canvas->ProcessWindowEvent(event);
    };
    ASSERT_TRUE(m_Canvas->GetObjects().IsEmpty());
    Render(); // the first paint builds the scene
    tick();   // and the tick after it paints what was asked for
    EXPECT_FALSE(m_Canvas->IsTimedRepaintDue());

    Mouse(wxEVT_MOTION, wxPoint(200, 200));
    EXPECT_TRUE(m_Canvas->IsTimedRepaintDue()) << "the pointer moved: its position is drawn";
    tick();
    EXPECT_FALSE(m_Canvas->IsTimedRepaintDue()) << "repainted once, then at rest again";

    AddSpotAt(1, 100, 50);
    ASSERT_FALSE(m_Canvas->GetObjects().IsEmpty());
    EXPECT_TRUE(m_Canvas->IsTimedRepaintDue()) << "a new object is drawn";
    Render();
    tick();
    EXPECT_FALSE(m_Canvas->IsTimedRepaintDue()) << "an object whose live state stays as it is rests too";
    clock.Stop();
}
