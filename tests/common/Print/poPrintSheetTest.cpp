#include "common/Print/poPrintSheet.h"

#include "common/PoltraObjects/Show/poGroup.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"
#include "tests/support/luTestApp.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

namespace
{
struct PrintSheet : poFixtureFixture
{
    // A small show: three universes, two fixtures (one named with the
    // characters HTML reserves) and a group, which is never printed.
    std::vector<luObjectWithProperties*> SmallShow()
    {
        AddUniverse(poUNIVERSE_TYPE_ARTNET, 16, "Stage");
        AddUniverse(poUNIVERSE_TYPE_SACN, 16, "Floor");
        AddUniverse(poUNIVERSE_TYPE_BREVANT, 3, "Truss");
        poFixture* second = AddFixture("Spot", "Basic", 2);
        second->SetName("A & <B>");
        poFixture* first = AddFixture("Trio", "Plain", 1);
        first->SetName("Wash");
        m_Pool.Add(new poGroup, true);
        return m_Pool.GetList()->GetVector();
    }
};

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}
} // namespace

TEST_F(PrintSheet, TheSheetListsUniversesAndFixturesSortedAndEscaped)
{
    const std::vector<luObjectWithProperties*> objects = SmallShow();
    poPrintSheet sheet("/shows/Main Stage.pqm", nullptr);
    const wxString patch = dynamic_cast<poFixture*>(objects[3])->GetPatchDisplayText();
    const std::string expected =
        "<html><body>\n<h1>Main Stage</h1\n><h4>Poltra Print Sheet, Printed On NOW</h4>\n\n<hr/>\n"
        "<b>Universes</b>\n<p lign=\"center\">\n<table width=\"100%\">\n"
        "<tr><td><b>Name</b></td><td><b>Type<b></td><td><b>ID</b></td></tr>\n"
        "<tr><td>Floor</td><td>sACN</td><td>16</td></tr>\n"
        "<tr><td>Stage</td><td>Art-Net</td><td>10</td></tr>\n"
        "<tr><td>Truss</td><td>Brevant</td><td>3</td></tr>\n"
        "</table></p>\n\n<hr/>\n"
        "<b>Fixtures</b>\n<p lign=\"center\">\n<table width=\"100%\">\n"
        "<tr><td><b>ID</b></td><td><b>Name</b></td><td><b>Manufacturer<b></td><td><b>Type<b></td><td><b>Mode<b>"
        "</td><td><b>Patch<b></td><td><b>Location<b></td><td><b>Note</b></td></tr>\n"
        "<tr><td>1</td><td>Wash</td><td>Acme</td><td>Trio</td><td>Plain</td><td>" + Utf8(patch) +
        "</td><td></td><td></td></tr>\n"
        "<tr><td>2</td><td>A &amp; &lt;B&gt;</td><td>Acme</td><td>Spot</td><td>Basic</td><td>" + Utf8(patch) +
        "</td><td></td><td></td></tr>\n"
        "</table></p>\n\n<hr/>\n"
        "</html></body>\n";
    EXPECT_EQ(expected, Utf8(sheet.BuildDocument(objects, true, "NOW")));

    // In list order the fixtures keep the order they were given.
    const std::string unsorted = Utf8(sheet.BuildDocument(objects, false, "NOW"));
    EXPECT_LT(unsorted.find("A &amp; &lt;B&gt;"), unsorted.find("Wash"));
    EXPECT_LT(unsorted.find("Stage"), unsorted.find("Floor"));
}

TEST_F(PrintSheet, NoTitleLeavesTheHeadingEmptyAndAnEmptyListPrintsNothing)
{
    poPrintSheet sheet(wxString(), nullptr);
    EXPECT_EQ("<html><body>\n<h1></h1\n><h4>Poltra Print Sheet, Printed On x</h4>\n\n<hr/>\n</html></body>\n",
              sheet.BuildDocument({}, true, "x"));
    EXPECT_FALSE(sheet.PrintObjects({}, true, true));
}
