// The plan view through the sequences users make, each step as the user
// takes it: a copy then Delete, a right click then a left drag, a drag then
// a change of the whole plan then Undo, a show with numbers no plan can
// draw, and a request to end while a context menu is open.
#include "common/Views/PlanView/poCanvas.h"

#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "common/Dialogs/poStringDialog.h"
#include "common/PoltraMainFrame/poPoltrav4App.h"
#include "common/PoltraObjects/Drawing/poDrawObjectLine.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "tests/common/Views/PlanView/poCanvasWindowTestSupport.h"
#include "tests/support/luTestApp.h"
#include "Platform/luPopupMenus.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <csignal>
#include <cmath>

namespace
{
struct PlanViewSequences : poCanvasWindowFixture
{
    // Answers the delete question that the Delete key opened.
    void AnswerDeleteQuestion(int answer)
    {
        wxDialog* question = nullptr;
        for (wxWindow* child : m_Canvas->GetChildren())
            if (wxDialog* dialog = dynamic_cast<wxDialog*>(child))
                question = dialog;
        ASSERT_NE(nullptr, question);
        question->SetReturnCode(answer);
        question->Hide();
        m_Canvas->ProcessClosedDialogs();
    }

    // Drag A, change the whole plan, Undo, drag B: a Redo may no longer put
    // the plan change back over B's drag.
    void RedoAfterUndoOfAPlanChangeKeepsALaterDrag(int command)
    {
        poFixture* a = AddSpotAt(1, 0, 0);
        poFixture* b = AddSpotAt(2, 400, 0);
        Drag(Pixel(0, 0), Pixel(100, 0));
        m_Canvas->RunCommand(command);
        if (command == poCanvas::ID_SET_ORIGIN)
            Click(Pixel(100, 0));
        m_Undo.Undo();
        ASSERT_EQ(std::vector<double>({100, 0}), Place(a));
        ASSERT_EQ(std::vector<double>({400, 0}), Place(b));

        Click(Pixel(400, 0));
        Drag(Pixel(400, 0), Pixel(400, 200));
        ASSERT_EQ(std::vector<double>({400, 200}), Place(b));
        EXPECT_EQ(0u, m_Undo.GetRedoCount());
        m_Undo.Redo();
        EXPECT_EQ(std::vector<double>({100, 0}), Place(a));
        EXPECT_EQ(std::vector<double>({400, 200}), Place(b));
        m_Undo.Undo(); // the later drag
        EXPECT_EQ(std::vector<double>({400, 0}), Place(b));
        m_Undo.Undo(); // the first drag
        EXPECT_EQ(std::vector<double>({0, 0}), Place(a));
    }

    poDrawObjectRectangle* AddSquare(float x, float y, float side)
    {
        poDrawObjectRectangle* square = AddDrawing<poDrawObjectRectangle>(x, y);
        square->m_Width.SetValue(side);
        square->m_Length.SetValue(side);
        square->UpdateSize();
        return square;
    }
};
} // namespace

TEST_F(PlanViewSequences, DuplicateThenDeleteTakesOnlyTheCopy)
{
    // Delete with its question, and "Remove Selected Objects" at once.
    std::vector<poDrawObjectRectangle*> originals;
    for (const bool byKey : {true, false})
    {
        const float y = byKey ? 0 : 250;
        poDrawObjectRectangle* original = AddSquare(0, y, 100);
        originals.push_back(original);
        Click(Pixel(0, y));
        ASSERT_TRUE(original->IsSelected());
        m_MenuChoice = poDrawObject::ID_DUPLICATE;
        Mouse(wxEVT_RIGHT_DOWN, Pixel(0, y));
        Mouse(wxEVT_RIGHT_UP, Pixel(0, y));
        ASSERT_EQ(originals.size() + 1, All<poDrawObjectRectangle>().size()) << byKey;
        poDrawObjectRectangle* copy = All<poDrawObjectRectangle>().back();
        EXPECT_FALSE(original->IsSelected());
        EXPECT_TRUE(copy->IsSelected());

        if (byKey)
        {
            Key(wxEVT_KEY_DOWN, WXK_DELETE);
            EXPECT_EQ(1u, m_Canvas->GetPendingDelete().GetCount());
            AnswerDeleteQuestion(wxYES);
        }
        else
        {
            m_Canvas->RunCommand(poCanvas::ID_REMOVE_SELECTED);
        }
        EXPECT_EQ(originals, All<poDrawObjectRectangle>()) << byKey;
    }
}

