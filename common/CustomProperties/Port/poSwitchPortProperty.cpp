/*
 * Keeps the settings of one switch port and carries them between the binary switch message, XML, a
 * short config string, the property grid and an undo copy. All of these paths meet in the same few
 * members: m_Mode, the two filter flags and the universe list. Init has to follow construction,
 * because the constructor leaves the port without an owner or label. The display text, the visible
 * grid rows and the XML use the two flags in Filter mode only, while the switch message carries
 * them in every mode.
 */
#include "common/CustomProperties/Port/poSwitchPortProperty.h"

#include "common/PoltraObjects/Universe/poReceivedUniverseScope.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/poButtonEnumProperty.h"
#include "Library/PropertyGridBaseClasses/poButtonProperty.h"
#include "common/CustomProperties/Port/poPortXml.h"
#include "common/CustomProperties/Port/poSwitchFilterTable.h"

#include <wx/intl.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(poSwitchPortProperty, luObject);

namespace
{
// Monitor breaks the m_Mode + 1 rule of the other modes: Disabled (-1) is sent as 0, Normal (0) as
// 1, Loop (1) as 2, Filter (2) as 3, but Monitor (3) as 5.
constexpr uint8_t kMonitorCode = 5;
// Indexed by m_Mode + 1, since Disabled is -1. SaveToXml writes these words and LoadXmlAttribute
// compares against them, so they stay untranslated, and a changed word would no longer match files
// already saved.
const char* const kModeXml[] = {"Disabled", "Normal", "Loop", "Filter", "Monitor"};
} // namespace

poSwitchPortProperty::poSwitchPortProperty()
{
    luProperty::Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
    SetChildNames();
    m_RdmMode = -1;
}

poSwitchPortProperty::~poSwitchPortProperty() = default;

poSwitchPortProperty* poSwitchPortProperty::Init(luObjectWithProperties* owner, const wxString& label,
                                                 const wxString& name, unsigned flags)
{
    m_PortName = label;
    m_Alias.clear();
    m_Mode = kNormal;
    m_ArtNetFilter = 0;
    m_MaNetBlock = 0;
    InitPortProperty(owner, label, name, flags);
    // Names and m_RdmMode are set after InitPortProperty, so they hold whatever that call leaves
    // in them.
    SetChildNames();
    m_RdmMode = -1;
    return this;
}

// The same strings name the grid rows and are the keys in RefreshChildren and SetFromChildRow;
// change them in all of these places together. Clearing first lets the constructor and Init both
// call this without doubling the list.
void poSwitchPortProperty::SetChildNames()
{
    m_ChildNames.Clear();
    for (const char* child : {"Mode", "Art-Net Filter", "MA-Net", "Alias"})
        m_ChildNames.Add(child);
}

bool poSwitchPortProperty::SetConfigString(const wxString& text)
{
    const wxArrayString tokens = SplitString(text, ',');
    if (tokens.IsEmpty())
    {
        m_Mode = kDisabled;
        return true;
    }
    const wxString& first = tokens[0];
    // A single token sets the mode alone; the flags and the universe list stay as they were.
    if (tokens.GetCount() == 1)
    {
        m_Mode = IsLetter(first, 'n')   ? kNormal
                 : IsLetter(first, 'f') ? kFilter
                 : IsLetter(first, 'l') ? kLoop
                 : IsLetter(first, 'm') ? kMonitor
                                        : kDisabled;
        return true;
    }
    // With two or more tokens only a leading "f" has an effect; any other text leaves the port
    // unchanged and still returns true.
    if (!IsLetter(first, 'f'))
        return true;
    // The list is emptied before the filter goes on, which is why "f,a" lets no universe through.
    m_ArtNetUniverses.clear();
    m_Mode = kFilter;
    if (IsLetter(tokens[1], 'm'))
        m_MaNetBlock = 1;
    else if (IsLetter(tokens[1], 'a'))
        m_ArtNetFilter = 1;
    return true;
}

