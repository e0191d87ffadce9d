// The drawings' own rules: the segment test, the shapes' boxes, handles and
// turns, "Duplicate", and the connection's identifiers and lines.
#include "common/PoltraObjects/Drawing/poDrawObject.h"

#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/PoltraObjects/Drawing/poDrawObjectCircel.h"
#include "common/PoltraObjects/Drawing/poDrawObjectImage.h"
#include "common/PoltraObjects/Drawing/poDrawObjectLine.h"
#include "common/PoltraObjects/Drawing/poDrawObjectRectangle.h"
#include "common/PoltraObjects/Drawing/poDrawObjectText.h"
#include "common/PoltraObjects/Drawing/poImagePictures.h"
#include "tests/common/PoltraObjects/Drawing/poDrawingTestSupport.h"

#include <gtest/gtest.h>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives each test a pool of drawings and an undo controller, which the global g_UndoController
// points to while the test runs. A test that drags selects the drawing, grabs a handle with
// HitTest and then calls DragHandle with the new place in world coordinates; the order matters,
// since HitTest decides which handle moves.
struct Drawings : poDrawingFixture
{
    Drawings() { g_UndoController = &m_Undo; }
    ~Drawings() override
    {
        // The pool belongs to the base class and would outlive m_Undo, so the drawings are removed
        // while the controller still exists.
        ClearPool();
        g_UndoController = nullptr;
    }
    luUndoController m_Undo;
};
} // namespace

TEST(poDrawObjectGeometry, SegmentProximityKeepsToTheLineAndItsWidenedTruncatedBox)
{
    struct Case
    {
        // The tolerance serves twice: as the greatest distance from the line and as the margin
        // around the box of the two ends.
        double px, py;
        int tolerance;
        double x1, y1, x2, y2;
        bool near;
    };
    // The box's ends lose their fractions before the margin is added. With 0.9 cut to 0 the box
    // begins at 0 - 3 = -3, and the edge itself counts as inside; uncut it would begin at -2.1 and
    // leave -3 out. At the far end 10 + 3 = 13 leaves out 13.5, which 10.5 + 3 would just reach.
    const Case cases[] = {
        {110, 5, 20, 0, 0, 100, 0, true},    // 5 off the line, inside -20 … 120
        {121, 0, 20, 0, 0, 100, 0, false},   // on the line, outside the box
        {-3, 0, 3, 0.9, 0, 10.5, 0, true},   // the corner 0.9 truncates to 0
        {13, 0, 3, 0.9, 0, 10.5, 0, true},   // and 10.5 to 10
        {13.5, 0, 3, 0.9, 0, 10.5, 0, false},
        {0, 0, 1, 0, 0, 0, 50, true},        // a vertical segment, its first end
        {2, 25, 1, 0, 0, 0, 50, false},      // 2 off a vertical segment
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.near, poDrawObject::IsNearSegment(c.px, c.py, c.tolerance, c.x1, c.y1, c.x2, c.y2))
            << c.px << "," << c.py;
}

TEST_F(Drawings, NewShapesHaveTheirDefaultsAndBoxes)
{
    poDrawObjectLine line;
    poDrawObjectRectangle rectangle;
    poDrawObjectCircel circle;
    poDrawObjectImage image;
    EXPECT_EQ(3u, line.m_LineWeight.GetValue());
    EXPECT_EQ(1u, rectangle.m_LineWeight.GetValue());
    EXPECT_EQ(1u, circle.m_LineWeight.GetValue());
    EXPECT_EQ("New Line", line.GetName());
    EXPECT_EQ("Draw Object", line.GetValueString("GenericDescription"));
    // This spelling is also the Type written to show files, so changing it would part the program
    // from shows already saved.
    EXPECT_EQ("Circel", circle.GetValueString("GenericType"));
    EXPECT_EQ(200, circle.GetWidth());
    EXPECT_EQ(200, image.GetWidth());
    EXPECT_EQ(200, image.GetHeight());
}

