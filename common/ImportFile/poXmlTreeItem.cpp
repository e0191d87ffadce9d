/*
 * Gives a tree item its display text and lets it own its children.
 */
#include "common/ImportFile/poXmlTreeItem.h"

wxString poXmlTreeItem::GetText() const
{
    switch (m_Kind)
    {
    case Attribute:
        return m_Name + ": " + m_Value;
    case Content:
        return m_Value;
    default:
        return m_Name;
    }
}

poXmlTreeItem* poXmlTreeItem::AddChild(Kind kind, const wxString& name, const wxString& value)
{
    // Each child is allocated separately, so the returned pointer survives growth of m_Children.
    m_Children.push_back(std::make_unique<poXmlTreeItem>(kind, name, value, this));
    return m_Children.back().get();
}
