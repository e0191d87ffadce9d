/*
 * Shows the sensors of an RDM device as one grid row with a child per sensor, and as plain text.
 * The names set by SetSensorNames decide how many child rows there are; the values sit in a
 * separate vector that AddSensor grows and SetSensorValue fills, and the two are joined only by
 * the sensor's index. Prefix and unit are not stored here but asked from the owner whenever a
 * value text is built. AddSensor therefore has to run before a value can be stored, and value
 * texts stay empty while the owner gives no definition.
 */
#include "common/CustomProperties/Rdm/poSensorProperty.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "common/CustomProperties/Rdm/poRdmNameTables.h"
#include "common/CustomProperties/Rdm/poRdmReadingProperty.h"
#include "common/CustomProperties/Rdm/poRdmSensorSource.h"

#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/propgrid/props.h>

wxIMPLEMENT_DYNAMIC_CLASS(poSensorProperty, luObject);

namespace
{
// E1.20 prefix codes the value text rescales.
constexpr int kPrefixNone = 0x00;
constexpr int kPrefixDeci = 0x01;
constexpr int kPrefixCenti = 0x02;
constexpr int kPrefixMilli = 0x03;
constexpr int kPrefixKilo = 0x13;
constexpr int kPrefixMega = 0x14;
} // namespace

poSensorProperty::poSensorProperty()
{
    // Without an owner GetSource finds nothing, so sensor names and values read as empty text
    // until Init names a suitable one.
    luProperty::Init(nullptr, wxString(), wxPG_LABEL, 0);
}

poSensorProperty::~poSensorProperty() = default;

void poSensorProperty::Init(luObjectWithProperties* owner, const wxString& label, unsigned flags)
{
    m_Values.clear();
    luProperty::Init(owner, label, wxPG_LABEL, flags);
}

void poSensorProperty::Clear()
{
    m_ChildNames.Clear();
    m_Values.clear();
}

void poSensorProperty::AddSensor()
{
    m_Values.emplace_back();
}

void poSensorProperty::SetSensorNames(const wxArrayString& names)
{
    m_ChildNames = names;
}

void poSensorProperty::SetSensorValue(double value, size_t index)
{
    if (index >= m_Values.size())
        return;
    // Fills the optional, so IsSensorRead turns true; the time below is stamped only for an
    // accepted index.
    m_Values[index] = value;
    m_LastUpdate = wxDateTime::Now().Format("%c");
}

const poRdmSensorSource* poSensorProperty::GetSource() const
{
    // Gives null for a null owner and for one that does not implement poRdmSensorSource; the
    // callers check for it.
    return dynamic_cast<const poRdmSensorSource*>(m_Owner);
}

wxString poSensorProperty::GetSensorName(size_t index) const
{
    const poRdmSensorSource* source = GetSource();
    wxString name;
    int prefix = 0;
    int unit = 0;
    if (!source || !source->GetSensorDefinition(index, &name, &prefix, &unit))
        return wxString();
    return name;
}

wxString poSensorProperty::GetSensorValueText(size_t index) const
{
    const poRdmSensorSource* source = GetSource();
    wxString name;
    int prefix = 0;
    int unit = 0;
    if (index >= m_Values.size() || !source || !source->GetSensorDefinition(index, &name, &prefix, &unit))
        return wxString();
    // The sensor is defined but has no value yet, unlike the empty text above, which means no such
    // sensor.
    if (!m_Values[index])
        return poRdmReadingProperty::NotReadText();
    return FormatSensorValue(*m_Values[index], prefix, unit);
}

// Rescales at most once, and only strictly above the limit: 235 with deci becomes 23.50 without
// prefix, while 10 with deci stays 10.00 with its prefix. Kilo is the one case that moves to
// another prefix, so 1500 gives 1.50 mega.
wxString poSensorProperty::FormatSensorValue(double value, int prefixCode, int unitCode)
{
    // The value is shown at single precision, as the device sends it.
    float x = static_cast<float>(value);
    int prefix = prefixCode;
    if (prefix == kPrefixDeci && x > 10)
    {
        x /= 10;
        prefix = kPrefixNone;
    }
    else if (prefix == kPrefixCenti && x > 100)
    {
        x /= 100;
        prefix = kPrefixNone;
    }
    else if (prefix == kPrefixMilli && x > 1000)
    {
        x /= 1000;
        prefix = kPrefixNone;
    }
    else if (prefix == kPrefixKilo && x > 1000)
    {
        x /= 1000;
        prefix = kPrefixMega;
    }
    const poRdmNameTables& tables = poRdmNameTables::Get();
    wxString text = wxString::Format("%.2f ", x);
    if (prefix != kPrefixNone)
        text += tables.GetPrefixName(prefix);
    return text + tables.GetUnitName(unitCode);
}

wxString poSensorProperty::GetSensorInfoText() const
{
    wxString text = wxGetTranslation("Last Update: ") + m_LastUpdate + "\n\n";
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
    {
        if (i > 0)
            text += "\n";
        text += GetSensorName(i) + ": " + GetSensorValueText(i);
    }
    return text;
}

// Walks the values, not the names as GetSensorInfoText does, so the two texts can differ in their
// number of sensors.
wxString poSensorProperty::GetValueAsString() const
{
    wxString text;
    for (size_t i = 0; i < m_Values.size(); ++i)
    {
        if (i > 0)
            text += " | ";
        text += GetSensorValueText(i);
    }
    return text;
}

wxPGProperty* poSensorProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* row = new wxStringProperty(m_Label, m_Name, wxString());
    row->SetValue(wxString::Format("%d Sensor(s)", static_cast<int>(m_ChildNames.GetCount())));
    // The parent row goes into the grid first, since AppendIn below adds children to a row the
    // grid already holds.
    if (grid)
        grid->Append(row);
    for (size_t i = 0; i < m_ChildNames.GetCount(); ++i)
    {
        const wxString name = m_ChildNames[i].empty() ? wxString::Format("Sensor %d", static_cast<int>(i + 1))
                                                      : m_ChildNames[i];
        // Two sensors of one name get rows of their own: the grid keys a
        // row by its name under the parent.
        wxString rowName = name;
        // A second "Temp" is keyed "Temp #2" and a third "Temp #3", while the label shown stays
        // "Temp".
        for (int n = 2; row->GetPropertyByName(rowName); ++n)
            rowName = wxString::Format("%s #%d", name, n);
        wxPGProperty* child = new wxStringProperty(name, rowName, GetSensorValueText(i));
        if (grid)
            grid->AppendIn(row, child);
        else
            row->AppendChild(child);
    }
    if (grid && m_ChildNames.IsEmpty())
        grid->HideProperty(row, true, wxPG_RECURSE);
    return row;
}