TEST_F(Drawings, LineBoxHoldsTheLineWhicheverWayItPoints)
{
    // A line turned past 90° is as wide as one short of it (the box once
    // took the signed cosine and shrank to 6, and the view culled it).
    struct Case
    {
        float rotation;
        double width, height;
    };
    // Width is 200 times the cosine and height 200 times the sine, both without sign: at 120° the
    // cosine is -0.5, which gives a width of 100, and at -30° the sine is -0.5, which gives a
    // height of 100. A flat line has no height of its own, and its box is kept at 6.
    const Case cases[] = {{0, 200, 6}, {120, 100, 173.2}, {60, 100, 173.2}, {-30, 173.2, 100}};
    for (const Case& c : cases)
    {
        poDrawObjectLine line;
        line.m_Rotation.SetValue(c.rotation);
        line.UpdateSize();
        EXPECT_NEAR(c.width, line.GetWidth(), 0.1) << c.rotation;
        EXPECT_NEAR(c.height, line.GetHeight(), 0.1) << c.rotation;
    }
}

TEST_F(Drawings, DraggingALineEndMovesThatEndAndKeepsTheLengthAtLeast50)
{
    poDrawObjectLine* line = AddDrawing<poDrawObjectLine>(0, 0);
    line->SetSelected(true, false, 0);
    ASSERT_TRUE(line->HitTest(100, 0)); // end 2 grabbed
    // End 1 stays at (-100, 0) while end 2 goes to (0, 30). The centre is halfway, at (-50, 15),
    // the length is the root of 100² + 30², about 104.4, and the angle is that of 30 over 100,
    // about 16.7°.
    line->DragHandle(0, 30);
    double x = 0, y = 0;
    line->GetPosition(&x, &y);
    EXPECT_NEAR(-50, x, 0.01);
    EXPECT_NEAR(15, y, 0.01);
    EXPECT_NEAR(104.4, line->m_Length.GetValue(), 0.1);
    EXPECT_NEAR(16.7, line->m_Rotation.GetValue(), 0.1);
    // One undo takes it back to before the grab.
    m_Undo.Undo();
    EXPECT_FLOAT_EQ(200, line->m_Length.GetValue());
    EXPECT_FLOAT_EQ(0, line->m_Rotation.GetValue());
    line->GetPosition(&x, &y);
    EXPECT_EQ(0, x);

    line->SetHandleGrabbed(false);
    ASSERT_TRUE(line->HitTest(-100, 0)); // end 1
    // End 1 comes within 20 of end 2 at (100, 0), so the length is raised to 50. The centre is
    // still halfway between the pointer and end 2, (80 + 100) / 2 = 90, and is not worked out from
    // the raised length. The angle stays 0 because end 2 is still to the right.
    line->DragHandle(80, 0);
    line->GetPosition(&x, &y);
    EXPECT_FLOAT_EQ(50, line->m_Length.GetValue());
    EXPECT_NEAR(90, x, 0.01);
    EXPECT_FLOAT_EQ(0, line->m_Rotation.GetValue());
}

TEST_F(Drawings, RectangleHandlesResizeAboutTheCentreAndTurn)
{
    poDrawObjectRectangle* rectangle = AddDrawing<poDrawObjectRectangle>(0, 0);
    rectangle->SetSelected(true, false, 0);
    // A new rectangle is 200 by 200 about its position, so this is its upper right corner (y grows
    // downwards), which resizes. The upper left corner, tried further down, turns.
    ASSERT_TRUE(rectangle->HitTest(100, -100));
    EXPECT_EQ(1, rectangle->GetHandleMode());
    // The centre stays in place, so the pointer's distances from it are half sizes: 30 and 40 give
    // 60 and 80. The next drag gives 4 and 2, and both are raised to 5.
    rectangle->DragHandle(30, -40);
    EXPECT_NEAR(60, rectangle->m_Width.GetValue(), 0.01);
    EXPECT_NEAR(80, rectangle->m_Length.GetValue(), 0.01);
    EXPECT_NEAR(60, rectangle->GetWidth(), 0.01);
    rectangle->DragHandle(2, -1);
    EXPECT_FLOAT_EQ(5, rectangle->m_Width.GetValue());
    EXPECT_FLOAT_EQ(5, rectangle->m_Length.GetValue());
    // The centre gives no direction: nothing changes.
    rectangle->DragHandle(0, 0);
    EXPECT_FLOAT_EQ(5, rectangle->m_Width.GetValue());

    poDrawObjectRectangle* square = AddDrawing<poDrawObjectRectangle>(0, 0);
    square->SetSelected(true, false, 0);
    ASSERT_TRUE(square->HitTest(-100, -100));
    EXPECT_EQ(2, square->GetHandleMode());
    // Only the direction from the centre counts, not the distance. The handle began at the upper
    // left and is now straight above, an eighth of a turn clockwise, hence 45.
    square->DragHandle(0, -50);
    EXPECT_NEAR(45, square->m_Rotation.GetValue(), 0.01);
    // The box stays width × length; the view culls with the turned bounds.
    EXPECT_EQ(200, square->GetWidth());
    // A square of 200 turned by 45° reaches half its diagonal from the centre, 100 times the root
    // of 2, about 141.4.
    double left = 0, top = 0, right = 0, bottom = 0;
    square->GetVisibleBounds(&left, &top, &right, &bottom);
    EXPECT_NEAR(-141.4, left, 0.1);
    EXPECT_NEAR(141.4, bottom, 0.1);
}

