/*
 * Holds the settings of a port that can be disabled, an input, an output or an Orbalis port, and
 * carries them between config text, node messages, XML, undo copies and the property grid. m_Type
 * decides which settings count; the output settings live in m_Output, which does the output work
 * for the generation it is handed. When text, a node answer, XML or an undo copy has been taken
 * over, SyncUniverseRegistrations runs last, so that it sees the final universes. The softpatch
 * editor works directly on the arrays in m_Output, which ties the dialog to this object's lifetime
 * and to undo.
 */
#include "common/CustomProperties/Port/poBidirectionalPortProperty.h"

#include "common/PoltraObjects/Universe/poReceivedUniverseScope.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "common/CustomProperties/Port/poPortXml.h"
#include "common/CustomProperties/Port/poPortWindowHooks.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Socket/Node/poNodeProtocol.h"

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cstring>

using namespace poNodeProtocol;

// wxWidgets creates such a class by name through its default constructor, so that constructor has
// to stay.
wxIMPLEMENT_DYNAMIC_CLASS(poBidirectionalPortProperty, luObject);

namespace
{
// Indexed by port type in both saving and loading, so the order must follow the poPORT_TYPE
// constants. The words are the file format and stay untranslated.
const char* const kTypeXml[] = {"Disabled", "Input", "Output", "Orbalis"};
// Indexed by m_InputMode: 0, 1 and 2.
const char* const kInputModeXml[] = {"Disabled", "Normal", "Backup"};

// Takes exactly one character in either case; the letter passed in must be lower case, as only its
// upper-case form is tried as well.
bool Is(const wxString& item, char letter)
{
    return item.length() == 1 && (item[0] == letter || item[0] == wxToupper(letter));
}
} // namespace

// The number of names must equal the number of rows the grid gets for this port:
// UpdateGridProperty compares the two counts and treats a difference as another kind of port.
const char* const poBidirectionalPortProperty::kChildNames[] = {
    "Type",        "Input Mode", "Universe", "Priority", "Output Mode", "Primary",  "Secondary", "Tertiary",
    "Dual Custom", "Softpatch",  "Rate",     "Resend",   "Hold",        "RDM Mode", "Area ID",   "Alias"};

poBidirectionalPortProperty::poBidirectionalPortProperty()
{
    luProperty::Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
    for (const char* name : kChildNames)
        m_ChildNames.Add(name);
    m_PortKind = poPORT_KIND_BIDIRECTIONAL;
    m_Generation = 0;
}

// An open editor would otherwise go on working on arrays that are destroyed with the port.
poBidirectionalPortProperty::~poBidirectionalPortProperty()
{
    poPortWindowHooks::CloseSoftpatch(m_Dialog);
}

// Completes a default-constructed port and returns the object itself, so that the call can be
// chained. The settings are reset and the generation set before the base class is initialised.
poBidirectionalPortProperty* poBidirectionalPortProperty::Init(luObjectWithProperties* owner,
                                                               const wxString& label, const wxString& name,
                                                               int generation, unsigned flags,
                                                               bool viewOutput)
{
    m_ViewOutput = viewOutput;
    m_PortName = label;
    ResetSettings();
    m_Generation = generation;
    InitPortProperty(owner, label, name, flags);
    // The constructor has already added these names; adding them again without clearing would
    // double the count that UpdateGridProperty relies on.
    m_ChildNames.Clear();
    for (const char* child : kChildNames)
        m_ChildNames.Add(child);
    return this;
}

// Leaves the generation and the RDM mode alone; LoadXmlAttribute sets the RDM mode itself after
// calling this.
void poBidirectionalPortProperty::ResetSettings()
{
    m_Alias.clear();
    m_Type = poPORT_TYPE_DISABLED;
    m_InputMode = 0;
    m_InputUniverse = {};
    m_Priority = 100;
    m_GroupId = 0;
    m_Output.Reset();
}

