#pragma once

#include "Library/PropertyGridBaseClasses/luMultiProperty.h"

#include <wx/string.h>

#include <vector>

// The place of a canvas object in the plan view's world units: the children
// x, y and optionally z. Shown and edited as one grid row with a child row
// per coordinate, saved as an element of its own inside the category
// element, and undone like any other value.
class luCanvasPositionProperty : public luMultiProperty
{
public:
    luCanvasPositionProperty();
    ~luCanvasPositionProperty() override = default;

    // Allocates x, y (and z) at 0 and makes the key equal to the label; the
    // label also names the XML element of the position.
    void Init(luObjectWithProperties* owner, const wxString& label, bool withZ = false, unsigned flags = 0);
    // Flags given before the z switch would convert silently and swap the
    // two meanings; this overload turns that mistake into a compile error.
    void Init(luObjectWithProperties* owner, const wxString& label, int flags, bool withZ) = delete;

    // The plan reaches this far from the origin each way: whatever a file,
    // an edit or a move gives beyond it is held at the edge, so that every
    // place can be drawn, hit and turned into pixels.
    static constexpr double kMaxCoordinate = 1.0e6;
    // The value held within the plan; not for a NaN.
    static double ClampCoordinate(double value);

    // The index must be below the number of children. Neither marks the
    // property changed: the caller announces its own moves. A value that
    // is not a number keeps the coordinate; one beyond the plan is held at
    // its edge.
    float GetValue(unsigned index) const;
    void SetValue(float value, unsigned index);
    bool HasZ() const { return m_HasZ; }
    wxString GetElementLabel() const { return m_ElementLabel; }

    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode* categoryElement) override;
    bool LoadXmlAttribute(wxXmlNode* categoryElement) override;
    bool SetValueFromGrid(wxPGProperty* item, luProperty* previous) override;
    void* CloneValue() override;
    void RestoreValue(void* copy) override;
    void SetVariant(const wxVariant& value, int index = 0) override;
    void UpdateGridProperty(wxPGProperty* item) override;
    wxString GetValueAsString() const override;
    int Compare(const luProperty* other) const override;
    wxVariant GetVariant() const override;

    // The text of the grid row: "x: 12.00 y: 34.50 ".
    wxString GetGridText() const;

private:
    // The name of the element that holds the coordinates inside the
    // category element; the writer and the reader both use it.
    wxString GetElementName() const;
    // Which coordinate a child row of the grid stands for; -1 when none.
    int GetChildIndex(wxPGProperty* item) const;
    wxPGProperty* FindChildItem(wxPGProperty* parent, size_t index) const;
    // Applies an entered text to one coordinate; true when a value was set.
    bool ApplyText(size_t index, const wxString& text, luProperty* previous);
    // Stores a coordinate computed from an edit; false when it does not fit.
    bool Store(size_t index, double value);

    std::vector<float> m_Values;
    wxString m_ElementLabel;
    bool m_HasZ = false;

    wxDECLARE_DYNAMIC_CLASS(luCanvasPositionProperty);
};
