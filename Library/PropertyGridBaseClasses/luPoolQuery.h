#pragma once

#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class luObjectWithProperties;

// Reads filter texts such as "GenericDescription==Fixture,GenericFixtureID>10"
// and selects the objects of a source list that pass them. Terms separated
// by ',' must all hold; in a term, one of up to ten conditions separated by
// '+' must hold. A backslash before a separator escapes it.
class luPoolQuery
{
public:
    enum Operator
    {
        OP_CONTAINS = 0,
        OP_EQUALS = 1,
        OP_DIFFERS = 2,
        OP_LESS = 3,
        OP_GREATER = 4,
    };

    struct Condition
    {
        wxString m_Value;
        // Empty with the contains operator: a plain search over the aliased
        // properties. Empty with another operator: the empty key, whose text
        // is empty unless an alias is labelled with the empty text.
        wxString m_Name;
        int m_Operator = OP_CONTAINS;
    };

    static constexpr int MaxConditions = 10;

    explicit luPoolQuery(const luObjectWithPropertiesPool* source);

    void AddAlias(const wxString& label, const wxString& key);
    void RemoveAlias(const wxString& label, const wxString& key);
    const wxArrayString& GetAliasNames() const { return m_AliasNames; }
    const wxArrayString& GetAliasLabels() const { return m_AliasLabels; }

    void Select(const wxString& filter);
    luObjectWithPropertiesPool* GetResult(const wxString& filter);
    luObjectWithPropertiesPool* GetResultList() { return &m_Result; }
    luObjectWithProperties* SelectFirst(const wxString& filter);
    // Appends the source's objects to the list and filters the whole list,
    // entries that were there before included.
    void SelectInto(luObjectWithPropertiesPool* list, const wxString& filter);

    // The steps, public because filter boxes and tests use them.
    static wxArrayString Split(const wxString& text, wxChar separator);
    int ParseTerm(const wxString& term);
    bool Match(luObjectWithProperties* object) const;
    wxString GetValue(const wxString& name, luObjectWithProperties* object) const;
    const Condition& GetCondition(int index) const { return m_Conditions[index]; }

private:
    void Filter(luObjectWithPropertiesPool* list, const wxString& filter);
    bool MatchCondition(const Condition& condition, luObjectWithProperties* object) const;

    const luObjectWithPropertiesPool* m_Source;
    luObjectWithPropertiesPool m_Result;
    int m_ConditionCount = 0;
    wxArrayString m_AliasNames;
    wxArrayString m_AliasLabels;
    Condition m_Conditions[MaxConditions];
    // The conditions' values in lower case, for the contains operator and
    // plain searches; parsed numbers for < and >.
    wxString m_LowerValues[MaxConditions];
    double m_Numbers[MaxConditions] = {};
    bool m_IsNumber[MaxConditions] = {};
};