// ---------------------------------------------------------------------------
// Texts

bool poBidirectionalPortProperty::IsEnabled() const
{
    // An input or output counts only when its own mode is on as well; an Orbalis port has no such
    // mode and is enabled by its type alone.
    return (m_Type == poPORT_TYPE_INPUT && m_InputMode != 0) ||
           (m_Type == poPORT_TYPE_OUTPUT && m_Output.m_OutputMode != poOUTPUT_DISABLED) ||
           m_Type == poPORT_TYPE_ORBALIS;
}

wxString poBidirectionalPortProperty::GetValueAsString() const
{
    switch (m_Type)
    {
    case poPORT_TYPE_DISABLED:
        return _("Disabled");
    case poPORT_TYPE_INPUT:
        if (m_InputMode == 0)
            return _("Input") + " | " + _("Disabed");
        return _("Input") + " | " + (m_InputMode == 2 ? _("Backup") : _("Normal")) + " | " +
               GetUniverseDisplayName(m_InputUniverse.m_Number, m_InputUniverse.m_Type);
    case poPORT_TYPE_OUTPUT:
        return m_Output.GetSummary(m_Generation, true);
    case poPORT_TYPE_ORBALIS:
        return wxString::Format("Orbalis | %d", m_GroupId);
    default:
        return wxString();
    }
}

// Gives the compact text form: a backup input becomes "i,b," followed by its universe, an Orbalis
// port in area 7 "v, 7". A disabled port, or an unknown type, gives "-".
wxString poBidirectionalPortProperty::GetConfigString() const
{
    switch (m_Type)
    {
    case poPORT_TYPE_INPUT:
        // An input that is neither normal nor backup drops its universe from the text.
        if (m_InputMode != 1 && m_InputMode != 2)
            return "i,-";
        return wxString("i,") + (m_InputMode == 2 ? "b" : "n") + "," +
               GetUniverseConfigText(m_InputUniverse.m_Number, m_InputUniverse.m_Type);
    case poPORT_TYPE_OUTPUT:
        return "o," + m_Output.GetConfigString(m_Generation);
    case poPORT_TYPE_ORBALIS:
        return wxString::Format("v, %d", m_GroupId);
    default:
        return "-";
    }
}

