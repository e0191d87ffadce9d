/*
 * Keeps one DMX input port's mode, universe and priority, and carries them between the property
 * grid, a short config string, the node's port message, XML and undo copies. The mode is -1
 * disabled, 0 normal and 1 backup here, while the message and the XML name table count from 0, so
 * code crossing that border adds or subtracts 1. Node replies, undo and XML loading assign the
 * universe field directly and then call SyncUniverseRegistrations; text and grid edits go through
 * setters that can refuse a universe. Grid rows are built once, then shown, hidden and refilled
 * from the fields.
 */
#include "common/CustomProperties/Port/poInputPortProperty.h"

#include "common/PoltraObjects/Universe/poReceivedUniverseScope.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "common/CustomProperties/Port/poPortXml.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Socket/Node/poNodeProtocol.h"

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

// wxWidgets can create this class by name at run time, which is why a constructor without
// arguments must exist; Init then supplies the real owner and label.
wxIMPLEMENT_DYNAMIC_CLASS(poInputPortProperty, luObject);

namespace
{
// Indexed by m_InputMode + 1, so -1 gives "Disabled" and 1 gives "Backup". Saving and loading
// share these strings, so changing one makes existing files load that mode as disabled.
const char* const kInputModeXml[] = {"Disabled", "Normal", "Backup"};
} // namespace

poInputPortProperty::poInputPortProperty()
{
    // The qualified name is needed because this class's own Init, with other parameters, hides the
    // base one.
    luProperty::Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
    m_ChildNames.Clear();
    for (const char* name : {"Mode", "Universe", "Priority", "Alias"})
        m_ChildNames.Add(name);
    m_PortKind = poPORT_KIND_INPUT;
    m_RdmMode = -1;
}

poInputPortProperty::~poInputPortProperty() = default;

poInputPortProperty* poInputPortProperty::Init(luObjectWithProperties* owner, const wxString& label,
                                               const wxString& name, int generation, unsigned flags)
{
    m_PortName = label;
    m_Alias.clear();
    m_Generation = generation;
    m_InputMode = -1;
    m_InputUniverse = {};
    m_Priority = 100;
    InitPortProperty(owner, label, name, flags);
    m_ChildNames.Clear();
    for (const char* child : {"Mode", "Universe", "Priority", "Alias"})
        m_ChildNames.Add(child);
    m_RdmMode = -1;
    return this;
}

// ---------------------------------------------------------------------------
// Texts

wxString poInputPortProperty::GetValueAsString() const
{
    if (m_InputMode == -1)
        return _("Disabled");
    const wxString universe = GetUniverseDisplayName(m_InputUniverse.m_Number, m_InputUniverse.m_Type);
    return (m_InputMode == 1 ? _("Backup") : _("Normal")) + " | " + universe;
}

// Writes "-" when disabled, otherwise "n," or "b," and the universe text, which are forms
// SetConfigString takes back. A disabled port's universe is not in the string.
wxString poInputPortProperty::GetConfigString() const
{
    if (m_InputMode == -1)
        return "-";
    return wxString(m_InputMode == 1 ? "b" : "n") + "," +
           GetUniverseConfigText(m_InputUniverse.m_Number, m_InputUniverse.m_Type);
}

// Takes "-", a universe alone, or a mode letter and a universe. "-" changes only the mode and
// leaves the stored universe; a universe alone also switches the port to normal. Three or more
// items are rejected with nothing changed.
bool poInputPortProperty::SetConfigString(const wxString& text)
{
    const wxArrayString items = SplitString(text, ',');
    if (items.GetCount() == 1)
    {
        if (items[0] == "-")
        {
            m_InputMode = -1;
            return true;
        }
        // The mode is set only after the universe was accepted, so a refusal leaves a disabled
        // port disabled.
        if (!SetUniverseFromText(items[0], m_InputUniverse))
            return false;
        m_InputMode = 0;
        return true;
    }
    if (items.GetCount() != 2)
        return false;
    // A refused universe leaves the mode as it was too.
    if (!AcceptsUniverseTexts(items, 1))
        return false;
    const wxString& mode = items[0];
    // Either letter case works: "B,<universe>" gives 1. Any other text before the comma gives -1,
    // and the universe is still stored.
    m_InputMode = (mode == "n" || mode == "N") ? 0 : ((mode == "b" || mode == "B") ? 1 : -1);
    return SetUniverseFromText(items[1], m_InputUniverse);
}

// A disabled port has no relation even to the universe it still stores, so the mode matters as
// well as the match.
int poInputPortProperty::GetUniverseRelation(int number, int type) const
{
    if (!m_InputUniverse.Is(number, type))
        return poPORT_RELATION_NONE;
    if (m_InputMode == 0)
        return poPORT_RELATION_INPUT;
    return m_InputMode == 1 ? poPORT_RELATION_BACKUP_INPUT : poPORT_RELATION_NONE;
}

