// The wizards of the plan view: "Add Draw Object" and the arrangement's,
// run from the canvas's own commands as a user walks them.
#include "common/PoltraObjects/Drawing/poDrawObjectConnection.h"
#include "common/PoltraObjects/Drawing/poDrawObjectImage.h"
#include "common/PoltraObjects/Drawing/poDrawObjectLine.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "Library/Wizard/luWizardPageCheckListBox.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "common/Wizards/poArrangeObjectsWizard.h"
#include "common/Wizards/poDrawObjectWizard.h"
#include "tests/common/Views/PlanView/poCanvasWindowTestSupport.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWizardSteps.h"

#include <gtest/gtest.h>

#include <wx/checklst.h>
#include <wx/spinctrl.h>

namespace
{
// Runs the canvas's commands with a script in place of the user. Script installs the hook through
// which the canvas runs its wizard, so it must be called before RunCommand; the command then opens
// the wizard, the script answers it in the modal loop, and the return code tells the canvas
// whether to go on. The tests then look at the objects in the pool or at the arrange settings. The
// last test also runs an arrange wizard of its own, to read its fields between the steps.
struct PlanViewWizards : poCanvasWindowFixture, luWizardSteps
{
    // The canvas runs its wizard with this script inside the modal loop.
    void Script(std::function<void(luWizard&)> script)
    {
        // The script is captured by value, because the hook is called long after Script has
        // returned.
        poCanvas::s_RunWizard = [script](luWizard& wizard)
        {
            luRunWizardScript(wizard, [&] { script(wizard); });
            // The canvas acts on the wizard only if this is true, so a cancelled script leaves the
            // plan as it was.
            return wizard.GetReturnCode() == wxID_OK;
        };
    }