// The number of comma-separated items selects the form, and the first letter the type: i, o or v.
// The result is false when the text or one of its universes is refused; m_LastRefusal then holds
// the reason for a refused area.
bool poBidirectionalPortProperty::SetConfigString(const wxString& text)
{
    const wxArrayString items = SplitString(text, ',');
    const size_t count = items.GetCount();
    bool taken = true;
    poOutputSettings& out = m_Output;
    const bool input = count > 0 && Is(items[0], 'i');
    const bool output = count > 0 && Is(items[0], 'o');
    // A refused universe changes nothing, its reason kept: the universes
    // are checked before the type or any setting is taken.
    m_LastRefusal.clear();
    // "o,z" has a mode where the other two-item forms have a universe, so it must skip the
    // universe check.
    const bool zero = count == 2 && output && Is(items[1], 'z');
    // Two items have no mode token, so their universe is item 1; longer forms have the mode there
    // and their universes start at item 2.
    if ((input || output) && count >= 2 && !zero && !AcceptsUniverseTexts(items, count == 2 ? 1 : 2))
        return false;
    switch (count)
    {
    // A lone letter switches the type and keeps the other settings; any other single item disables
    // the port.
    case 1:
        m_Type = input ? poPORT_TYPE_INPUT
                       : (output ? poPORT_TYPE_OUTPUT
                                 : (Is(items[0], 'v') ? poPORT_TYPE_ORBALIS : poPORT_TYPE_DISABLED));
        break;
    case 2:
        // Without a mode token an input becomes normal and an output single.
        if (input)
        {
            m_Type = poPORT_TYPE_INPUT;
            m_InputMode = 1;
            taken = SetUniverseFromText(items[1], m_InputUniverse);
        }
        else if (output)
        {
            m_Type = poPORT_TYPE_OUTPUT;
            if (Is(items[1], 'z'))
                out.m_OutputMode = poOUTPUT_OUT_ZERO;
            else
            {
                out.m_OutputMode = poOUTPUT_SINGLE;
                taken = SetUniverseFromText(items[1], out.m_PrimaryUniverse);
            }
        }
        else if (Is(items[0], 'v'))
        {
            const int area = poPortXml::ReadNumber(items[1]);
            if (!IsAreaOnTheWire(area))
            {
                // The message carries the area in 16 bits: a larger one would
                // reach the node as another area.
                m_LastRefusal = wxString::Format(_("Area ID %d cannot be used on a node port: "
                                                   "node ports carry area IDs 0 to 65535."),
                                                 area);
                return false;
            }
            m_Type = poPORT_TYPE_ORBALIS;
            m_GroupId = area;
        }
        else
            m_Type = poPORT_TYPE_DISABLED;
        break;
    case 3:
        if (input)
        {
            m_Type = poPORT_TYPE_INPUT;
            // An unknown mode token turns the input off, but its universe is still taken.
            m_InputMode = Is(items[1], 'n') ? 1 : (Is(items[1], 'b') ? 2 : 0);
            taken = SetUniverseFromText(items[2], m_InputUniverse);
        }
        else if (output)
        {
            m_Type = poPORT_TYPE_OUTPUT;
            out.m_OutputMode = poOutputSettings::ParseModeToken(items[1], m_Generation, true);
            taken = SetUniverseFromText(items[2], out.m_PrimaryUniverse);
            // This form names one universe, so sources left from an earlier setting are cleared.
            out.m_SecondaryUniverse = out.m_TertiaryUniverse = {};
        }
        else
            m_Type = poPORT_TYPE_DISABLED;
        break;
    case 4:
        // Only outputs have two sources; nothing has been changed yet when this returns.
        if (!output)
            return false;
        m_Type = poPORT_TYPE_OUTPUT;
        out.m_OutputMode = poOutputSettings::ParseModeToken(items[1], m_Generation, true);
        taken = SetUniverseFromText(items[2], out.m_PrimaryUniverse);
        // The call stands before "&& taken" so that the second universe is set even when the first
        // one failed.
        taken = SetUniverseFromText(items[3], out.m_SecondaryUniverse) && taken;
        out.m_TertiaryUniverse = {};
        break;
    case 5:
        // Three sources exist only in generation 3. Elsewhere this form just turns the output mode
        // off and leaves the type as it is.
        if (m_Generation != 3)
        {
            out.m_OutputMode = poOUTPUT_DISABLED;
            break;
        }
        if (!output)
            return false;
        m_Type = poPORT_TYPE_OUTPUT;
        out.m_OutputMode = poOutputSettings::ParseModeToken(items[1], m_Generation, false);
        taken = SetUniverseFromText(items[2], out.m_PrimaryUniverse);
        taken = SetUniverseFromText(items[3], out.m_SecondaryUniverse) && taken;
        taken = SetUniverseFromText(items[4], out.m_TertiaryUniverse) && taken;
        break;
    default:
        return false;
    }
    // RDM stays active only on outputs, so every other type switches it off here.
    if (m_Type != poPORT_TYPE_OUTPUT)
        m_RdmActive = false;
    SyncUniverseRegistrations();
    return taken;
}

// ---------------------------------------------------------------------------
// Message

