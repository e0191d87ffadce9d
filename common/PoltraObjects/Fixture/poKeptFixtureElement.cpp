/*
 * Rebuilds an XML element from a kept copy, changing it only where the current element differs
 * from a baseline. Build copies the kept element and ApplyChanges walks the three trees together,
 * so attributes and child elements found only in the kept copy survive. Child elements are paired
 * by name and by their place among siblings of that name, not by content. Writer blanks are
 * stripped from the kept copy once, at construction.
 */
#include "common/PoltraObjects/Fixture/poKeptFixtureElement.h"

#include <wx/xml/xml.h>

#include <map>

namespace
{
bool IsElement(const wxXmlNode* node)
{
    return node && node->GetType() == wxXML_ELEMENT_NODE;
}

// The n-th (from 0) child element of that name; null when there are fewer.
wxXmlNode* NthChild(const wxXmlNode* parent, const wxString& name, int n)
{
    for (wxXmlNode* child = parent ? parent->GetChildren() : nullptr; child; child = child->GetNext())
    {
        // The count drops only on a name match, as the tests before it short-circuit; other
        // elements and text do not use up a place.
        if (IsElement(child) && child->GetName() == name && n-- == 0)
            return child;
    }
    return nullptr;
}

// Both nodes must be non-null. Order counts: the same attributes or children in another sequence
// make the trees differ.
bool SameTree(const wxXmlNode* a, const wxXmlNode* b)
{
    if (a->GetType() != b->GetType() || a->GetName() != b->GetName() || a->GetContent() != b->GetContent())
        return false;
    const wxXmlAttribute* x = a->GetAttributes();
    const wxXmlAttribute* y = b->GetAttributes();
    for (; x && y; x = x->GetNext(), y = y->GetNext())
    {
        if (x->GetName() != y->GetName() || x->GetValue() != y->GetValue())
            return false;
    }
    if (x || y)
        return false;
    const wxXmlNode* p = a->GetChildren();
    const wxXmlNode* q = b->GetChildren();
    for (; p && q; p = p->GetNext(), q = q->GetNext())
    {
        if (!SameTree(p, q))
            return false;
    }
    return !p && !q;
}

void SetAttribute(wxXmlNode* element, const wxString& name, const wxString& value)
{
    for (wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext())
    {
        if (attribute->GetName() == name)
        {
            attribute->SetValue(value);
            return;
        }
    }
    element->AddAttribute(name, value);
}

// Applies to kept what changed from baseline (may be null: all of current
// is new) to current.
void ApplyChanges(wxXmlNode* kept, const wxXmlNode* baseline, const wxXmlNode* current)
{
    // An attribute equal to its baseline leaves the kept value alone: baseline 5, current 5 and
    // kept 7 stays 7, while current 6 makes it 6.
    for (const wxXmlAttribute* attribute = current->GetAttributes(); attribute; attribute = attribute->GetNext())
    {
        wxString before;
        if (baseline && baseline->GetAttribute(attribute->GetName(), &before) && before == attribute->GetValue())
            continue;
        SetAttribute(kept, attribute->GetName(), attribute->GetValue());
    }
    if (baseline)
    {
        for (const wxXmlAttribute* attribute = baseline->GetAttributes(); attribute;
             attribute = attribute->GetNext())
        {
            // Only names the baseline had are deleted, so an attribute known to the kept copy
            // alone stays.
            if (!current->HasAttribute(attribute->GetName()))
                kept->DeleteAttribute(attribute->GetName());
        }
    }

    std::map<wxString, int> seen;
    for (const wxXmlNode* child = current->GetChildren(); child; child = child->GetNext())
    {
        if (!IsElement(child))
            continue;
        // Numbers the child among those of its name, from 0, so the same place can be looked up in
        // the other two trees.
        const int n = seen[child->GetName()]++;
        const wxXmlNode* before = NthChild(baseline, child->GetName(), n);
        // The baseline child may be null here; the recursion then takes every attribute of the
        // current child as new.
        if (wxXmlNode* keptChild = NthChild(kept, child->GetName(), n))
            ApplyChanges(keptChild, before, child);
        else if (!before || !SameTree(before, child))
            kept->AddChild(new wxXmlNode(*child));
    }
    if (!baseline)
        return;
    // What the program wrote before and writes no more went away.
    seen.clear();
    for (const wxXmlNode* child = baseline->GetChildren(); child; child = child->GetNext())
    {
        if (!IsElement(child))
            continue;
        const int n = seen[child->GetName()]++;
        if (NthChild(current, child->GetName(), n))
            continue;
        if (wxXmlNode* gone = NthChild(kept, child->GetName(), n))
        {
            kept->RemoveChild(gone);
            delete gone;
        }
    }
}
} // namespace

poKeptFixtureElement::poKeptFixtureElement(const wxXmlNode& element, const wxXmlNode& baseline)
    : m_Element(new wxXmlNode(element)), m_Baseline(new wxXmlNode(baseline))
{
    DropWriterIndentation(m_Element.get());
}

poKeptFixtureElement::~poKeptFixtureElement() = default;

// Works on a fresh copy, so each call starts from the same kept element and baseline. The caller
// owns the returned node.
wxXmlNode* poKeptFixtureElement::Build(const wxXmlNode& current) const
{
    wxXmlNode* element = new wxXmlNode(*m_Element);
    ApplyChanges(element, m_Baseline.get(), &current);
    return element;
}

void poKeptFixtureElement::DropWriterIndentation(wxXmlNode* element)
{
    wxXmlNode* child = element ? element->GetChildren() : nullptr;
    while (child)
    {
        // Fetched first, because the child may be deleted below.
        wxXmlNode* next = child->GetNext();
        if (child->GetType() == wxXML_TEXT_NODE)
        {
            // The writer puts a line break and blanks before every child
            // element, and the reader drops blanks it finds at the start of
            // a text: blanks there cannot be told from the program's own.
            // They come off, so that what is read back saves the same.
            const wxString blanks = " \t\r\n";
            const wxString text = child->GetContent();
            size_t begin = 0;
            size_t end = text.length();
            while (begin < end && blanks.Find(text[begin]) != wxNOT_FOUND)
                ++begin;
            // Trailing blanks come off only when a non-text node follows: a line break and "abc  "
            // becomes "abc" before an element, but keeps its two end blanks as the last child.
            const bool beforeElement = next && next->GetType() != wxXML_TEXT_NODE;
            while (beforeElement && end > begin && blanks.Find(text[end - 1]) != wxNOT_FOUND)
                --end;
            if (end == begin)
            {
                // RemoveChild only unlinks the node, so it has to be deleted as well.
                element->RemoveChild(child);
                delete child;
            }
            else if (begin > 0 || end < text.length())
                child->SetContent(text.Mid(begin, end - begin));
        }
        else
            DropWriterIndentation(child);
        child = next;
    }
}