    static void Shot(luWizard& wizard, const wxString& name)
    {
        // Lets the page finish painting, or the grabbed image could show an earlier state.
        luProcessPendingEvents();
        wxImage image = luGrabWindow(&wizard);
        EXPECT_FALSE(luImageIsBlank(image)) << name;
        image.SaveFile(luArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }

    static int PageId(luWizard& wizard) { return luCurrentWizardPage(wizard)->GetPageId(); }
};
} // namespace

TEST_F(PlanViewWizards, FinishingAtOnceAddsAGreyLineAtTheCentreSelected)
{
    // Moves the view off the origin, so a line placed at 0, 0 instead of the centre of the view
    // would be noticed.
    m_Canvas->PanBy(120, -30, 0);
    Script(
        [](luWizard& wizard)
        {
            Shot(wizard, "draw_object_wizard_type");
            luPressWizardButton(wizard, wxID_FORWARD);
            // The kind offered first is accepted unchanged; a line goes on to the colour page.
            EXPECT_EQ(poDrawObjectWizard::ColorPageId, PageId(wizard));
            luPressWizardButton(wizard, wxID_FORWARD);
            EXPECT_EQ(poDrawObjectWizard::NamePageId, PageId(wizard));
            luPressWizardButton(wizard, wxID_FORWARD);
        });
    m_Canvas->RunCommand(poCanvas::ID_ADD_DRAW_OBJECT);
    // Ends the test if there is no line, since the next statement takes the first element.
    ASSERT_EQ(1u, All<poDrawObjectLine>().size());
    poDrawObjectLine* line = All<poDrawObjectLine>()[0];
    EXPECT_EQ("New Line", line->GetName());
    EXPECT_EQ(wxColour(150, 150, 150), line->m_Color.GetValue());
    EXPECT_EQ(std::vector<double>({120, -30}), Place(line));
    EXPECT_TRUE(line->IsSelected());
}

TEST_F(PlanViewWizards, RoundedBlueRectangleAndTheNameOfAFreshDrawing)
{
    Script(
        [](luWizard& wizard)
        {
            // The kind's enumerator is used directly as the index in the radio box.
            Select(Shown<luWizardPageRadio>(wizard), poDrawObjectWizard::RoundedRectangle);
            luPressWizardButton(wizard, wxID_FORWARD);
            Select(Shown<luWizardPageRadio>(wizard), 4); // Blue
            Shot(wizard, "draw_object_wizard_colour");
            luPressWizardButton(wizard, wxID_FORWARD);
            Type(Shown<luWizardPageTextCtrl>(wizard), "Typed");
            // Back, another colour: a fresh drawing with its default name.
            luPressWizardButton(wizard, wxID_BACKWARD);
            // The same index 4 as before, so the default name on the next page does not depend on
            // picking a different colour. "Typed" must be gone.
            Select(Shown<luWizardPageRadio>(wizard), 4);
            luPressWizardButton(wizard, wxID_FORWARD);
            EXPECT_EQ("New Rectangle", Shown<luWizardPageTextCtrl>(wizard)->GetTextCtrl()->GetValue());
            luPressWizardButton(wizard, wxID_FORWARD);
        });
    m_Canvas->RunCommand(poCanvas::ID_ADD_DRAW_OBJECT);
    ASSERT_EQ(1u, All<poDrawObjectRectangle>().size());
    poDrawObjectRectangle* rectangle = All<poDrawObjectRectangle>()[0];
    EXPECT_EQ(wxColour(0, 0, 255), rectangle->m_Color.GetValue());
    // The one colour answer sets both the outline and the fill.
    EXPECT_EQ(wxColour(0, 0, 255), rectangle->m_FillColor.GetValue());
    // The rounded kind is the same class as the rectangle; the radius of 10 is what sets it apart.
    EXPECT_EQ(10u, rectangle->m_RoundingRadius.GetValue());
}

TEST_F(PlanViewWizards, ImageSkipsTheColourAndCancelAddsNothing)
{
    Script(
        [](luWizard& wizard)
        {
            Select(Shown<luWizardPageRadio>(wizard), poDrawObjectWizard::Image);
            luPressWizardButton(wizard, wxID_FORWARD);
            // An image has the file page where a line has the colour page.
            EXPECT_EQ(poDrawObjectWizard::FilePageId, PageId(wizard));
            // Goes on without a file chosen; the image is still added, with a width of 200.
            luPressWizardButton(wizard, wxID_FORWARD);
            EXPECT_EQ(poDrawObjectWizard::NamePageId, PageId(wizard));
            luPressWizardButton(wizard, wxID_FORWARD);
        });
    m_Canvas->RunCommand(poCanvas::ID_ADD_DRAW_OBJECT);
    ASSERT_EQ(1u, All<poDrawObjectImage>().size());
    EXPECT_EQ(200, All<poDrawObjectImage>()[0]->GetWidth());

    Script([](luWizard& wizard) { luPressWizardButton(wizard, wxID_CANCEL); });
    m_Canvas->RunCommand(poCanvas::ID_ADD_DRAW_OBJECT);
    // The one object left is the image from the first run.
    EXPECT_EQ(1u, m_Pool.GetCount());
}

TEST_F(PlanViewWizards, ArrangeWizardAsksWhatEachKindNeedsAndResetsLaterChoices)
{
    poFixture* a = AddSpotAt(1, 0, 0);
    poFixture* b = AddSpotAt(2, 300, 0);
    // Both fixtures are selected, as the arrangement works on the selection.
    a->SetSelected(true, true, 0);
    b->SetSelected(true, true, 0);
    // Finishing at once: an array of 10, picks snapped, aligned.
    Script(
        [](luWizard& wizard)
        {
            EXPECT_EQ("Arrange Objects", wizard.GetTitle());
            Shot(wizard, "arrange_wizard_type");
            // At most four presses; the loop also ends as soon as the wizard has no current page,
            // which spares the script from knowing the exact number of pages.
            for (int page = 0; page < 4 && luCurrentWizardPage(wizard); ++page)
                luPressWizardButton(wizard, wxID_FORWARD);
        });
    m_Canvas->RunCommand(poCanvas::ID_ARRANGE);
    ASSERT_TRUE(m_Canvas->IsArranging());
    EXPECT_EQ(10, m_Canvas->GetArrangeSettings().m_Columns);
    EXPECT_EQ(1, m_Canvas->GetArrangeSettings().m_Snap);
    EXPECT_TRUE(m_Canvas->GetArrangeSettings().m_Align);
    Render();
    Keep(Render(), "plan_view_arrange_handles");
    m_Canvas->Pick(100, 100); // an aligned array needs one pick
    EXPECT_FALSE(m_Canvas->IsArranging());
    EXPECT_EQ(std::vector<double>({100, 100}), Place(a));
    // The first fixture goes to the picked point and the second 50 further along the same row;
    // with 10 columns two objects do not wrap.
    EXPECT_EQ(std::vector<double>({150, 100}), Place(b));

    // Constructed here and not through the canvas, so that m_ArrayWidth can be read while the
    // wizard runs.
    poArrangeObjectsWizard wizard(m_Frame);
    std::vector<int> walked;
    luRunWizardScript(
        wizard,
        [&]
        {
            Select(Shown<luWizardPageRadio>(wizard), 2); // Circel
            luPressWizardButton(wizard, wxID_FORWARD);
            luPressWizardButton(wizard, wxID_FORWARD);
            // The third page depends on the kind: the direction page for index 2, and the width
            // page for index 0 after going back.
            walked.push_back(PageId(wizard));
            luPressWizardButton(wizard, wxID_BACKWARD);
            luPressWizardButton(wizard, wxID_BACKWARD);
            Select(Shown<luWizardPageRadio>(wizard), 0); // Array
            luPressWizardButton(wizard, wxID_FORWARD);
            luPressWizardButton(wizard, wxID_FORWARD);
            walked.push_back(PageId(wizard));
            wxSpinCtrl* width = Shown<luWizardPageSpinCtrl>(wizard)->GetSpinCtrl();
            EXPECT_EQ(1, width->GetMin());
            EXPECT_EQ(40, width->GetMax());
            Spin(width, 25);
            // The wizard takes the new width at once, before the page is left.
            EXPECT_EQ(25, wizard.m_ArrayWidth);
            luPressWizardButton(wizard, wxID_BACKWARD);
            auto* snap = Shown<luWizardPageCheckListBox>(wizard);
            snap->GetCheckListBox()->Check(1, true);
            // Check changes the box without sending an event, so the one a click would cause is
            // sent by hand.
            luSendControlEvent(snap->GetCheckListBox(), wxEVT_CHECKLISTBOX, 1);
            // Changing an earlier page resets the answers after it: the width of 25 is back at its
            // default of 10.
            EXPECT_EQ(10, wizard.m_ArrayWidth);
            luPressWizardButton(wizard, wxID_CANCEL);
        });
    EXPECT_EQ(std::vector<int>({poArrangeObjectsWizard::DirectionPageId, poArrangeObjectsWizard::WidthPageId}),
              walked);
}