wxString poSwitchPortProperty::GetValueAsString() const
{
    switch (m_Mode)
    {
    case kDisabled:
        return _("Disabled");
    case kNormal:
        return _("Normal");
    case kLoop:
        return _("Loop");
    case kMonitor:
        return _("Monitor");
    case kFilter:
    {
        wxString text = _("Filter");
        if (m_ArtNetFilter)
            text += _(" | Art-Net Block");
        if (m_MaNetBlock)
            text += _(" | MA-Net Block");
        return text;
    }
    // Reached when ReadSwitchConfig took over a mode code outside the known ones: code 9, for
    // example, gives m_Mode 8.
    default:
        return wxEmptyString;
    }
}

// ---------------------------------------------------------------------------
// Switch configuration message

void poSwitchPortProperty::WriteSwitchConfig(uint8_t* message, int portIndex) const
{
    if (!message || portIndex < 0 || portIndex > 7)
        return;
    // Port 0 starts at byte 26 and port 7 at 26 + 16 * 7 = 138, so the last record ends at 154,
    // exactly where the filter table begins.
    uint8_t* record = message + kRecordOffset + kRecordSize * static_cast<size_t>(portIndex);
    // Clears the whole record first, so bytes that are not set below go out as zero.
    std::memset(record, 0, kRecordSize);
    record[0] = m_Mode == kMonitor ? kMonitorCode : static_cast<uint8_t>(m_Mode + 1);
    record[1] = m_ArtNetFilter ? 1 : 0;
    // Blocking is four 0xFF bytes at 12..15 and open is four zeros; MatchesSwitchConfig expects
    // one of these two patterns in full.
    std::memset(record + 12, m_MaNetBlock ? 0xFF : 0, 4);
    // The filter flag, its table bit and the MA-Net field go out in every
    // mode.
    poSwitchFilterTable::Write(message + kFilterTableOffset, portIndex, m_ArtNetFilter != 0,
                               m_ArtNetUniverses);
}

void poSwitchPortProperty::ReadSwitchConfig(const uint8_t* reply, int portIndex)
{
    // The universes the switch's filter table names are received data.
    const poReceivedUniverseScope received(GetOwnerAddress());
    if (!reply || portIndex < 0 || portIndex > 7)
        return;
    const uint8_t* record = reply + kRecordOffset + kRecordSize * static_cast<size_t>(portIndex);
    // The byte is promoted to int before the subtraction, so code 0 becomes -1 (Disabled) and does
    // not wrap.
    m_Mode = record[0] == kMonitorCode ? kMonitor : record[0] - 1;
    m_MaNetBlock = record[12] == 0xFF && record[13] == 0xFF && record[14] == 0xFF && record[15] == 0xFF;
    // The filter bit counts in Filter mode only. A Normal port written with the flag set therefore
    // reads back with it off, and with an empty universe list.
    m_ArtNetFilter = (record[1] & 1) && m_Mode == kFilter ? 1 : 0;
    m_ArtNetUniverses.clear();
    if (m_ArtNetFilter)
        m_ArtNetUniverses = poSwitchFilterTable::ReadUniverses(reply + kFilterTableOffset, portIndex);
}

