/*
 * Builds input for tests of composites with two children: their names and a ready element tree.
 */
#include "tests/Library/PropertyGridBaseClasses/luCompositeTestHelpers.h"

#include <wx/xml/xml.h>

wxArrayString luChildNames(const wxString& first, const wxString& second)
{
    wxArrayString names;
    names.Add(first);
    names.Add(second);
    return names;
}

std::unique_ptr<wxXmlNode> luCompositeElement(const wxString& object, const wxString& category,
                                              const wxString& composite, const wxString& firstName,
                                              const char* first, const wxString& secondName,
                                              const char* second)
{
    auto element = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, object);
    // Passing the parent links the new node into the tree, which then owns it; deleting the
    // returned element frees all three levels.
    wxXmlNode* categoryElement = new wxXmlNode(element.get(), wxXML_ELEMENT_NODE, category);
    wxXmlNode* values = new wxXmlNode(categoryElement, wxXML_ELEMENT_NODE, composite);
    // Only null skips the attribute; an empty string still writes it.
    if (first)
        values->AddAttribute(firstName, first);
    if (second)
        values->AddAttribute(secondName, second);
    return element;
}