int poBidirectionalPortProperty::WritePortConfig(int portIndex, uint8_t* message) const
{
    // Returns the number of message bytes that count for the type, or 0 for an unknown type, in
    // which case nothing is written. The type codes on the wire are 0, 1, 2 and 4, not the values
    // of m_Type.
    switch (m_Type)
    {
    case poPORT_TYPE_DISABLED:
        WritePortConfigHeader(message, portIndex);
        message[kPortTypeOffset] = 0;
        return kDisabledLength;
    case poPORT_TYPE_INPUT:
        return WriteInputLayout(message, portIndex, m_InputMode, m_InputUniverse, m_Priority, m_Generation);
    case poPORT_TYPE_OUTPUT:
        WritePortConfigHeader(message, portIndex);
        m_Output.Write(message, m_Generation);
        return kOutputLength;
    case poPORT_TYPE_ORBALIS:
        // Clearing begins at the port index itself, so it has to come before the header is
        // written.
        std::memset(message + kPortIndexOffset, 0, kOrbalisLength - kPortIndexOffset);
        WritePortConfigHeader(message, portIndex);
        message[kPortTypeOffset] = 4;
        PutU16(message + 12, static_cast<uint16_t>(m_GroupId));
        return kOrbalisLength;
    default:
        return 0;
    }
}

// Takes over the settings a node reports. Each type checks its minimum length before touching a
// setting, so a short answer returns false and leaves the port as it was.
bool poBidirectionalPortProperty::ReadPortConfig(const uint8_t* answer, size_t length)
{
    // The universes the node's reply names are received data.
    const poReceivedUniverseScope received(GetOwnerAddress());
    if (!answer || length < static_cast<size_t>(kDisabledLength))
        return false;
    switch (answer[kPortTypeOffset])
    {
    case 1:
        if (length < static_cast<size_t>(kInputLength))
            return false;
        m_Type = poPORT_TYPE_INPUT;
        m_InputMode = answer[11];
        m_InputUniverse = DecodeUniverse(GetU16(answer + 12));
        // The priority is taken only for an sACN universe and only from an answer long enough to
        // hold it; otherwise the previous priority stays.
        if (m_InputUniverse.m_Type == poUNIVERSE_TYPE_SACN &&
            length >= static_cast<size_t>(kInputLengthGeneration3))
            m_Priority = answer[14];
        break;
    case 2:
        if (length < static_cast<size_t>(kOutputLengthGeneration1))
            return false;
        // An answer of exactly this length shows a generation 1 node. The generation has to be set
        // first, because Read is given it on the next lines.
        if (length == static_cast<size_t>(kOutputLengthGeneration1))
            SetGeneration(1);
        m_Type = poPORT_TYPE_OUTPUT;
        m_Output.Read(*this, answer, length, m_Generation);
        break;
    case 4:
        if (length < static_cast<size_t>(kOrbalisLength))
            return false;
        m_Type = poPORT_TYPE_ORBALIS;
        m_GroupId = GetU16(answer + 12);
        break;
    // Code 0 and any unknown code both disable the port.
    default:
        m_Type = poPORT_TYPE_DISABLED;
        break;
    }
    SyncUniverseRegistrations();
    return true;
}

