#pragma once

#include <memory>

class wxXmlNode;

// The "Fixture" element of a fixture whose library mode is missing, kept as
// read, beside the element the program itself wrote for the fixture right
// after reading it (the baseline).
//
// The fixture cannot know what the kept element holds beyond its own
// properties: another library's parts, attributes of a newer program. At
// save, Build hands back the kept element with only what changed since
// the baseline written over it (a new name, ID, position, note), so an
// unchanged fixture goes back out as it came in and an edited one keeps
// both its edits and what the program does not understand.
//
// The writer indents child elements by putting a line break and blanks
// before them, which a text beside a child element keeps when it is read
// again; the kept element is read without that indentation, so saving it
// over and over gives the same text. GUI thread.
class poKeptFixtureElement
{
public:
    poKeptFixtureElement(const wxXmlNode& element, const wxXmlNode& baseline);
    ~poKeptFixtureElement();

    // A new element: the kept one with the differences between the
    // baseline and current (written the same way) applied. Attributes are
    // changed in place, added at the end or removed; child elements are
    // matched by name and occurrence and treated the same way.
    wxXmlNode* Build(const wxXmlNode& current) const;
    const wxXmlNode& GetElement() const { return *m_Element; }

    // Drops the line break and blanks that end a text standing before a
    // child element (the writer's indentation), through the whole tree.
    static void DropWriterIndentation(wxXmlNode* element);

private:
    std::unique_ptr<wxXmlNode> m_Element;
    std::unique_ptr<wxXmlNode> m_Baseline;
};
