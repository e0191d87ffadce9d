#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

// One item of an XML patch list as the import shows it: the root element,
// an element, an attribute or the text content of an element. Its kind and
// name are kept apart from the text shown, so that a location never
// depends on what a value holds (": " in a text, "ns:a" names).
class poXmlTreeItem
{
public:
    enum Kind
    {
        Root,
        Element,
        Attribute,
        Content,
    };

    poXmlTreeItem(Kind kind, const wxString& name, const wxString& value, poXmlTreeItem* parent)
        : m_Kind(kind), m_Name(name), m_Value(value), m_Parent(parent)
    {
    }

    Kind GetKind() const { return m_Kind; }
    // The element or attribute name; empty for content.
    const wxString& GetName() const { return m_Name; }
    // The attribute's value or the content's text; empty for elements.
    const wxString& GetValue() const { return m_Value; }
    poXmlTreeItem* GetParent() const { return m_Parent; }
    const std::vector<std::unique_ptr<poXmlTreeItem>>& GetChildren() const { return m_Children; }
    bool HasChildren() const { return !m_Children.empty(); }
    bool IsElement() const { return m_Kind == Root || m_Kind == Element; }
    // What the tree shows: the name of an element, "name: value" of an
    // attribute, the text of content.
    wxString GetText() const;

    poXmlTreeItem* AddChild(Kind kind, const wxString& name, const wxString& value);

private:
    Kind m_Kind;
    wxString m_Name;
    wxString m_Value;
    poXmlTreeItem* m_Parent;
    std::vector<std::unique_ptr<poXmlTreeItem>> m_Children;
};
