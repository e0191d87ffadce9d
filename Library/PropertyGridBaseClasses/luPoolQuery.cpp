/*
 * Selects objects of a source pool by a text filter. Filter appends the source to a list, then
 * narrows that list once per comma-separated term, so an object must pass every term. Conditions
 * joined by '+' within a term are alternatives: "a=x+b=y,c>5" keeps objects where a contains x or
 * b contains y, and c is above 5. ParseTerm leaves the conditions in members that Match reads, so
 * it must run first, and one query object cannot run two filters at once. GetResult and
 * SelectFirst refill the same result list.
 */
#include "Library/PropertyGridBaseClasses/luPoolQuery.h"

#include "Library/PropertyGridBaseClasses/luKeyAtoms.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"

#include <algorithm>

luPoolQuery::luPoolQuery(const luObjectWithPropertiesPool* source) : m_Source(source) {}

void luPoolQuery::AddAlias(const wxString& label, const wxString& key)
{
    // A key is listed once; adding it again, even under another label, changes nothing. Both
    // arrays grow together because GetValue pairs label and key by position.
    if (m_AliasNames.Index(key) != wxNOT_FOUND)
        return;
    m_AliasNames.Add(key);
    m_AliasLabels.Add(label);
}

void luPoolQuery::RemoveAlias(const wxString& label, const wxString& key)
{
    // The two are looked up separately, so pass the pair as it was added: removing at different
    // positions would shift later labels onto other keys.
    const int name = m_AliasNames.Index(key);
    if (name != wxNOT_FOUND)
        m_AliasNames.RemoveAt(name);
    const int text = m_AliasLabels.Index(label);
    if (text != wxNOT_FOUND)
        m_AliasLabels.RemoveAt(text);
}

void luPoolQuery::Select(const wxString& filter)
{
    m_Result.Clear();
    Filter(&m_Result, filter);
}

luObjectWithPropertiesPool* luPoolQuery::GetResult(const wxString& filter)
{
    Select(filter);
    return &m_Result;
}

luObjectWithProperties* luPoolQuery::SelectFirst(const wxString& filter)
{
    // Runs the whole filter and overwrites the shared result, so a list obtained earlier from
    // GetResult changes too.
    Select(filter);
    return m_Result.GetFirst();
}

void luPoolQuery::SelectInto(luObjectWithPropertiesPool* list, const wxString& filter)
{
    // The list is not emptied first: entries it already holds stay in front and must pass the
    // filter as well.
    if (list)
        Filter(list, filter);
}

wxArrayString luPoolQuery::Split(const wxString& text, wxChar separator)
{
    wxArrayString result;
    wxString pending;
    wxString rest = text;
    // A separator at the very end adds no empty piece, as the loop stops once the rest is empty;
    // "a,,b" does give an empty piece in the middle.
    while (!rest.empty())
    {
        const int pos = rest.Find(separator);
        wxString part = pos == wxNOT_FOUND ? rest : rest.Left(pos);
        // A backslash keeps the separator as text: with ',' the text "a\,b" is cut into "a\" and
        // "b", which pending joins into the single piece "a,b".
        if (part.EndsWith("\\"))
        {
            part.RemoveLast();
            pending += part;
            pending += separator;
        }
        else
        {
            wxString piece = pending + part;
            piece.Trim(true).Trim(false);
            result.Add(piece);
            pending.clear();
        }
        rest = pos == wxNOT_FOUND ? wxString() : rest.Mid(pos + 1);
    }
    return result;
}

int luPoolQuery::ParseTerm(const wxString& term)
{
    for (int i = 0; i < MaxConditions; ++i)
    {
        m_Conditions[i] = Condition();
        m_LowerValues[i].clear();
        m_IsNumber[i] = false;
        m_Numbers[i] = 0;
    }
    const wxArrayString pieces = Split(term, '+');
    // Pieces beyond MaxConditions are ignored.
    const int count = std::min<int>(static_cast<int>(pieces.GetCount()), MaxConditions);
    for (int i = 0; i < count; ++i)
    {
        const wxString& piece = pieces[i];
        Condition& c = m_Conditions[i];
        // The order of the tests matters: "!=" also contains "=", so with the plain "=" tested
        // first, "a!=b" would look for "b" in a property named "a!".
        if (piece.Contains("=="))
        {
            c.m_Name = piece.BeforeFirst('=');
            c.m_Value = piece.AfterLast('=');
            c.m_Operator = OP_EQUALS;
        }
        else if (piece.Contains("!="))
        {
            c.m_Name = piece.BeforeFirst('!');
            c.m_Value = piece.AfterFirst('=');
            c.m_Operator = OP_DIFFERS;
        }
        else if (piece.Contains("="))
        {
            c.m_Name = piece.BeforeFirst('=');
            c.m_Value = piece.AfterFirst('=').Lower();
            c.m_Operator = OP_CONTAINS;
        }
        else if (piece.Contains("<"))
        {
            c.m_Name = piece.BeforeFirst('<');
            c.m_Value = piece.AfterFirst('<');
            c.m_Operator = OP_LESS;
        }
        else if (piece.Contains(">"))
        {
            c.m_Name = piece.BeforeFirst('>');
            c.m_Value = piece.AfterFirst('>');
            c.m_Operator = OP_GREATER;
        }
        else
        {
            c.m_Value = piece;
            c.m_Operator = OP_CONTAINS;
        }
        c.m_Name.Trim(true).Trim(false);
        c.m_Value.Trim(true).Trim(false);
        // Worked out once per term rather than for each object; m_Numbers[i] counts only while
        // m_IsNumber[i] is set.
        m_LowerValues[i] = c.m_Value.Lower();
        m_IsNumber[i] = luValueText::ReadsAsNumber(c.m_Value, &m_Numbers[i]);
    }
    m_ConditionCount = count;
    return count;
}