void poInputPortProperty::GetUniverses(std::vector<poPortUniverse>& universes) const
{
    // Added in every mode, so the list also names the stored universe of a disabled port.
    universes.push_back(m_InputUniverse);
}

// ---------------------------------------------------------------------------
// Message

int poInputPortProperty::WritePortConfig(int portIndex, uint8_t* message) const
{
    // The message counts modes from 0: disabled -1 goes out as 0, normal 0 as 1 and backup 1 as 2.
    // MatchesPortConfig makes the same shift, so both must change together.
    return WriteInputLayout(message, portIndex, m_InputMode + 1, m_InputUniverse, m_Priority, m_Generation);
}

// Returns false, with the fields untouched, when the reply is missing, too short or not of port
// type 1.
bool poInputPortProperty::ReadPortConfig(const uint8_t* answer, size_t length)
{
    // The universes the node's reply names are received data.
    const poReceivedUniverseScope received(GetOwnerAddress());
    if (!answer || length < static_cast<size_t>(kInputLength) || answer[kPortTypeOffset] != 1)
        return false;
    // Undoes the shift of WritePortConfig: byte 2 becomes 1, backup. Byte 0 becomes -1 and returns
    // at once, so a disabled reply keeps the universe and priority held here.
    m_InputMode = answer[11] - 1;
    if (m_InputMode == -1)
        return true;
    m_InputUniverse = DecodeUniverse(poNodeProtocol::GetU16(answer + 12));
    // Shorter replies carry no priority byte, and the present priority then stays.
    if (length >= static_cast<size_t>(kInputLengthGeneration3))
        m_Priority = answer[14];
    SyncUniverseRegistrations();
    return true;
}

bool poInputPortProperty::MatchesPortConfig(const uint8_t* answer, size_t length)
{
    return MatchesInputLayout(answer, length, m_InputMode + 1, m_InputUniverse, m_Priority);
}

// ---------------------------------------------------------------------------
// Undo

void* poInputPortProperty::CloneValue()
{
    poInputPortCopy* copy = new poInputPortCopy;
    ClonePortValues(*copy);
    copy->m_InputMode = m_InputMode;
    copy->m_InputUniverse = m_InputUniverse;
    copy->m_Priority = m_Priority;
    // The cast to luValueCopy* must come before the pointer turns into void*, because RestoreValue
    // casts back to exactly that type. Handing out the derived pointer could give a wrong address
    // there.
    return static_cast<luValueCopy*>(copy);
}

void poInputPortProperty::RestoreValue(void* value)
{
    // A null copy, or one made by another kind of property, fails this cast and changes nothing.
    // The copy is only read here, not freed.
    const poInputPortCopy* copy = dynamic_cast<const poInputPortCopy*>(static_cast<luValueCopy*>(value));
    if (!copy)
        return;
    RestorePortValues(*copy);
    m_InputMode = copy->m_InputMode;
    m_InputUniverse = copy->m_InputUniverse;
    m_Priority = copy->m_Priority;
    SyncUniverseRegistrations();
}

// ---------------------------------------------------------------------------
// XML

void poInputPortProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return;
    wxXmlNode* port = AddPortElement(categoryElement);
    // Guards the table index. A mode outside -1 to 1 writes no Mode attribute, and loading then
    // yields disabled.
    if (m_InputMode >= -1 && m_InputMode <= 1)
        port->AddAttribute("Mode", kInputModeXml[m_InputMode + 1]);
    // The universe and priority go out in every mode, so they are kept in
    // every mode.
    wxXmlNode* universe = poPortXml::AddChild(port, "Universe");
    poPortXml::WriteUniverse(universe, m_InputUniverse);
    universe->AddAttribute("UniversePriority", wxString::Format("%d", m_Priority));
}

bool poInputPortProperty::LoadXmlAttribute(wxXmlNode* categoryElement)
{
    wxXmlNode* port = FindPortElement(categoryElement);
    // No element for this port counts as success and keeps the present values.
    if (!port)
        return true;
    // Defaults come first so that attributes absent from the file do not leave values of the
    // earlier state behind.
    m_InputMode = -1;
    m_InputUniverse = {};
    m_Priority = 100;
    m_Alias = poPortXml::Attribute(port, "Alias", wxString());
    const wxString mode = poPortXml::Attribute(port, "Mode", wxString());
    for (int m = -1; m <= 1; ++m)
    {
        if (mode == kInputModeXml[m + 1])
            m_InputMode = m;
    }
    if (wxXmlNode* universe = poPortXml::FindChild(port, "Universe"))
    {
        poPortXml::ReadUniverse(universe, m_InputUniverse);
        m_Priority = poPortXml::NumberAttribute(universe, "UniversePriority", 100);
    }
    SyncUniverseRegistrations();
    return true;
}