// Compares without taking settings over, with one exception: an output answer of generation 1
// length still sets the port's generation, since the comparison depends on it.
bool poBidirectionalPortProperty::MatchesPortConfig(const uint8_t* answer, size_t length)
{
    if (!answer || length < static_cast<size_t>(kDisabledLength))
        return false;
    switch (answer[kPortTypeOffset])
    {
    case 0:
        return m_Type == poPORT_TYPE_DISABLED;
    case 1:
        return m_Type == poPORT_TYPE_INPUT &&
               MatchesInputLayout(answer, length, m_InputMode, m_InputUniverse, m_Priority);
    case 2:
        if (length == static_cast<size_t>(kOutputLengthGeneration1))
            SetGeneration(1);
        return m_Type == poPORT_TYPE_OUTPUT && m_Output.Matches(answer, length, m_Generation, true);
    case 4:
        return m_Type == poPORT_TYPE_ORBALIS && length >= static_cast<size_t>(kOrbalisLength) &&
               GetU16(answer + 12) == m_GroupId;
    // An unknown code matches nothing, not even a disabled port, although ReadPortConfig would
    // read it as disabled.
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Levels and universes

void poBidirectionalPortProperty::ApplyUniverseLevels(const poUniverseOutputBlock& block)
{
    if (CanViewOutput())
        m_Output.ApplyUniverseLevels(*this, block, m_Generation);
}

int poBidirectionalPortProperty::GetUniverseRelation(int number, int type) const
{
    if (m_Type == poPORT_TYPE_OUTPUT)
        return m_Output.GetUniverseRelation(number, type);
    // An input that is switched off has no relation through its input universe and falls through
    // to the resend check.
    if (m_Type == poPORT_TYPE_INPUT && m_InputUniverse.Is(number, type))
    {
        if (m_InputMode == 1)
            return poPORT_RELATION_INPUT;
        if (m_InputMode == 2)
            return poPORT_RELATION_BACKUP_INPUT;
    }
    return m_Output.m_ResendUniverse.Is(number, type) ? poPORT_RELATION_INPUT : poPORT_RELATION_NONE;
}

poUniverse* poBidirectionalPortProperty::GetSourceUniverse(int index) const
{
    const poPortUniverse source = m_Output.GetSource(index);
    return FindUniverse(source.m_Number, source.m_Type);
}

void poBidirectionalPortProperty::GetUniverses(std::vector<poPortUniverse>& universes) const
{
    // Appends to the list without clearing it, and names input and output universes alike whatever
    // the current type.
    universes.push_back(m_InputUniverse);
    m_Output.GetUniverses(universes);
}

// ---------------------------------------------------------------------------
// Undo

void* poBidirectionalPortProperty::CloneValue()
{
    poBidirectionalPortCopy* copy = new poBidirectionalPortCopy;
    ClonePortValues(*copy);
    copy->m_Type = m_Type;
    copy->m_InputMode = m_InputMode;
    copy->m_InputUniverse = m_InputUniverse;
    copy->m_Priority = m_Priority;
    copy->m_GroupId = m_GroupId;
    copy->m_Output = m_Output;
    copy->m_RdmMode = m_RdmMode;
    // The cast to luValueCopy comes before the conversion to void*, because RestoreValue casts the
    // pointer back to exactly that type; from another base the address could differ.
    return static_cast<luValueCopy*>(copy);
}

void poBidirectionalPortProperty::RestoreValue(void* value)
{
    const poBidirectionalPortCopy* copy =
        dynamic_cast<const poBidirectionalPortCopy*>(static_cast<luValueCopy*>(value));
    // A copy made by another kind of port fails the dynamic_cast and is ignored.
    if (!copy)
        return;
    // The copy of m_Output brings its own softpatch name along; the present name is saved here and
    // put back, so undo does not change it.
    const wxString softpatchName = m_Output.m_SoftpatchName;
    RestorePortValues(*copy);
    m_Type = copy->m_Type;
    m_InputMode = copy->m_InputMode;
    m_InputUniverse = copy->m_InputUniverse;
    m_Priority = copy->m_Priority;
    m_GroupId = copy->m_GroupId;
    m_Output = copy->m_Output;
    m_Output.m_SoftpatchName = softpatchName;
    m_RdmMode = copy->m_RdmMode;
    SyncUniverseRegistrations();
    // An open editor works on these arrays in place and shows them again.
    poPortWindowHooks::RefreshSoftpatch(m_Dialog);
}

bool poBidirectionalPortProperty::OnEvent(luPropertyGrid* grid, wxWindow*, wxEvent&)
{
    // The editor is handed m_Output itself rather than a copy.
    return poPortWindowHooks::OpenSoftpatch(m_Dialog, grid, this, m_Output, m_Generation);
}

// ---------------------------------------------------------------------------
// XML

void poBidirectionalPortProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return;
    wxXmlNode* port = AddPortElement(categoryElement);
    // Guards the index into kTypeXml. The port element has been added by then and stays, without a
    // type.
    if (m_Type < poPORT_TYPE_DISABLED || m_Type > poPORT_TYPE_ORBALIS)
        return;
    port->AddAttribute("Type", kTypeXml[m_Type]);
    switch (m_Type)
    {
    case poPORT_TYPE_ORBALIS:
        port->AddAttribute("GroupID", wxString::Format("%d", m_GroupId));
        break;
    case poPORT_TYPE_INPUT:
    {
        // A mode outside the table is left out, and loading then falls back to mode 0.
        if (m_InputMode >= 0 && m_InputMode <= 2)
            port->AddAttribute("Mode", kInputModeXml[m_InputMode]);
        // Universe and priority go to the node in every input mode.
        wxXmlNode* universe = poPortXml::AddChild(port, "InputUniverse");
        poPortXml::WriteUniverse(universe, m_InputUniverse);
        universe->AddAttribute("UniversePriority", wxString::Format("%d", m_Priority));
        break;
    }
    case poPORT_TYPE_OUTPUT:
        m_Output.SaveXml(port, m_Generation, m_RdmMode);
        break;
    default:
        break;
    }
}

// A category without an element for this port is not an error: the settings stay and the result is
// true.
bool poBidirectionalPortProperty::LoadXmlAttribute(wxXmlNode* categoryElement)
{
    wxXmlNode* port = FindPortElement(categoryElement);
    if (!port)
        return true;
    // A partial element or template never leaves settings of before.
    ResetSettings();
    // ResetSettings does not cover the RDM mode, so the program-wide one is the default; an
    // output's XML can replace it below through the pointer.
    m_RdmMode = g_RdmMode;
    m_Alias = poPortXml::Attribute(port, "Alias", wxString());
    const wxString type = poPortXml::Attribute(port, "Type", wxString());
    // A missing or unknown type matches no entry and leaves the port disabled from the reset.
    for (int t = 0; t <= poPORT_TYPE_ORBALIS; ++t)
    {
        if (type == kTypeXml[t])
            m_Type = t;
    }
    if (m_Type == poPORT_TYPE_ORBALIS)
    {
        // An area the message cannot carry is not taken from a file either.
        const int area = poPortXml::NumberAttribute(port, "GroupID", m_GroupId);
        if (IsAreaOnTheWire(area))
            m_GroupId = area;
    }
    else if (m_Type == poPORT_TYPE_INPUT)
    {
        const wxString mode = poPortXml::Attribute(port, "Mode", wxString());
        for (int m = 0; m <= 2; ++m)
        {
            if (mode == kInputModeXml[m])
                m_InputMode = m;
        }
        // Without this element the universe and priority keep their reset values.
        if (wxXmlNode* universe = poPortXml::FindChild(port, "InputUniverse"))
        {
            poPortXml::ReadUniverse(universe, m_InputUniverse);
            m_Priority = poPortXml::NumberAttribute(universe, "UniversePriority", 100);
        }
    }
    else if (m_Type == poPORT_TYPE_OUTPUT)
        m_Output.LoadXml(port, &m_Generation, &m_RdmMode, false);
    SyncUniverseRegistrations();
    return true;
}

// ---------------------------------------------------------------------------
// Grid

wxPGProperty* poBidirectionalPortProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    // Rows for every type are created at once; RefreshChildren then shows those that fit the
    // current type. Changing the type therefore only hides and shows rows.
    wxPGProperty* row = AppendPortRow(grid, _("Here you can configure this bi-directional port"));
    wxPGChoices types;
    types.Add(_("Disabled"), poPORT_TYPE_DISABLED);
    types.Add(_("Input"), poPORT_TYPE_INPUT);
    types.Add(_("Output"), poPORT_TYPE_OUTPUT);
    if (m_OrbalisSupported)
        types.Add("Orbalis", poPORT_TYPE_ORBALIS);
    wxPGProperty* type = new wxEnumProperty("Type", "Type", types, m_Type);
    type->SetHelpString(_("Set the port type to Disable, Input or Output"));
    AppendChildRow(row, type);
    wxPGChoices inputModes;
    inputModes.Add(_("Disabled"), 0);
    inputModes.Add(_("Normal"), 1);
    inputModes.Add(_("Backup"), 2);
    wxPGProperty* inputMode = new wxEnumProperty("Input Mode", "Input Mode", inputModes, m_InputMode);
    inputMode->SetHelpString(_("Set the input mode to Disable, Normal or Backup"));
    AppendChildRow(row, inputMode);
    wxPGChoices universes;
    FillUniverseChoices(universes);
    // Starts empty, as RefreshChildren fills in the current universe at the end.
    wxPGProperty* universe = new wxEditEnumProperty("Universe", "Universe", universes, wxString());
    universe->SetHelpString(poBasePortProperty::UniverseHelp());
    AppendChildRow(row, universe);
    AppendChildRow(row, NewPriorityRow(m_Priority));
    m_Output.AppendRows(row, this, universes, m_Generation, m_RdmMode);
    wxPGProperty* area = new wxUIntProperty("Area ID", "Area ID", static_cast<unsigned>(m_GroupId));
    // The grid offers areas 1 to 100, a narrower range than the 0 to 65535 that config text and
    // XML accept.
    area->SetAttribute(wxPG_ATTR_MIN, 1);
    area->SetAttribute(wxPG_ATTR_MAX, 100);
    AppendChildRow(row, area);
    AppendChildRow(row, new wxStringProperty("Alias", "Alias", m_Alias));
    RefreshChildren(row);
    if (grid)
        grid->Collapse(row);
    return row;
}