TEST_F(PlanViewSequences, ObjectDeselectedWithoutANoticeIsNeitherOfferedNorRemoved)
{
    poFixture* quiet = AddSpotAt(1, 0, 0);
    poFixture* item = AddSpotAt(2, 200, 0);
    quiet->SetSelected(true, true, 0);
    item->SetSelected(true, true, 0);
    // As a replaced node or an update does it: no notice reaches the view.
    quiet->SetSelected(false, false, 0);

    Mouse(wxEVT_RIGHT_DOWN, Pixel(200, 0));
    Mouse(wxEVT_RIGHT_UP, Pixel(200, 0));
    EXPECT_EQ(m_MenuTexts.end(), std::find(m_MenuTexts.begin(), m_MenuTexts.end(), "Add Connection"));

    m_Canvas->RunCommand(poCanvas::ID_REMOVE_SELECTED);
    ASSERT_EQ(1u, All<poFixture>().size());
    EXPECT_EQ(quiet, All<poFixture>()[0]);
    // Delete asks about nothing when nothing is selected any more.
    Key(wxEVT_KEY_DOWN, WXK_DELETE);
    EXPECT_TRUE(m_Canvas->GetPendingDelete().IsEmpty());
}

TEST_F(PlanViewSequences, RightClickOnAHandleLeavesTheNextLeftDragToTheBand)
{
    poDrawObjectRectangle* square = AddSquare(0, 0, 100);
    poFixture* far = AddSpotAt(1, -300, 250);
    Click(Pixel(0, 0));
    ASSERT_TRUE(square->IsSelected());
    const size_t steps = m_Undo.GetUndoCount();
    // The right click that opens the menu is on the top-right corner.
    Mouse(wxEVT_RIGHT_DOWN, Pixel(50, -50));
    Mouse(wxEVT_RIGHT_UP, Pixel(50, -50));
    EXPECT_EQ(1, m_MenusShown);
    EXPECT_FALSE(square->IsHandleGrabbed());
    EXPECT_EQ(steps, m_Undo.GetUndoCount());

    // A band far away: the square keeps its size and the band selects.
    Drag(Pixel(-350, 200), Pixel(-250, 300));
    EXPECT_FLOAT_EQ(100, square->m_Width.GetValue());
    EXPECT_FLOAT_EQ(100, square->m_Length.GetValue());
    EXPECT_TRUE(far->IsSelected());

    // A left press on the corner still grabs it and resizes.
    Click(Pixel(0, 0));
    Drag(Pixel(50, -50), Pixel(100, -100));
    EXPECT_FLOAT_EQ(200, square->m_Width.GetValue());
    m_Undo.Undo();
    EXPECT_FLOAT_EQ(100, square->m_Width.GetValue());
}

TEST_F(PlanViewSequences, DragThenSetOriginThenUndoKeepsEveryDistance)
{
    poFixture* a = AddSpotAt(1, 0, 0);
    poFixture* b = AddSpotAt(2, 400, 0);
    Drag(Pixel(0, 0), Pixel(100, 0));
    ASSERT_EQ(std::vector<double>({100, 0}), Place(a));
    m_Canvas->RunCommand(poCanvas::ID_SET_ORIGIN);
    Click(Pixel(100, 0));
    ASSERT_EQ(std::vector<double>({0, 0}), Place(a));
    ASSERT_EQ(std::vector<double>({300, 0}), Place(b));

    m_Undo.Undo(); // the origin
    EXPECT_EQ(std::vector<double>({100, 0}), Place(a));
    EXPECT_EQ(std::vector<double>({400, 0}), Place(b));
    m_Undo.Undo(); // the drag
    EXPECT_EQ(std::vector<double>({0, 0}), Place(a));
    EXPECT_EQ(std::vector<double>({400, 0}), Place(b));
}

TEST_F(PlanViewSequences, RedoAfterUndoOfSetOriginKeepsALaterDrag)
{
    RedoAfterUndoOfAPlanChangeKeepsALaterDrag(poCanvas::ID_SET_ORIGIN);
}