TEST_F(Drawings, CircleHitsWithinItsRadiusAndGrabsItsHandleWhenSelected)
{
    poDrawObjectCircel* circle = AddDrawing<poDrawObjectCircel>(0, 0);
    // The rim belongs to the circle: 100 hits and 100.5 does not.
    EXPECT_TRUE(circle->HitTest(0, 100));
    EXPECT_FALSE(circle->HitTest(0, 100.5));
    circle->SetSelected(true, false, 0);
    // Once the circle is selected, a hit near the right end of its rim takes the handle. The point
    // lies within the radius either way, so only IsHandleGrabbed tells the two apart.
    EXPECT_TRUE(circle->HitTest(99, 3));
    EXPECT_TRUE(circle->IsHandleGrabbed());
    // Only x counts, and its fraction is dropped: 42.7 gives 42, although the pointer is about 91
    // from the centre. The negative x further down gives the least radius of 5 instead of wrapping
    // round in the unsigned value.
    circle->DragHandle(42.7, 80);
    EXPECT_EQ(42u, circle->m_Radius.GetValue());
    EXPECT_EQ(84, circle->GetWidth());
    circle->DragHandle(-10, 0);
    EXPECT_EQ(5u, circle->m_Radius.GetValue());
}

TEST_F(Drawings, RotatingByNinetyWrapsBelowAFullTurn)
{
    poDrawObjectRectangle rectangle;
    // 300 + 90 = 390 leaves 30, and further down a text at 270 reaches a full 360, which leaves 0.
    rectangle.m_Rotation.SetValue(300);
    rectangle.Rotate90();
    EXPECT_FLOAT_EQ(30, rectangle.m_Rotation.GetValue());
    poDrawObjectText text;
    text.m_Rotation.SetValue(270);
    text.Rotate90();
    EXPECT_EQ(0, text.m_Rotation.GetValue());
    poDrawObjectText big;
    big.m_FontSize.SetValue(21);
    big.SetExtent(100, 20);
    big.UpdateSize();
    EXPECT_TRUE(big.HitTest(0, 10));  // tolerance 21 / 2 = 10
    EXPECT_FALSE(big.HitTest(0, 11));
}