// Hides all rows first and then shows the ones that apply, so no row of an earlier type or mode
// stays visible.
void poBidirectionalPortProperty::RefreshChildren(wxPGProperty* portRow) const
{
    if (!portRow || portRow->GetChildCount() == 0)
        return;
    for (unsigned i = 0; i < portRow->GetChildCount(); ++i)
        portRow->Item(i)->Hide(true);
    // A name without a row is skipped, so callers need not know whether it exists.
    auto show = [&](const char* name, bool on)
    {
        if (wxPGProperty* row = FindRow(portRow, name))
            row->Hide(!on);
    };
    show("Type", true);
    show("Alias", true);
    if (m_Type == poPORT_TYPE_INPUT)
    {
        show("Input Mode", true);
        show("Universe", m_InputMode != 0);
        // Priority belongs to sACN, so the row depends on the universe's type and not on the input
        // mode.
        show("Priority", m_InputUniverse.m_Type == poUNIVERSE_TYPE_SACN);
    }
    else if (m_Type == poPORT_TYPE_OUTPUT)
        m_Output.RefreshRows(portRow, m_Generation, m_RdmMode, true);
    else if (m_Type == poPORT_TYPE_ORBALIS)
        show("Area ID", true);
    // Values are written to hidden rows too, so they are right as soon as a change of type shows
    // them.
    if (wxPGProperty* row = FindRow(portRow, "Type"))
        row->SetValue(wxVariant(static_cast<long>(m_Type)));
    if (wxPGProperty* row = FindRow(portRow, "Input Mode"))
        row->SetValue(wxVariant(static_cast<long>(m_InputMode)));
    SetUniverseChoiceValue(FindRow(portRow, "Universe"), m_InputUniverse.m_Number, m_InputUniverse.m_Type);
    if (wxPGProperty* row = FindRow(portRow, "Priority"))
        row->SetValueFromString(wxString::Format("%d", m_Priority), wxPG_PROGRAMMATIC_VALUE);
    if (wxPGProperty* row = FindRow(portRow, "Area ID"))
        row->SetValue(wxVariant(static_cast<long>(m_GroupId)));
    if (wxPGProperty* row = FindRow(portRow, "Alias"))
        row->SetValue(wxVariant(m_Alias));
    portRow->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    portRow->SetLabel(GetRowLabel());
}

