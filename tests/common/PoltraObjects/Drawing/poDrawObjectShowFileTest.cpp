// Drawings through the real show file: every kind saved, opened and saved
// again byte for byte, and a damaged section that still gives the rest.
#include "common/PoltraObjects/Drawing/poDrawObjectLoader.h"

#include "common/PoltraObjects/Drawing/poDrawObjectCircel.h"
#include "common/PoltraObjects/Drawing/poDrawObjectImage.h"
#include "common/PoltraObjects/Drawing/poDrawObjectLine.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "common/PoltraObjects/Drawing/poDrawObjectText.h"
#include "tests/common/PoltraObjects/Drawing/poDrawingTestSupport.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <memory>

namespace
{
// Takes drawings through SavedShow and OpenShow, or straight through LoadDrawObjects, and checks
// them in memory, in the saved text and as painted ink. After OpenShow the tests look the drawings
// up again instead of using the pointers they made before it.
struct DrawingShowFile : poDrawingFixture
{
    template <typename T> std::vector<T*> Drawings() { return All<T>(); }

    // Paints the drawing once as the plan view does (the context moved by
    // the drawing itself), at 1:1 with the world's origin at the middle of
    // a black picture, and gives the first and last columns with ink.
    static void InkColumns(poDrawObject* drawing, int* left, int* right)
    {
        const int width = 800, height = 200;
        wxBitmap bitmap(width, height, 24);
        {
            // The block ends before the picture is read: the graphics context goes first and
            // finishes its painting, then the memory DC lets go of the bitmap, which must not be
            // selected into a DC while it is converted.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
            // A failed ASSERT leaves only this function, not the test. The caller's columns then
            // keep their 0, and its check for more than 40 columns of ink stops the test.
            ASSERT_TRUE(gc);
            gc->Translate(width / 2, height / 2);
            gc->PushState();
            drawing->Draw(gc.get(), 1.0f, true);
            gc->PopState();
        }
        const wxImage image = bitmap.ConvertToImage();
        *left = -1;
        *right = -1;
        // The inner loop stops at the first pixel of a column with red above 60, so left keeps the
        // first such column and right ends on the last. Fainter edges do not count, nor does ink
        // without red, and a picture without ink gives -1 for both.
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                if (image.GetRed(x, y) > 60)
                {
                    if (*left < 0)
                        *left = x;
                    *right = x;
                    break;
                }
    }
};
} // namespace

// The byte comparison at the end finds a value that is written but not read back, as the second
// save would then hold the default. A value that is never written is missing from both saves, so
// the text searches and the checks on the reopened drawings cover that side.
TEST_F(DrawingShowFile, EveryKindAndAConnectionComeBackByteForByte)
{
    poFixture* fixture = AddSpotAt(12, 10, 20);
    poNetworkItem* item = AddItemAt(0x0A000005, 300, 20);
    poUniverse* universe = AddUniverseAt(3, poUNIVERSE_TYPE_ARTNET, 300, 300);
    poDrawObjectLine* line = AddDrawing<poDrawObjectLine>(1.5f, -2);
    line->m_Rotation.SetValue(120);
    line->m_Color.SetValue(wxColour(255, 0, 0));
    line->SetDrawOnTop(true);
    poDrawObjectRectangle* rectangle = AddDrawing<poDrawObjectRectangle>(40, 50);
    rectangle->m_RoundingRadius.SetValue(10);
    rectangle->m_FillColor.SetValue(wxColour(0, 0, 255));
    AddDrawing<poDrawObjectCircel>(-100, 7)->m_Radius.SetValue(33);
    poDrawObjectText* text = AddDrawing<poDrawObjectText>(5, 5);
    text->SetName("Stage left");
    text->SetExtent(120, 24);
    text->UpdateSize();
    AddDrawing<poDrawObjectImage>(0, 0)->SetFile("plan.bmp");
    poDrawObjectConnection* connection = AddDrawing<poDrawObjectConnection>(0, 0);
    connection->SetConnectedItems({fixture, item, universe});

    const std::string first = SavedShow();
    ASSERT_NE(std::string::npos, first.find("<Connection Item=\"F12\"/>"));
    ASSERT_NE(std::string::npos, first.find("<Connection Item=\"N10.0.0.5\"/>"));
    ASSERT_NE(std::string::npos, first.find("<Connection Item=\"UA3\"/>"));
    ASSERT_NE(std::string::npos, first.find("Type=\"Circel\""));

    OpenShow(first);
    EXPECT_EQ(1u, Drawings<poDrawObjectLine>().size());
    EXPECT_EQ(1u, Drawings<poDrawObjectRectangle>().size());
    EXPECT_EQ(1u, Drawings<poDrawObjectCircel>().size());
    ASSERT_EQ(1u, Drawings<poDrawObjectText>().size());
    EXPECT_EQ("Stage left", Drawings<poDrawObjectText>()[0]->GetName());
    EXPECT_EQ(120, Drawings<poDrawObjectText>()[0]->GetWidth());
    EXPECT_EQ(1u, Drawings<poDrawObjectImage>().size());
    ASSERT_EQ(1u, Drawings<poDrawObjectConnection>().size());
    poDrawObjectConnection* reopened = Drawings<poDrawObjectConnection>()[0];
    ASSERT_EQ(3u, reopened->GetItemList().size());
    // The same pointer, not just an equal name: the reopened connection has found the fixture of
    // the opened show.
    EXPECT_EQ(All<poFixture>()[0], reopened->GetItemList()[0]);
    EXPECT_NE(nullptr, reopened->GetItemList()[2]);
    EXPECT_EQ(first, SavedShow());
}