TEST_F(Drawings, DuplicateAddsASelectedCopyBesideTheSelectedOriginal)
{
    poDrawObjectRectangle* rectangle = AddDrawing<poDrawObjectRectangle>(10, 20);
    rectangle->SetName("Stage");
    rectangle->m_Width.SetValue(123);
    wxMenu unselected;
    rectangle->AppendContextMenu(&unselected);
    EXPECT_EQ(0u, unselected.GetMenuItemCount());

    rectangle->SetSelected(true, false, 0);
    wxMenu menu;
    rectangle->AppendContextMenu(&menu);
    ASSERT_NE(nullptr, menu.FindItem(poDrawObject::ID_DUPLICATE));
    wxCommandEvent command(wxEVT_MENU, poDrawObject::ID_DUPLICATE);
    // The command is handed over directly, without a window. The copy goes to the end of the pool,
    // 100 further along both axes, and takes over the selection.
    rectangle->OnContextMenuCommand(command, nullptr);
    ASSERT_EQ(2u, m_Pool.GetCount());
    poDrawObjectRectangle* copy = dynamic_cast<poDrawObjectRectangle*>(m_Pool.GetList()->Item(1));
    ASSERT_NE(nullptr, copy);
    double x = 0, y = 0;
    copy->GetPosition(&x, &y);
    EXPECT_EQ(110, x);
    EXPECT_EQ(120, y);
    EXPECT_EQ("Stage", copy->GetName());
    EXPECT_FLOAT_EQ(123, copy->m_Width.GetValue());
    EXPECT_FALSE(rectangle->IsSelected());
    EXPECT_TRUE(copy->IsSelected());

    // A connection cannot be copied.
    poDrawObjectConnection* connection = AddDrawing<poDrawObjectConnection>(0, 0);
    // Null is a normal answer here, so a caller of Duplicate has to check for it. The pool still
    // holds just the rectangle, its copy and the connection.
    EXPECT_EQ(nullptr, connection->Duplicate());
    EXPECT_EQ(3u, m_Pool.GetCount());
}

TEST_F(Drawings, ConnectionNamesItsObjectsAndDrawsAChainOrAStar)
{
    poFixture* fixture = AddSpotAt(12, 0, 0);
    poNetworkItem* item = AddItemAt(0x0A000005, 100, 0);
    poUniverse* universe = AddUniverseAt(3, poUNIVERSE_TYPE_ARTNET, 100, 100);
    poDrawObjectConnection* connection = AddDrawing<poDrawObjectConnection>(500, 500);
    // The list includes the connection itself, which is left out, so four objects give three
    // identifiers. An identifier starts with a letter or two for the kind, followed by the
    // fixture's ID, the item's address or the universe's number.
    connection->SetConnectedItems({fixture, connection, item, universe});
    ASSERT_EQ(3u, connection->GetConnectedItems().GetCount());
    EXPECT_EQ("F12", connection->GetConnectedItems()[0]);
    EXPECT_EQ("N10.0.0.5", connection->GetConnectedItems()[1]);
    EXPECT_EQ("UA3", connection->GetConnectedItems()[2]);
    double x = 0, y = 0;
    connection->GetPosition(&x, &y);
    EXPECT_EQ(0, x); // it stands on its first object

    // Three objects give two lines in either form; only the start of the second line differs. In
    // the chain it runs from the item at (100, 0) to the universe at (100, 100), in the star from
    // the fixture at (0, 0).
    auto lines = connection->GetLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(100, lines[1].m_X1); // chain: item → universe
    EXPECT_EQ(100, lines[1].m_Y2);
    connection->m_StartConnection.SetValue(true);
    lines = connection->GetLines();
    EXPECT_EQ(0, lines[1].m_X1); // star: fixture → universe

    // The first object moves: the connection follows on its notice.
    fixture->SetPosition(-40, 7, false);
    fixture->Send(luEVT_PROPERTY_CHANGED);
    connection->GetPosition(&x, &y);
    EXPECT_EQ(-40, x);
    EXPECT_EQ(7, y);
}

TEST_F(Drawings, RemovedObjectsLeaveTheConnectionEditedOnesWaitForTheirName)
{
    poFixture* fixture = AddSpotAt(12, 0, 0);
    poFixture* other = AddSpotAt(7, 50, 0);
    poUniverse* universe = AddUniverseAt(3, poUNIVERSE_TYPE_SACN, 0, 50);
    poDrawObjectConnection* connection = AddDrawing<poDrawObjectConnection>(0, 0);
    connection->SetConnectedItems({fixture, other, universe});

    // An ID being edited: the identifier stays (and is saved) until an
    // object answers to it again.
    other->SetFixtureId(8);
    other->Send(luEVT_PROPERTY_CHANGED);
    EXPECT_EQ(3u, connection->GetConnectedItems().GetCount());
    EXPECT_EQ(nullptr, connection->GetItemList()[1]);
    other->SetFixtureId(7);
    other->Send(luEVT_PROPERTY_CHANGED);
    AddUniverseAt(4, poUNIVERSE_TYPE_SACN, 0, 0); // any addition re-resolves
    EXPECT_EQ(other, connection->GetItemList()[1]);

    // Removed from the show: gone for good, and the next object leads.
    m_Pool.Remove(fixture, true, true, true);
    ASSERT_EQ(2u, connection->GetConnectedItems().GetCount());
    EXPECT_EQ("F7", connection->GetConnectedItems()[0]);
    double x = 0, y = 0;
    connection->GetPosition(&x, &y);
    EXPECT_EQ(50, x);
    // Destroyed without a removal notice: also dropped.
    m_Pool.Remove(universe, false, true, true);
    EXPECT_EQ(1u, connection->GetConnectedItems().GetCount());
}

