#pragma once

#include "Library/PropertyGridBaseClasses/luMultiProperty.h"

#include <optional>
#include <vector>

class poRdmSensorSource;

// The sensors of an RDM device as one composite row of the property grid:
// the sensor names (its children, from the model record), the last value
// of each sensor (by sensor number, from the device) and the time the last
// value came. Names and values are set independently; a name without a
// value shows an empty value, a sensor the device has not reported yet (or
// refuses to) shows "N/A", never a number it did not send. Shown only:
// nothing is taken from the grid and nothing is saved.
//
// The owner given to Init is asked for the sensor definitions when it is a
// poRdmSensorSource; any other owner has none. GUI thread.
class poSensorProperty : public luMultiProperty
{
public:
    poSensorProperty();
    ~poSensorProperty() override;

    // Empties the values; the name becomes the label.
    void Init(luObjectWithProperties* owner, const wxString& label, unsigned flags = 0);

    // Removes every name and value; the last-update time stays.
    void Clear();
    // One more sensor, not read yet.
    void AddSensor();
    void SetSensorNames(const wxArrayString& names);
    // Stores the value when index is below the number of values and stamps
    // the time; a sensor number beyond them changes nothing.
    void SetSensorValue(double value, size_t index);

    size_t GetSensorCount() const { return m_ChildNames.GetCount(); }
    size_t GetValueCount() const { return m_Values.size(); }
    wxString GetSensorName(size_t index) const;
    // Whether the device reported the sensor's value.
    bool IsSensorRead(size_t index) const { return index < m_Values.size() && m_Values[index].has_value(); }
    // The value with its prefix and unit ("23.50 C", "1.50 MW"), "N/A" while
    // not read; empty when there is no sensor or no definition at index.
    wxString GetSensorValueText(size_t index) const;
    wxString GetLastUpdate() const { return m_LastUpdate; }
    // The block the control panel shows: the last-update line, a blank
    // line, then one "name: value" line per sensor name.
    wxString GetSensorInfoText() const;

    // The value text of the stored value x for a sensor with those E1.20
    // prefix and unit codes; deci, centi and milli values above 10, 100 and
    // 1000 are shown without prefix, kilo values above 1000 as mega.
    static wxString FormatSensorValue(double value, int prefixCode, int unitCode);

    // --- luProperty ---
    wxPGProperty* AddPropertyToPropertyGrid(luPropertyGrid* grid) override;
    void SaveToXml(wxXmlNode*) override {}
    bool SetValueFromGrid(wxPGProperty*, luProperty*) override { return false; }
    void* CloneValue() override { return nullptr; }
    void RestoreValue(void*) override {}
    void FreeValue(void*) override {}
    void SetVariant(const wxVariant&, int = 0) override {}
    void UpdateGridProperty(wxPGProperty*) override {}
    wxString GetValueAsString() const override;
    bool IsCategory() const override { return false; }
    int Compare(const luProperty*) const override { return 0; }
    int GetValueAsInt() const override { return 0; }
    wxVariant GetVariant() const override { return wxVariant(); }
    void CopyFrom(const luProperty*) override {}

private:
    const poRdmSensorSource* GetSource() const;

    // Per sensor number, its last value; none until the device reports it.
    std::vector<std::optional<double>> m_Values;
    wxString m_LastUpdate;

    wxDECLARE_DYNAMIC_CLASS(poSensorProperty);
};
