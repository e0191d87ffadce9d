/*
 * Saves an object holding many kinds of property to XML and loads it back, checking that nothing
 * is lost. Saving is given the parent node and adds the object's element below it, while loading
 * is given that element itself, the root's first child. The first tests fix the round trip and the
 * layout of elements and attributes. The later ones put characters into texts that XML forbids and
 * check that the document still parses and only those characters are gone.
 */
#include "tests/support/luEveryTypeObject.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

namespace
{
wxString SaveText(luObjectWithProperties& object)
{
    wxXmlDocument doc;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Poltra");
    // The document owns the root from here on and deletes it.
    doc.SetRoot(root);
    object.SaveToXml(root);
    wxStringOutputStream out;
    doc.Save(out);
    return out.GetString();
}
} // namespace

TEST(AllPropertyTypesXml, WriteReadWriteGivesIdenticalText)
{
    luEveryTypeObject original;
    const wxString first = SaveText(original);

    wxXmlDocument doc;
    wxStringInputStream in(first);
    ASSERT_TRUE(doc.Load(in));
    luEveryTypeObject copy;
    // Give the copy other values everywhere, so that reading must set them.
    copy.m_Name.SetValue("other");
    copy.m_ID.SetValue(99);
    copy.m_Universe.SetValue(7);
    copy.m_Level.SetValue(0.75f);
    copy.m_Enabled.SetValue(false);
    copy.m_Type.SetValue(2);
    copy.m_Display.SetValue(3);
    copy.m_File.SetValue("/elsewhere.bmp");
    copy.m_Color.SetValue(wxColour(1, 1, 1));
    copy.SetPosition(0, 0, false);
    // Proves that the copy really differs, as otherwise equal text after loading would show
    // nothing.
    ASSERT_NE(SaveText(copy), first);

    copy.LoadFromXml(doc.GetRoot()->GetChildren());
    EXPECT_EQ(SaveText(copy), first);
    EXPECT_EQ(copy.m_Name.GetValue(), "Spot & <Wash>");
    // The largest 32-bit unsigned value is saved as "-1", as the next test shows, and must come
    // back as the unsigned number.
    EXPECT_EQ(copy.m_Universe.GetValue(), 4294967295u);
    // The grid text is "Max", but the XML holds the number 255.
    EXPECT_EQ(copy.m_Display.GetValueAsString(), "Max");
    EXPECT_EQ(copy.m_Color.GetValueAsString(), "(10,20,30)Alpha: 40");
    EXPECT_EQ(copy.GetDisplayString("Plan_viewPosition"), "x=12.00, y=34.50");
}

TEST(AllPropertyTypesXml, ElementsAndAttributesFollowTheKeys)
{
    luEveryTypeObject object;
    const wxString text = SaveText(object);
    EXPECT_NE(text.Find("<Every_Type>"), wxNOT_FOUND);
    EXPECT_NE(text.Find("Universe_Type=\"1\""), wxNOT_FOUND);
    EXPECT_NE(text.Find("Display_Level=\"255\""), wxNOT_FOUND);
    EXPECT_NE(text.Find("Enabled=\"True\""), wxNOT_FOUND);
    EXPECT_NE(text.Find("Universe=\"-1\""), wxNOT_FOUND);
    // The category becomes an element of its own, with its properties as attributes; the position
    // is a child element with one attribute for each coordinate.
    EXPECT_NE(text.Find("<Plan_view Fill_Color=\"(10,20,30)Alpha: 40\">"), wxNOT_FOUND);
    EXPECT_NE(text.Find("<Position x=\"12.00\" y=\"34.50\"/>"), wxNOT_FOUND);
    // The lookup key is the category followed by the label with its space. The attribute
    // Universe_Type drops the category and turns the space into an underscore.
    EXPECT_EQ(object.FindProperty("GenericUniverse Type"), &object.m_Type);
    // A key naming one coordinate after a dot finds the whole position property.
    EXPECT_EQ(object.FindProperty("Plan_viewPosition.y"), object.FindProperty("Plan_viewPosition"));
}