// A connection read with an object the show lacks finds it when it comes:
// added in a bulk update (a slice of received data), once the update ends,
// with one look over the show rather than one for every object it added.
TEST_F(Drawings, AConnectionFindsWhatABulkUpdateAddedWhenTheUpdateEnds)
{
    poDrawObjectConnection* connection = AddDrawing<poDrawObjectConnection>(0, 0);
    wxArrayString identifiers;
    identifiers.Add("UA5");
    // Only identifiers are given, and no universe 5 exists yet, so the entry is there without an
    // object.
    connection->RestoreConnectedItems(identifiers);
    ASSERT_EQ(nullptr, connection->GetItemList()[0]);
    // Until EndBatch the connection does not look for its names, so universe 5 stays unfound even
    // after it is in the pool. EndBatch sets off the search, and the connection moves to 10 * 5 =
    // 50.
    m_Pool.BeginBatch();
    poUniverse* found = nullptr;
    for (uint32_t id = 1; id <= 8; ++id)
    {
        poUniverse* universe = AddUniverseAt(id, poUNIVERSE_TYPE_ARTNET, 10.0f * id, 0);
        if (id == 5)
            found = universe;
    }
    EXPECT_EQ(nullptr, connection->GetItemList()[0]) << "looked over the show for an addition of the update";
    m_Pool.EndBatch();
    EXPECT_EQ(found, connection->GetItemList()[0]);
    double x = 0, y = 0;
    connection->GetPosition(&x, &y);
    EXPECT_EQ(50, x);
}

TEST_F(Drawings, ImageShowsTheNoImageIconForAnythingButARegularBmpFile)
{
    poDrawObjectImage image;
    EXPECT_TRUE(image.GetPicture().IsOk()); // no file: the icon
    // mkdtemp writes the folder's name over the X characters, so this has to be an array that can
    // be changed, not a pointer to a literal.
    char folder[] = "/tmp/poDrawImageXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const wxString fifo = wxString(folder) + "/pipe.bmp";
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a plain open
    // would hang the test.
    ASSERT_EQ(0, mkfifo(fifo.utf8_str(), 0600));
    image.SetFile(fifo);
    // Read without blocking: a FIFO shows the icon.
    const wxBitmap& picture = image.GetPicture();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(poDrawObjectImage::GetNoImageIcon().GetWidth(), picture.GetWidth());

    const wxString bmp = wxString(folder) + "/red.bmp";
    wxImage red(4, 3);
    red.SetRGB(wxRect(0, 0, 4, 3), 255, 0, 0);
    ASSERT_TRUE(red.SaveFile(bmp, wxBITMAP_TYPE_BMP));
    image.SetFile(bmp);
    EXPECT_EQ(4, image.GetPicture().GetWidth());
    const wxString png = wxString(folder) + "/red.png";
    ASSERT_TRUE(red.SaveFile(png, wxBITMAP_TYPE_PNG));
    // A regular file of another format gives a bitmap that is not Ok rather than the icon, so a
    // caller has to ask IsOk before painting.
    image.SetFile(png);
    EXPECT_FALSE(image.GetPicture().IsOk()); // only BMP files are read
    wxRemoveFile(fifo);
    wxRemoveFile(bmp);
    wxRemoveFile(png);
    wxRmdir(folder);
}