wxString luPoolQuery::GetValue(const wxString& name, luObjectWithProperties* object) const
{
    wxString text = object->GetDisplayString(name);
    if (!text.empty())
        return text;
    // Only a name without a text of its own is tried as an alias label, ignoring case. If several
    // keys share the label, the first with a text wins.
    const wxString lowerName = name.Lower();
    for (size_t i = 0; i < m_AliasLabels.GetCount() && i < m_AliasNames.GetCount(); ++i)
    {
        if (m_AliasLabels[i].Lower() == lowerName)
        {
            text = object->GetDisplayString(m_AliasNames[i]);
            if (!text.empty())
                return text;
        }
    }
    return wxString();
}

bool luPoolQuery::MatchCondition(const Condition& c, luObjectWithProperties* object) const
{
    // The position finds the condition's entries in the parallel arrays, so c must be an element
    // of m_Conditions, not a copy.
    const int index = static_cast<int>(&c - m_Conditions);
    if (c.m_Name.empty() && c.m_Operator == OP_CONTAINS)
    {
        // A plain search ("word" or "=word"): the texts of all aliased
        // properties joined. The other operators with an empty name compare
        // the text of the empty key like any other name.
        wxString joined;
        for (const wxString& key : m_AliasNames)
            joined += object->GetDisplayString(key);
        return joined.Lower().Contains(m_LowerValues[index]);
    }
    const wxString text = GetValue(c.m_Name, object);
    switch (c.m_Operator)
    {
    // Equality is exact and minds the case, unlike "=". A property without a text reads as empty,
    // so it passes "!=" against any non-empty value.
    case OP_EQUALS:
        return text == c.m_Value;
    case OP_DIFFERS:
        return text != c.m_Value;
    case OP_LESS:
    case OP_GREATER:
    {
        double number = 0;
        // Unless both sides read as numbers, neither "<" nor ">" matches.
        if (!m_IsNumber[index] || !luValueText::ReadsAsNumber(text, &number))
            return false;
        return c.m_Operator == OP_LESS ? number < m_Numbers[index] : number > m_Numbers[index];
    }
    default:
        return text.Lower().Contains(m_LowerValues[index]);
    }
}

bool luPoolQuery::Match(luObjectWithProperties* object) const
{
    // One matching condition is enough; a term without conditions matches nothing.
    for (int i = 0; i < m_ConditionCount; ++i)
    {
        if (MatchCondition(m_Conditions[i], object))
            return true;
    }
    return false;
}

void luPoolQuery::Filter(luObjectWithPropertiesPool* list, const wxString& filter)
{
    if (m_Source)
    {
        list->Reserve(list->GetCount() + m_Source->GetCount());
        for (luObjectWithProperties* object : *m_Source)
            list->Append(object);
    }
    // An empty filter has no terms and leaves the list as filled.
    const wxArrayString terms = Split(filter, ',');
    std::vector<luObjectWithProperties*>& items = list->GetVector();
    for (const wxString& term : terms)
    {
        ParseTerm(term);
        // Show objects are large and scattered: while one object is tested,
        // the ones a few places ahead are brought into the cache, first
        // their lookup index, then the properties the conditions name.
        const wxString* atoms[MaxConditions];
        for (int c = 0; c < m_ConditionCount; ++c)
            atoms[c] = luKeyAtoms::Find(m_Conditions[c].m_Name);
        const size_t count = items.size();
        const size_t headAhead = 12, propertyAhead = 6, valueAhead = 3;
        size_t kept = 0;
        for (size_t i = 0; i < count; ++i)
        {
            // Object 12, for example, has its lookup index fetched at i = 0, its properties at i =
            // 6 and its values at i = 9, before its test at i = 12.
            if (i + headAhead < count)
                items[i + headAhead]->PrefetchForLookup();
            if (i + propertyAhead < count)
            {
                for (int c = 0; c < m_ConditionCount; ++c)
                    items[i + propertyAhead]->PrefetchProperty(atoms[c]);
            }
            if (i + valueAhead < count)
            {
                for (int c = 0; c < m_ConditionCount; ++c)
                    items[i + valueAhead]->PrefetchValue(atoms[c]);
            }
            luObjectWithProperties* object = items[i];
            // Packs the matches to the front in their order. kept never passes i, so no untested
            // entry is overwritten; the next term then sees only the survivors.
            if (Match(object))
                items[kept++] = object;
        }
        items.resize(kept);
    }
}