TEST_F(PlanViewSequences, RedoAfterUndoOfRotateKeepsALaterDrag)
{
    RedoAfterUndoOfAPlanChangeKeepsALaterDrag(poCanvas::ID_ROTATE_PLAN_VIEW);
}

TEST_F(PlanViewSequences, DragThenRotateThenUndoPutsPlacesAndTurnsBack)
{
    poFixture* a = AddSpotAt(1, 0, 0);
    poDrawObjectLine* line = AddDrawing<poDrawObjectLine>(400, 0);
    line->m_Rotation.SetValue(30);
    line->UpdateSize();
    Drag(Pixel(0, 0), Pixel(100, 0));
    ASSERT_EQ(std::vector<double>({100, 0}), Place(a));
    m_Canvas->RunCommand(poCanvas::ID_ROTATE_PLAN_VIEW);
    ASSERT_EQ(std::vector<double>({0, 100}), Place(a));
    ASSERT_EQ(std::vector<double>({0, 400}), Place(line));
    ASSERT_FLOAT_EQ(120, line->m_Rotation.GetValue());

    m_Undo.Undo(); // the turn
    EXPECT_EQ(std::vector<double>({100, 0}), Place(a));
    EXPECT_EQ(std::vector<double>({400, 0}), Place(line));
    EXPECT_FLOAT_EQ(30, line->m_Rotation.GetValue());
    m_Undo.Undo(); // the drag
    EXPECT_EQ(std::vector<double>({0, 0}), Place(a));
    EXPECT_EQ(std::vector<double>({400, 0}), Place(line));
}

TEST_F(PlanViewSequences, GridShowsTheNewPlaceAfterSetOriginTurnAndUndo)
{
    poDrawObjectLine* line = AddDrawing<poDrawObjectLine>(0, 0);
    // Owned by the frame; a grid that shows the line as the side pane does.
    luPropertyGrid* grid = new luPropertyGrid(m_Frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 300));
    grid->AddObject(line);
    const auto shownPlace = [grid]() -> wxString {
        EXPECT_TRUE(luRunEventLoopUntil([grid] { return !grid->IsRebuildPending(); }, 2000));
        wxPGProperty* row = grid->GetPropertyByName("Plan_viewPosition");
        return row ? row->GetValueAsString() : wxString("<no row>");
    };
    ASSERT_EQ("x: 0.00 y: 0.00 ", shownPlace());

    m_Canvas->RunCommand(poCanvas::ID_SET_ORIGIN);
    Click(Pixel(200, 100));
    ASSERT_EQ(std::vector<double>({-200, -100}), Place(line));
    EXPECT_EQ("x: -200.00 y: -100.00 ", shownPlace());

    m_Canvas->RunCommand(poCanvas::ID_ROTATE_PLAN_VIEW);
    ASSERT_EQ(std::vector<double>({100, -200}), Place(line));
    EXPECT_EQ("x: 100.00 y: -200.00 ", shownPlace());

    m_Undo.Undo(); // the turn
    EXPECT_EQ("x: -200.00 y: -100.00 ", shownPlace());
    m_Undo.Undo(); // the origin
    EXPECT_EQ("x: 0.00 y: 0.00 ", shownPlace());
}

