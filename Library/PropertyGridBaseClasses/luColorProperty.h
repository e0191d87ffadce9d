#pragma once

#include "Library/PropertyGridBaseClasses/luProperty.h"

#include <wx/colour.h>

// One colour with alpha. Its text reads "(r,g,b)", followed directly by
// "Alpha: a" when the colour is not opaque.
class luColorProperty : public luProperty
{
public:
    luColorProperty();
    explicit luColorProperty(luObjectWithProperties* owner);

    void Init(luObjectWithProperties* owner, const wxString& label, const wxString& name = wxPG_LABEL,
              unsigned flags = 0, const wxColour& colour = wxColour(255, 255, 255, 255));

    wxColour GetValue() const { return m_Value; }
    // Stores the colour without the changed mark: a colour changed by code
    // reaches the grid through a rebuild.
    void SetValue(const wxColour& colour) { m_Value = colour; }

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override { return ColourToText(m_Value); }
    int Compare(const luProperty* other) const override;
    int GetValueAsInt() const override;
    wxVariant GetVariant() const override;

    static wxString ColourToText(const wxColour& colour);
    // The colour held by a grid item's value; false when it holds none.
    static bool ColourFromVariant(const wxVariant& value, wxColour* colour);

protected:
    wxColour m_Value;

private:
    wxDECLARE_DYNAMIC_CLASS(luColorProperty);
};