// ---------------------------------------------------------------------------
// Grid

wxPGProperty* poInputPortProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* row = AppendPortRow(grid, _("Here you can configure this input port"));
    wxPGChoices modes;
    modes.Add(_("Disabled"), -1);
    modes.Add(_("Normal"), 0);
    modes.Add(_("Backup"), 1);
    wxPGProperty* mode = new wxEnumProperty("Mode", "Mode", modes, m_InputMode);
    mode->SetHelpString(_("Set the input mode to Disable, Normal or Backup"));
    AppendChildRow(row, mode);
    wxPGChoices universes;
    FillUniverseChoices(universes);
    wxPGProperty* universe = new wxEditEnumProperty("Universe", "Universe", universes, wxString());
    universe->SetHelpString(poBasePortProperty::UniverseHelp());
    AppendChildRow(row, universe);
    SetUniverseChoiceValue(universe, m_InputUniverse.m_Number, m_InputUniverse.m_Type);
    wxPGProperty* priority = NewPriorityRow(m_Priority);
    AppendChildRow(row, priority);
    // The rows are hidden rather than left out, so RefreshChildren can find and show them once the
    // mode changes.
    universe->Hide(m_InputMode == -1);
    priority->Hide(m_InputMode == -1);
    AppendChildRow(row, new wxStringProperty("Alias", "Alias", m_Alias));
    if (grid)
        grid->Collapse(row);
    return row;
}

// Brings the rows in line with the fields after a change. The priority row shows only for an
// enabled port on an sACN universe; the universe row needs just an enabled port. The universe
// row's value is not written here.
void poInputPortProperty::RefreshChildren(wxPGProperty* portRow) const
{
    const bool on = m_InputMode != -1;
    if (wxPGProperty* mode = FindRow(portRow, "Mode"))
    {
        mode->Hide(false);
        mode->SetValue(wxVariant(static_cast<long>(m_InputMode)));
    }
    if (wxPGProperty* universe = FindRow(portRow, "Universe"))
        universe->Hide(!on);
    if (wxPGProperty* priority = FindRow(portRow, "Priority"))
    {
        priority->Hide(!on || m_InputUniverse.m_Type != poUNIVERSE_TYPE_SACN);
        priority->SetValueFromString(wxString::Format("%d", m_Priority), wxPG_PROGRAMMATIC_VALUE);
    }
    portRow->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    portRow->SetLabel(GetRowLabel());
}

void poInputPortProperty::ShowConfigStringEntry(wxPGProperty* portRow) const
{
    // RefreshChildren leaves the universe value alone, so it has to be set separately after a
    // config string was entered.
    SetUniverseChoiceValue(FindRow(portRow, "Universe"), m_InputUniverse.m_Number, m_InputUniverse.m_Type);
    RefreshChildren(portRow);
}

void poInputPortProperty::SetFromChildRow(const wxString& child, wxPGProperty* row)
{
    // The choice values are the mode numbers themselves, -1 to 1, so no shift is needed.
    if (child == "Mode")
        m_InputMode = static_cast<int>(row->GetValue().GetLong());
    else if (child == "Universe")
    {
        if (!SetUniverseFromGrid(row, m_InputUniverse))
        {
            ReportRefusal();
            // After a refusal the row still holds the rejected entry; this puts the stored
            // universe back so grid and port agree.
            SetUniverseChoiceValue(row, m_InputUniverse.m_Number, m_InputUniverse.m_Type);
        }
    }
    else if (child == "Priority")
        m_Priority = ReadPriorityRow(row);
}

// Compares this port with a row already filled from another one and marks differing values as
// unspecified.
void poInputPortProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item)
        return;
    // The item may be the port row or one of its children; an item without children is taken as a
    // child, and its parent is used.
    wxPGProperty* portRow = item->GetChildCount() == 0 ? item->GetParent() : item;
    wxPGProperty* mode = FindRow(portRow, "Mode");
    // An unspecified mode means a difference was already found, so nothing is left to compare.
    // Rows with a "Type" child belong to another kind of port and are skipped.
    if (!mode || mode->IsValueUnspecified() || FindRow(portRow, "Type"))
        return;
    // With row mode 0 and this port at 1, mode and port row become unspecified and the universe
    // row is hidden. Universes are compared only when the modes agree.
    if (mode->GetValue().GetLong() != m_InputMode)
    {
        if (wxPGProperty* universe = FindRow(portRow, "Universe"))
            universe->Hide(true);
        mode->SetValueToUnspecified();
        portRow->SetValueToUnspecified();
        return;
    }
    CompareUniverseChild(portRow, FindRow(portRow, "Universe"), m_InputUniverse.m_Number,
                         m_InputUniverse.m_Type);
}