// A name typed or pasted with a character XML 1.0 cannot carry must not
// make the saved file unreadable: the file opens again and the object is
// there with the rest of its text, whatever property type held the text.
TEST(AllPropertyTypesXml, CharactersXmlCannotCarryAreDroppedOnSave)
{
    struct Case
    {
        const wchar_t* typed;
        const wchar_t* read;
    };
    // A literal is split where a letter could be read as part of the hex escape: "\x0008" followed
    // directly by "Front" would take in the F. The cases include characters next to the forbidden
    // ranges, such as U+FFFD, U+E000 and U+D7FF, which must be kept.
    const Case cases[] = {
        {L"Spot\x0001Wash", L"SpotWash"},
        {L"Tab\tNew\nLine\rKept", L"Tab\tNew\nLine\rKept"},
        {L"\x001F\x0008"
         L"Front",
         L"Front"},
        {L"No\xFFFE\xFFFF"
         L"nchars",
         L"Nonchars"},
        {L"Last\xFFFD\xE000\xD7FF", L"Last\xFFFD\xE000\xD7FF"},
        {L"Astral \U0001F4A1 kept", L"Astral \U0001F4A1 kept"},
    };
    const wxString folder = wxFileName::CreateTempFileName("luXmlSafeTextTest");
    // CreateTempFileName creates a file to reserve the name, which has to go before a folder can
    // take its place.
    wxRemoveFile(folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
    const wxString path = folder + "/show.pqm";
    for (const Case& c : cases)
    {
        luEveryTypeObject original;
        original.m_Name.SetValue(c.typed);
        // The same text goes through a second property type, so the cleaning cannot be tied to
        // plain strings alone.
        original.m_File.SetValue(wxString("/shows/") + c.typed);
        original.m_ID.SetValue(42);
        wxXmlDocument saved;
        saved.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Poltra"));
        original.SaveToXml(saved.GetRoot());
        ASSERT_TRUE(saved.Save(path));
        // The user's text in memory is left as typed.
        EXPECT_EQ(original.m_Name.GetValue(), c.typed);

        wxLogNull quiet; // a parse error would be logged, not shown
        wxXmlDocument opened;
        // A single forbidden character would make the parser reject the whole document, not just
        // one attribute.
        ASSERT_TRUE(opened.Load(path)) << "typed: " << wxString(c.typed).utf8_str();
        ASSERT_NE(opened.GetRoot()->GetChildren(), nullptr);
        luEveryTypeObject copy;
        copy.LoadFromXml(opened.GetRoot()->GetChildren());
        EXPECT_EQ(copy.m_Name.GetValue(), c.read) << "typed: " << wxString(c.typed).utf8_str();
        EXPECT_EQ(copy.m_File.GetValue(), wxString("/shows/") + c.read);
        EXPECT_EQ(copy.m_ID.GetValue(), 42);
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

// A NUL inside a text is dropped too, and only the NUL.
TEST(AllPropertyTypesXml, NulInsideATextIsDroppedOnSave)
{
    luEveryTypeObject original;
    wxString typed("Spot");
    // Appended as a character, since a C string literal would end at the NUL.
    typed += wxUniChar(0);
    typed += "Wash";
    original.m_Name.SetValue(typed);
    // 4 + 1 + 4 characters: the NUL is still in the value here, so it is the saving that drops it.
    ASSERT_EQ(original.m_Name.GetValue().length(), 9u);
    const wxString text = SaveText(original);
    wxXmlDocument doc;
    wxLogNull quiet;
    wxStringInputStream in(text);
    ASSERT_TRUE(doc.Load(in));
    luEveryTypeObject copy;
    copy.LoadFromXml(doc.GetRoot()->GetChildren());
    EXPECT_EQ(copy.m_Name.GetValue(), "SpotWash");
}