TEST_F(Drawings, DuplicateIsEqualToItsOriginalValueForValue)
{
    // 0.125 is exact in binary, so the copy's x can be compared with 100.125 exactly. 33.333 and
    // 123.456 are not, so a copy made through rounded text could differ in its last bits and fail
    // the comparisons below.
    poDrawObjectLine* line = AddDrawing<poDrawObjectLine>(0.125f, 0);
    line->m_Rotation.SetValue(33.333);
    line->m_Length.SetValue(123.456);
    line->UpdateSize();
    poDrawObjectText* text = AddDrawing<poDrawObjectText>(5, 5);
    text->SetName("Stage left");
    text->SetExtent(120.5, 24.25);
    text->UpdateSize();
    poDrawObjectImage* image = AddDrawing<poDrawObjectImage>(0, 0);
    image->SetFile("/tmp/plans/floor plan.bmp");

    for (poDrawObject* original : std::vector<poDrawObject*>{line, text, image})
    {
        original->SetSelected(true, false, 0);
        poDrawObject* copy = original->Duplicate();
        ASSERT_NE(nullptr, copy);
        // Every value but the place, as held.
        for (luProperty* property : copy->GetPropertyList())
        {
            if (property->IsCategory() || property->GetName() == "Plan_viewPosition")
                continue;
            luProperty* theirs = original->FindProperty(property->GetName());
            ASSERT_NE(nullptr, theirs);
            EXPECT_EQ(0, property->Compare(theirs)) << property->GetName() << " " << original->GetType();
        }
        EXPECT_EQ(original->GetWidth(), copy->GetWidth()) << original->GetType();
        EXPECT_EQ(original->GetHeight(), copy->GetHeight()) << original->GetType();
    }
    // Copies are added after the drawing they come from, so index 1 is the copy.
    poDrawObjectLine* lineCopy = All<poDrawObjectLine>()[1];
    EXPECT_EQ(33.333f, lineCopy->m_Rotation.GetValue());
    EXPECT_EQ(123.456f, lineCopy->m_Length.GetValue());
    double x = 0, y = 0;
    lineCopy->GetPosition(&x, &y);
    EXPECT_EQ(100.125, x);
    poDrawObjectText* textCopy = All<poDrawObjectText>()[1];
    EXPECT_EQ(120.5f, textCopy->m_Size.GetValue(0)); // saved as measured, before any paint
    EXPECT_EQ(24.25f, textCopy->m_Size.GetValue(1));
    EXPECT_EQ(image->m_File.GetValue(), All<poDrawObjectImage>()[1]->m_File.GetValue());
}