TEST_F(DrawingShowFile, DamagedSectionGivesEveryReadableDrawingAndKeepsDanglingNames)
{
    AddSpotAt(7, 70, 80);
    const std::string show = SavedShow();
    const std::string section =
        "<DrawObjects>"
        "<DrawObject><Generic Type=\"Line\"/></DrawObject>"                  // no other attributes
        "<Foreign><Generic Type=\"Line\"/></Foreign>"                        // another element
        "<DrawObject><Generic Type=\"Unknown\"/></DrawObject>"               // the base kind
        "<DrawObject/>"                                                      // no children
        "<DrawObject><Generic Name=\"x\"/></DrawObject>"                     // no type
        "<DrawObject><Generic Type=\"Connection\"/><Plan_view><Position x=\"9\" y=\"9\"/></Plan_view>"
        "<ConnectedItems><Connection Item=\"F7\"/><Connection Item=\"X1\"/><Connection Item=\"\"/>"
        "<Connection Item=\"F99\"/></ConnectedItems></DrawObject>"
        "</DrawObjects>";
    std::string damaged = show;
    // A show without drawings is saved with an empty DrawObjects element, and that is where the
    // section goes in. Of its six children only the bare Line and the Connection are to load.
    const size_t at = damaged.find("<DrawObjects/>");
    ASSERT_NE(std::string::npos, at);
    damaged.replace(at, std::string("<DrawObjects/>").size(), section);
    OpenShow(damaged);
    ASSERT_EQ(1u, All<poDrawObjectLine>().size());
    ASSERT_EQ(1u, All<poDrawObjectConnection>().size());
    poDrawObjectConnection* connection = All<poDrawObjectConnection>()[0];
    // F7 joins fixture 7; X1 and the empty name are no names; F99 waits.
    ASSERT_EQ(2u, connection->GetConnectedItems().GetCount());
    EXPECT_EQ("F7", connection->GetConnectedItems()[0]);
    EXPECT_EQ("F99", connection->GetConnectedItems()[1]);
    EXPECT_EQ(All<poFixture>()[0], connection->GetItemList()[0]);
    double x = 0, y = 0;
    connection->GetPosition(&x, &y);
    EXPECT_EQ(70, x); // on its first object, whatever the file said
    // The show has no fixture 99, so the name written back can only come from the connection's own
    // list of identifiers.
    EXPECT_NE(std::string::npos, SavedShow().find("<Connection Item=\"F99\"/>"));
}