// Takes one edited row, found by its name, into the settings. Names not handled here go to
// m_Output, which says whether the row was its own.
void poBidirectionalPortProperty::SetFromChildRow(const wxString& child, wxPGProperty* row)
{
    // Rows holding no long give 0 here; the universe, priority and output branches read the row
    // themselves.
    const long value = row->GetValue().IsType("long") ? row->GetValue().GetLong() : 0;
    if (child == "Type")
        m_Type = static_cast<int>(value);
    else if (child == "Input Mode")
        m_InputMode = static_cast<int>(value);
    else if (child == "Universe")
    {
        if (!SetUniverseFromGrid(row, m_InputUniverse))
            ReportRefusal();
    }
    else if (child == "Priority")
        m_Priority = ReadPriorityRow(row);
    else if (child == "Area ID")
        m_GroupId = static_cast<int>(value);
    else if (m_Output.SetFromRow(*this, child, row, &m_RdmMode))
    {
        ReportRefusal();
        // RDM is kept only in single output mode, so choosing another mode stops it.
        if (child == "Output Mode" && m_Output.m_OutputMode != poOUTPUT_SINGLE)
            m_RdmActive = false;
    }
}

// Compares this port with rows that already show values and sets what differs to unspecified. Rows
// are only blanked or hidden here, never filled, so several ports can be run over the same rows
// one after another.
void poBidirectionalPortProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item)
        return;
    // The caller may pass a child row or the port row; an item without children is taken as a
    // child.
    wxPGProperty* portRow = item->GetChildCount() == 0 ? item->GetParent() : item;
    wxPGProperty* type = FindRow(portRow, "Type");
    // An unspecified type means an earlier comparison already differed, and nothing is left to
    // compare.
    if (!portRow || (type && type->IsValueUnspecified()))
        return;
    // With different types the other rows have no common meaning, so only the type row stays
    // visible. A missing type row is tested first, because the last condition reads it.
    if (!type || portRow->GetChildCount() != m_ChildNames.GetCount() || type->GetValue().GetLong() != m_Type)
    {
        if (type)
            type->SetValueToUnspecified();
        portRow->SetValueToUnspecified();
        for (unsigned i = 0; i < portRow->GetChildCount(); ++i)
        {
            if (portRow->Item(i) != type)
                portRow->Item(i)->Hide(true);
        }
        return;
    }
    if (m_Type == poPORT_TYPE_INPUT)
    {
        wxPGProperty* mode = FindRow(portRow, "Input Mode");
        // Once the input modes differ, universe and priority are hidden rather than compared.
        if (mode && !mode->IsValueUnspecified() && mode->GetValue().GetLong() != m_InputMode)
        {
            mode->SetValueToUnspecified();
            portRow->SetValueToUnspecified();
            FindRow(portRow, "Universe")->Hide(true);
            FindRow(portRow, "Priority")->Hide(true);
            return;
        }
        CompareUniverseChild(portRow, FindRow(portRow, "Universe"), m_InputUniverse.m_Number,
                             m_InputUniverse.m_Type);
        wxPGProperty* priority = FindRow(portRow, "Priority");
        // Only an sACN universe has a visible priority. The row is compared through its text, and
        // one already blank stays blank.
        if (m_InputUniverse.m_Type == poUNIVERSE_TYPE_SACN && priority && !priority->IsValueUnspecified() &&
            poPortXml::ReadNumber(priority->GetValueAsString()) != m_Priority)
            priority->SetValueToUnspecified();
    }
    else if (m_Type == poPORT_TYPE_OUTPUT)
        m_Output.CompareRows(portRow, m_Generation);
}