namespace
{
// A BMP file header and information header with the given picture size, 24
// bits per pixel, uncompressed, and the pixel rows that follow it.
std::string BmpBytes(int32_t width, int32_t height, size_t rowBytesPresent)
{
    // 14 bytes of file header and 40 of information header. All of it starts as zero, so only
    // fields with another value are written below.
    std::string bytes(54, '\0');
    // Writes the low byte first whatever the machine's own order is: 54 becomes 36 00 00 00 in
    // hexadecimal. A height of -3 arrives here as 0xFFFFFFFD, the pattern that a signed field
    // needs.
    auto put32 = [&bytes](size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The file size follows from the bytes really present, not from the width and height, so a
    // header can claim more than the file holds.
    put32(2, static_cast<uint32_t>(54 + rowBytesPresent)); // file size
    put32(10, 54);                                         // offset of the pixels
    put32(14, 40);                                         // information header size
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bytes[26] = 1;  // planes
    bytes[28] = 24; // bits per pixel
    // compression 0 (none) and the rest stay 0
    bytes.append(rowBytesPresent, '\x7f');
    return bytes;
}
} // namespace

TEST(poImagePictures, HeaderIsCheckedAgainstTheLimitsAndTheFileLengthBeforeDecoding)
{
    // Size is judged before completeness: 8000 by 8000 without rows is too large, not broken. The
    // row of 8193 pixels is complete, 24579 bytes padded to 24580, so it is refused for its size
    // alone. A row of 4 pixels takes 12 bytes and needs no padding.
    const struct
    {
        int32_t width;
        int32_t height;
        size_t present;
        poImagePictures::Check check;
    } cases[] = {
        {8000, 8000, 0, poImagePictures::BMP_TOO_LARGE}, // 54 bytes claiming 64 megapixels
        {8193, 1, 24580, poImagePictures::BMP_TOO_LARGE},
        {4096, 4097, 0, poImagePictures::BMP_TOO_LARGE},
        {100, 100, 0, poImagePictures::BMP_BROKEN},        // no rows at all
        {4, 3, 3 * 12 - 1, poImagePictures::BMP_BROKEN},   // one byte short
        {4, 3, 3 * 12, poImagePictures::BMP_OK},           // rows of 12 bytes
        {4, -3, 3 * 12, poImagePictures::BMP_OK},          // top row first
        {0, 3, 0, poImagePictures::BMP_BROKEN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check, poImagePictures::CheckBmp(BmpBytes(c.width, c.height, c.present)))
            << c.width << " x " << c.height;
    // Two bytes cannot hold the headers; the 60 on the next line could, but they do not begin with
    // BM.
    EXPECT_EQ(poImagePictures::BMP_BROKEN, poImagePictures::CheckBmp("BM"));
    EXPECT_EQ(poImagePictures::BMP_BROKEN, poImagePictures::CheckBmp(std::string(60, 'x')));
    EXPECT_EQ(4, poImagePictures::Decode(BmpBytes(4, 3, 36)).GetWidth());
}

TEST_F(Drawings, ImageFileClaimingAHugePictureShowsTheIconAndOneFileIsDecodedOnce)
{
    char folder[] = "/tmp/poDrawImageXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const wxString huge = wxString(folder) + "/huge.bmp";
    {
        // The file object closes at the end of this block, so the picture is read from a finished
        // file.
        const std::string bytes = BmpBytes(8000, 8000, 0);
        wxFile file(huge, wxFile::write);
        ASSERT_TRUE(file.Write(bytes.data(), bytes.size()));
    }
    poDrawObjectImage claimed;
    claimed.SetFile(huge);
    // IsSameAs is true only for bitmaps that share their data. Here it proves the icon itself, and
    // further down that two drawings with one file share one decoded picture.
    EXPECT_TRUE(claimed.GetPicture().IsSameAs(poDrawObjectImage::GetNoImageIcon()));

    const wxString bmp = wxString(folder) + "/red.bmp";
    wxImage red(4, 3);
    red.SetRGB(wxRect(0, 0, 4, 3), 255, 0, 0);
    ASSERT_TRUE(red.SaveFile(bmp, wxBITMAP_TYPE_BMP));
    poDrawObjectImage first, second;
    first.SetFile(bmp);
    second.SetFile(bmp);
    EXPECT_EQ(4, first.GetPicture().GetWidth());
    EXPECT_TRUE(first.GetPicture().IsSameAs(second.GetPicture()));
    wxRemoveFile(huge);
    wxRemoveFile(bmp);
    wxRmdir(folder);
}

namespace
{
// An 8-bit run-length coded BMP (compression 1) with a two-colour palette
// and the given coded bytes.
std::string Rle8Bytes(int32_t width, int32_t height, const std::string& coded)
{
    // The pixels follow the two headers and two palette entries of 4 bytes, 62 bytes in all.
    const uint32_t offset = 54 + 2 * 4;
    std::string bytes(offset, '\0');
    auto put32 = [&bytes](size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(offset + coded.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 8;
    put32(30, 1);                                    // RLE8
    put32(34, static_cast<uint32_t>(coded.size()));  // coded size
    put32(46, 2);                                    // colours used
    put32(54, 0x000000FF);                           // colour 0: blue (B, G, R, 0)
    put32(58, 0x00FF0000);                           // colour 1: red
    bytes += coded;
    return bytes;
}
} // namespace

TEST(poImagePictures, RunLengthCodedPictureMayNotClaimMorePixelsThanItsBytesDescribe)
{
    // Two rows of four: a run of 4 red, end of row, 4 blue, end of picture.
    const std::string rows("\x04\x01\x00\x00\x04\x00\x00\x01", 8);
    // For 2 coded bytes the border lies between 510 and 512 pixels. That fits 255 pixels, the
    // longest run one count byte can hold, for each coded byte: 2 * 255 = 510.
    const struct
    {
        int32_t width;
        int32_t height;
        std::string coded;
        poImagePictures::Check check;
    } cases[] = {
        {4096, 4096, std::string("\x00\x01", 2), poImagePictures::BMP_TOO_LARGE}, // 1 KB for 16 megapixels
        {255, 2, std::string("\x00\x01", 2), poImagePictures::BMP_OK},            // 510 pixels, 2 bytes
        {256, 2, std::string("\x00\x01", 2), poImagePictures::BMP_TOO_LARGE},
        {4, 2, rows, poImagePictures::BMP_OK},
        {4, 2, std::string(), poImagePictures::BMP_BROKEN}, // no coded bytes at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check, poImagePictures::CheckBmp(Rle8Bytes(c.width, c.height, c.coded)))
            << c.width << " x " << c.height;
    // Rows of a BMP with a positive height are stored from the bottom, so the first coded row,
    // red, is y = 1 and the second, blue, is y = 0.
    const wxImage decoded = poImagePictures::Decode(Rle8Bytes(4, 2, rows)).ConvertToImage();
    ASSERT_TRUE(decoded.IsOk());
    EXPECT_EQ(wxColour(255, 0, 0), wxColour(decoded.GetRed(0, 1), decoded.GetGreen(0, 1), decoded.GetBlue(0, 1)));
    EXPECT_EQ(wxColour(0, 0, 255), wxColour(decoded.GetRed(3, 0), decoded.GetGreen(3, 0), decoded.GetBlue(3, 0)));
}

TEST_F(Drawings, SmallRunLengthFileClaimingAHugePictureShowsTheIconAndKeptPicturesStayWithinTheBudget)
{
    char folder[] = "/tmp/poDrawImageXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    // Kept pictures are shared by the whole program and may come from an earlier test; the count
    // of 0 below needs an empty store.
    poImagePictures::Clear();
    const wxString claiming = wxString(folder) + "/claiming.bmp";
    {
        const std::string bytes = Rle8Bytes(4096, 4096, std::string("\x00\x01", 2));
        wxFile file(claiming, wxFile::write);
        ASSERT_TRUE(file.Write(bytes.data(), bytes.size()));
    }
    poDrawObjectImage claimed;
    claimed.SetFile(claiming);
    EXPECT_TRUE(claimed.GetPicture().IsSameAs(poDrawObjectImage::GetNoImageIcon()));
    EXPECT_EQ(0, poImagePictures::GetKeptPixels()); // nothing decoded

    // Three pictures of 4 x 3 under a budget of 30 pixels: the least
    // recently used one goes.
    poImagePictures::SetPixelBudget(30);
    std::vector<wxString> files;
    for (const char* name : {"a", "b", "c"})
    {
        files.push_back(wxString(folder) + "/" + name + ".bmp");
        ASSERT_TRUE(wxImage(4, 3).SaveFile(files.back(), wxBITMAP_TYPE_BMP));
    }
    bool missing = true;
    // The second use of picture 0 makes picture 1 the oldest when picture 2 comes in. Without it
    // picture 0 would be the one to go.
    for (int use : {0, 1, 0, 2})
    {
        EXPECT_EQ(4, poImagePictures::Get(files[use], &missing).GetWidth());
        EXPECT_FALSE(missing);
    }
    // The budget outlasts the test, so it is set back here. Raising it does not bring back what
    // was dropped, so the checks below still see the result of the small budget.
    poImagePictures::SetPixelBudget(poImagePictures::kMaxKeptPixels);
    EXPECT_TRUE(poImagePictures::IsKept(files[0]));
    EXPECT_FALSE(poImagePictures::IsKept(files[1]));
    EXPECT_TRUE(poImagePictures::IsKept(files[2]));
    EXPECT_EQ(24, poImagePictures::GetKeptPixels());
    poImagePictures::Clear();
    for (const wxString& file : files)
        wxRemoveFile(file);
    wxRemoveFile(claiming);
    wxRmdir(folder);
}