TEST_F(PlanViewSequences, ShowWithNumbersNoPlanCanDrawPaintsHitsAndTurns)
{
    AddSpotAt(1, 0, 0);
    std::string show = SavedShow();
    const std::string section =
        "<DrawObjects>"
        "<DrawObject><Generic Type=\"Rectangle\"/><Plan_view><Position x=\"1e30\" y=\"nan\"/></Plan_view>"
        "<Object_Information Width=\"nan\" Length=\"1e30\" Rotation=\"1e30\"/></DrawObject>"
        "<DrawObject><Generic Type=\"Line\"/><Plan_view><Position x=\"-inf\" y=\"5\"/></Plan_view>"
        "<Object_Information Length=\"inf\" Rotation=\"-1e30\"/></DrawObject>"
        "<DrawObject><Generic Type=\"Image\"/><Plan_view><Position x=\"-1e38\" y=\"1e38\"/></Plan_view>"
        "<Object_Information Width=\"-1e30\" Length=\"1e39\"/></DrawObject>"
        "</DrawObjects>";
    const size_t at = show.find("<DrawObjects/>");
    ASSERT_NE(std::string::npos, at);
    show.replace(at, std::string("<DrawObjects/>").size(), section);
    OpenShow(show);
    ASSERT_EQ(1u, All<poDrawObjectRectangle>().size());
    poDrawObjectRectangle* rectangle = All<poDrawObjectRectangle>()[0];
    EXPECT_FLOAT_EQ(200, rectangle->m_Width.GetValue()); // "nan" keeps the default
    EXPECT_FLOAT_EQ(1e6f, rectangle->m_Length.GetValue());
    EXPECT_EQ(std::vector<double>({1e6, 0}), Place(rectangle));
    ASSERT_EQ(1u, All<poDrawObjectLine>().size());
    EXPECT_FLOAT_EQ(200, All<poDrawObjectLine>()[0]->m_Length.GetValue());
    EXPECT_EQ(std::vector<double>({0, 5}), Place(All<poDrawObjectLine>()[0]));

    for (const float zoom : {1.0f, 10.0f})
    {
        m_Canvas->SetZoom(zoom, 0);
        m_Canvas->RunCommand(poCanvas::ID_ZOOM_TO_FIT);
        Settle();
        Render();
    }
    for (const double x : {0.0, 1e6, -1e6})
        m_Canvas->HitTest(x, x);
    m_Canvas->RunCommand(poCanvas::ID_ROTATE_PLAN_VIEW);
    EXPECT_LT(rectangle->m_Rotation.GetValue(), 360);
    Render();
}

TEST_F(PlanViewSequences, GridSizeDialogRefusesSizesNoPlanCanUse)
{
    for (const char* typed : {"nan", "inf", "-inf", "1e30", "1e300"})
    {
        m_Prompt.AnswerModal(
            [typed](wxDialog* dialog)
            {
                dynamic_cast<poStringDialog*>(dialog)->GetTextCtrl()->SetValue(typed);
                return wxID_OK;
            });
        m_Canvas->RunCommand(poCanvas::ID_GRID_SIZE);
        EXPECT_FLOAT_EQ(50, m_Canvas->GetView().GetGridSize()) << typed;
    }
}

namespace
{
// Raises SIGTERM from inside the loop of an open context menu and watches
// whether that loop ends; ends it itself, as a failure, if it does not.
struct TerminateWhileMenuIsOpen : wxTimer
{
    void Notify() override
    {
        ++m_Ticks;
        if (m_Ticks == 1)
        {
            m_ShownAtSignal = luPopupMenus::CountShown();
            raise(SIGTERM);
        }
        else if (m_Ticks > 40 && luPopupMenus::CountShown() > 0)
        {
            m_LeftOpen = true;
            luPopupMenus::CloseAll();
        }
    }
    int m_Ticks = 0;
    int m_ShownAtSignal = -1;
    bool m_LeftOpen = false;
};
} // namespace

TEST_F(PlanViewSequences, TerminationRequestEndsAnOpenContextMenu)
{
    poFixture* fixture = AddSpotAt(1, 0, 0);
    fixture->SetSelected(true, true, 0);
    // The toolkit's own popup menu and its loop, not the test's stand-in.
    poCanvas::s_PopupMenu = nullptr;
    ASSERT_TRUE(wxTheApp->SetSignalHandler(SIGTERM, &poPoltrav4App::OnTerminate));
    TerminateWhileMenuIsOpen watch;
    watch.Start(50);
    Mouse(wxEVT_RIGHT_DOWN, Pixel(0, 0));
    Mouse(wxEVT_RIGHT_UP, Pixel(0, 0)); // returns when the menu's loop ends
    watch.Stop();
    wxTheApp->SetSignalHandler(SIGTERM, SIG_DFL);
    EXPECT_EQ(1, watch.m_ShownAtSignal);
    EXPECT_FALSE(watch.m_LeftOpen);
    EXPECT_EQ(0, luPopupMenus::CountShown());
    EXPECT_TRUE(luRunEventLoopUntil([] { return !poPoltrav4App::IsTerminationPending(); }, 3000));
}