// Compares from the coarse to the fine and stops where the mode makes the rest meaningless, so a
// difference in a setting the mode does not use is no mismatch.
bool poSwitchPortProperty::MatchesSwitchConfig(const uint8_t* reply, int portIndex) const
{
    if (!reply || portIndex < 0 || portIndex > 7)
        return false;
    const uint8_t* record = reply + kRecordOffset + kRecordSize * static_cast<size_t>(portIndex);
    const bool modeMatches = record[0] == kMonitorCode ? m_Mode == kMonitor : record[0] == m_Mode + 1;
    if (!modeMatches)
        return false;
    // For a disabled port the mode alone decides; its other bytes may hold anything.
    if (m_Mode == kDisabled)
        return true;
    const bool blocked = record[12] == 0xFF && record[13] == 0xFF && record[14] == 0xFF && record[15] == 0xFF;
    // A partly filled mask such as FF 00 00 00 is neither blocked nor open, so it matches no port
    // that is enabled.
    const bool open = record[12] == 0 && record[13] == 0 && record[14] == 0 && record[15] == 0;
    if (m_MaNetBlock ? !blocked : !open)
        return false;
    if (m_Mode != kFilter)
        return true;
    // A plain integer comparison, which relies on m_ArtNetFilter being exactly 0 or 1.
    if ((record[1] & 1) != m_ArtNetFilter)
        return false;
    return !m_ArtNetFilter ||
           poSwitchFilterTable::Matches(reply + kFilterTableOffset, portIndex, m_ArtNetUniverses);
}

// ---------------------------------------------------------------------------
// Undo

void* poSwitchPortProperty::CloneValue()
{
    poSwitchPortValue* copy = new poSwitchPortValue;
    CloneSwitchValues(*copy);
    copy->m_ArtNetFilter = m_ArtNetFilter;
    copy->m_MaNetBlock = m_MaNetBlock;
    // The pointer has to become void* as a luValueCopy*, because RestoreValue casts it back to
    // that type; any other base or derived pointer could give a wrong address there.
    return static_cast<luValueCopy*>(copy);
}

void poSwitchPortProperty::RestoreValue(void* value)
{
    // A null pointer or the copy of another kind of property gives null here and leaves the port
    // untouched. The copy is not freed.
    const poSwitchPortValue* copy = dynamic_cast<const poSwitchPortValue*>(static_cast<luValueCopy*>(value));
    if (!copy)
        return;
    RestoreSwitchValues(*copy);
    m_ArtNetFilter = copy->m_ArtNetFilter;
    m_MaNetBlock = copy->m_MaNetBlock;
}

// ---------------------------------------------------------------------------
// XML

void poSwitchPortProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return;
    wxXmlNode* port = AddPortElement(categoryElement);
    // A mode outside -1..3 would index past kModeXml, so the attribute is left out.
    if (m_Mode >= kDisabled && m_Mode <= kMonitor)
        port->AddAttribute("Mode", kModeXml[m_Mode + 1]);
    if (m_Mode != kFilter)
        return;
    wxXmlNode* artNet = poPortXml::AddChild(port, "Art-Net");
    artNet->AddAttribute("Filter", m_ArtNetFilter ? "Enabled" : "Disabled");
    if (m_ArtNetFilter)
        poSwitchFilterTable::SaveUniverses(artNet, m_ArtNetUniverses);
    // "Enabled" has opposite senses in the two elements: for Art-Net the filter is on, for MA-Net
    // the traffic passes.
    poPortXml::AddChild(port, "MA-Net")->AddAttribute("Filter", m_MaNetBlock ? "Blocked" : "Enabled");
}