TEST_F(DrawingShowFile, LoadingAddsWithoutNotice)
{
    struct Counter : wxEvtHandler
    {
        Counter() { Bind(luEVT_POOL_CHANGED, [this](wxCommandEvent&) { ++m_Count; }); }
        int m_Count = 0;
    } counter;
    m_Pool.AddReference(&counter);
    wxXmlNode section(wxXML_ELEMENT_NODE, "DrawObjects");
    // A node made with a parent is linked into it and deleted by it, so the section on the stack
    // frees the whole tree.
    wxXmlNode* drawing = new wxXmlNode(&section, wxXML_ELEMENT_NODE, "DrawObject");
    new wxXmlNode(drawing, wxXML_ELEMENT_NODE, "Generic", wxEmptyString, new wxXmlAttribute("Type", "Line"));
    EXPECT_EQ(1, LoadDrawObjects(&section));
    EXPECT_EQ(0, counter.m_Count);
    // The counter lives on the stack and has to leave the pool before it goes out of scope, or the
    // pool would keep a dangling handler.
    m_Pool.RemoveReference(&counter);
}

TEST_F(DrawingShowFile, TextRotationFromTheFileIsKeptBelowAFullTurnAndTurnsWithoutOverflow)
{
    struct Case
    {
        const char* inFile;
        int loaded;
        int turned;
    };
    // Loading brings the angle into 0 to 359: 2147483647 leaves 127, and -2147483648 leaves -128,
    // which becomes 232. Adding 90 to the two large numbers unreduced would overflow an int; from
    // 127 it gives 217.
    const Case cases[] = {
        {"2147483637", 2147483637 % 360, (2147483637 % 360 + 90) % 360},
        {"2147483647", 2147483647 % 360, (2147483647 % 360 + 90) % 360},
        {"-2147483648", 232, 322},
        {"-90", 270, 0},
        {"720", 0, 90},
        {"359", 359, 89},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.inFile);
        wxXmlNode section(wxXML_ELEMENT_NODE, "DrawObjects");
        wxXmlNode* drawing = new wxXmlNode(&section, wxXML_ELEMENT_NODE, "DrawObject");
        // A child made with its parent goes first: Generic is made last.
        new wxXmlNode(drawing, wxXML_ELEMENT_NODE, "Object_Information", wxEmptyString,
                      new wxXmlAttribute("Rotation", c.inFile));
        new wxXmlNode(drawing, wxXML_ELEMENT_NODE, "Generic", wxEmptyString, new wxXmlAttribute("Type", "Text"));
        ASSERT_EQ(1, LoadDrawObjects(&section));
        // Texts of the earlier cases stay in the pool, so the one just loaded is the last.
        poDrawObjectText* text = Drawings<poDrawObjectText>().back();
        EXPECT_EQ(c.loaded, text->m_Rotation.GetValue());
        text->Rotate90();
        EXPECT_EQ(c.turned, text->m_Rotation.GetValue());
    }
}

TEST_F(DrawingShowFile, ATextIsPaintedCentredOnItsPlaceWhenNewAndAfterOpening)
{
    // As the wizard makes it: a new text, never painted, named and placed.
    poDrawObjectText* made = AddDrawing<poDrawObjectText>(-50, 0);
    // The name holds characters that XML must escape; lost or doubled escapes would change the
    // painted width after opening.
    made->SetName("Desk <A&B> \"8in\"");
    int madeLeft = 0, madeRight = 0;
    InkColumns(made, &madeLeft, &madeRight);
    ASSERT_GT(madeRight - madeLeft, 40);
    // The box's centre is the position (800 / 2 - 50 = 350).
    EXPECT_NEAR(350, (madeLeft + madeRight) / 2, 6);
    int againLeft = 0, againRight = 0;
    // The first paint has to measure the text before it places it. With a box measured too late,
    // the second paint would land on other columns.
    InkColumns(made, &againLeft, &againRight);
    EXPECT_EQ(madeLeft, againLeft);
    EXPECT_EQ(madeRight, againRight);

    OpenShow(SavedShow());
    ASSERT_EQ(1u, Drawings<poDrawObjectText>().size());
    int openedLeft = 0, openedRight = 0;
    InkColumns(Drawings<poDrawObjectText>()[0], &openedLeft, &openedRight);
    EXPECT_EQ(madeLeft, openedLeft);
    EXPECT_EQ(madeRight, openedRight);
}