bool poSwitchPortProperty::LoadXmlAttribute(wxXmlNode* categoryElement)
{
    wxXmlNode* port = FindPortElement(categoryElement);
    // A missing port element is not an error; the port keeps its present values.
    if (!port)
        return true;
    m_Alias = poPortXml::Attribute(port, "Alias", wxString());
    const wxString mode = poPortXml::Attribute(port, "Mode", wxString());
    // An unknown or missing mode word matches nothing, and m_Mode keeps its earlier value.
    for (int m = kDisabled; m <= kMonitor; ++m)
    {
        if (mode == kModeXml[m + 1])
            m_Mode = m;
    }
    if (mode != "Filter")
        return true;
    for (const wxXmlNode* child = port->GetChildren(); child; child = child->GetNext())
    {
        // Text and comment nodes between the elements carry no settings.
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString filter = poPortXml::Attribute(child, "Filter", wxString());
        if (child->GetName() == "Art-Net")
        {
            m_ArtNetFilter = filter == "Enabled" ? 1 : 0;
            if (m_ArtNetFilter)
                poSwitchFilterTable::LoadUniverses(child, m_ArtNetUniverses);
        }
        else if (child->GetName() == "MA-Net")
            m_MaNetBlock = filter == "Blocked" ? 1 : 0;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Grid

wxPGProperty* poSwitchPortProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* row = AppendPortRow(grid, _("Here you can configure this Switch port"));
    // The choice values are the m_Mode numbers themselves, -1 included, so SetFromChildRow can
    // store the chosen value without a lookup.
    wxPGChoices modes;
    modes.Add(_("Disabled"), kDisabled);
    modes.Add(_("Normal"), kNormal);
    modes.Add(_("Loop"), kLoop);
    modes.Add(_("Filter"), kFilter);
    modes.Add(_("Monitor"), kMonitor);
    wxPGProperty* mode = new wxEnumProperty(_("Mode"), "Mode", modes, m_Mode);
    mode->SetHelpString(_("Set the port mode"));
    AppendChildRow(row, mode);
    wxPGChoices filterChoices;
    filterChoices.Add(_("Disabled"), 0);
    filterChoices.Add(_("Enabled"), 1);
    poButtonEnumProperty* filter = new poButtonEnumProperty(this, _("Art-Net Filter"), "Art-Net Filter");
    filter->SetChoices(filterChoices);
    filter->SetHelpString(_("Setup an Art-Net filter"));
    AppendChildRow(row, filter);
    wxPGChoices maNet;
    maNet.Add(_("Enable"), 0);
    maNet.Add(_("Block"), 1);
    wxPGProperty* block = new wxEnumProperty(_("MA-Net"), "MA-Net", maNet, m_MaNetBlock);
    block->SetHelpString(_("Enable/Block MA-Net"));
    AppendChildRow(row, block);
    AppendChildRow(row, new wxStringProperty(_("Alias"), "Alias", m_Alias));
    // All rows are built whatever the mode; this call hides the ones that do not apply and gives
    // the Art-Net Filter row its first value.
    RefreshChildren(row);
    return row;
}

void poSwitchPortProperty::RefreshChildren(wxPGProperty* portRow) const
{
    if (!portRow)
        return;
    // Hides everything first, so a row that is not named below stays hidden.
    for (unsigned i = 0; i < portRow->GetChildCount(); ++i)
        portRow->Item(i)->Hide(true);
    const bool filter = m_Mode == kFilter;
    if (wxPGProperty* mode = FindRow(portRow, "Mode"))
    {
        mode->Hide(false);
        mode->SetValue(wxVariant(static_cast<long>(m_Mode)));
    }
    if (wxPGProperty* artNet = FindRow(portRow, "Art-Net Filter"))
    {
        artNet->Hide(!filter);
        artNet->SetValue(wxVariant(static_cast<long>(m_ArtNetFilter ? 1 : 0)));
    }
    if (wxPGProperty* maNet = FindRow(portRow, "MA-Net"))
    {
        maNet->Hide(!filter);
        maNet->SetValue(wxVariant(static_cast<long>(m_MaNetBlock)));
    }
    if (wxPGProperty* alias = FindRow(portRow, "Alias"))
    {
        alias->Hide(false);
        alias->SetValue(wxVariant(m_Alias));
    }
    // The port row shows the summary text, which must be renewed whenever a child value changes.
    portRow->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    portRow->SetLabel(GetRowLabel());
}

void poSwitchPortProperty::SetFromChildRow(const wxString& child, wxPGProperty* row)
{
    if (child == "Mode")
        m_Mode = static_cast<int>(row->GetValue().GetLong());
    else if (child == "Art-Net Filter")
        m_ArtNetFilter = row->GetValueAsString() == _("Enabled") ? 1 : 0;
    else if (child == "MA-Net")
        m_MaNetBlock = static_cast<int>(row->GetValue().GetLong());
}
