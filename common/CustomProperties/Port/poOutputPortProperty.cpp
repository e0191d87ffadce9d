/*
 * Ties one output port to the property grid, the node message, the XML show file, undo and the
 * level display. The mode-specific work is done by m_Output, while the code here adds what belongs
 * to the port as a whole: alias, RDM mode, refusal reasons, editor window and universe
 * registrations. Node answers, XML and undo first put the new values into m_Output and then call
 * SyncUniverseRegistrations, so that the registrations follow the universes. m_Generation picks
 * message layout and allowed modes, so it has to be right before m_Output is used.
 */
#include "common/CustomProperties/Port/poOutputPortProperty.h"

#include "common/PoltraObjects/Universe/poReceivedUniverseScope.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "common/CustomProperties/Port/poPortXml.h"
#include "common/CustomProperties/Port/poPortWindowHooks.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverse.h"

#include <wx/intl.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <cstring>

wxIMPLEMENT_DYNAMIC_CLASS(poOutputPortProperty, luObject);

poOutputPortProperty::poOutputPortProperty()
{
    luProperty::Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
    SetChildNames();
    m_PortKind = poPORT_KIND_OUTPUT;
}

poOutputPortProperty::~poOutputPortProperty()
{
    // The editor works on the arrays inside m_Output, so it has to be gone before the members are
    // destroyed.
    poPortWindowHooks::CloseSoftpatch(m_Dialog);
}

poOutputPortProperty* poOutputPortProperty::Init(luObjectWithProperties* owner, const wxString& label,
                                                 const wxString& name, int generation, unsigned flags,
                                                 bool viewOutput)
{
    m_ViewOutput = viewOutput;
    m_PortName = label;
    m_Alias.clear();
    m_Output.Reset();
    m_Generation = generation;
    InitPortProperty(owner, label, name, flags);
    SetChildNames();
    return this;
}

void poOutputPortProperty::SetChildNames()
{
    // Cleared first because both the constructor and Init call this. The ten setting rows plus
    // Alias make 11 names, the child count that UpdateGridProperty expects of a matching grid row.
    m_ChildNames.Clear();
    for (size_t i = 0; i < poOutputSettings::kRowCount; ++i)
        m_ChildNames.Add(poOutputSettings::kRowNames[i]);
    m_ChildNames.Add("Alias");
}

void poOutputPortProperty::ResetSettings()
{
    m_Alias.clear();
    m_Output.Reset();
    m_RdmMode = g_RdmMode;
}

// ---------------------------------------------------------------------------
// Texts

wxString poOutputPortProperty::GetSummaryString() const
{
    return m_Output.GetSummary(m_Generation, false);
}

bool poOutputPortProperty::SetConfigString(const wxString& text)
{
    m_LastRefusal.clear();
    const wxArrayString items = SplitString(text, ',');
    if (!AcceptsUniverseTokens(items))
        return false;
    return ApplyConfigString(items);
}

bool poOutputPortProperty::AcceptsUniverseTokens(const wxArrayString& items)
{
    // Every universe is checked before anything is set, so that a refused
    // one leaves the port, and the show's universes, as they were.
    const size_t count = items.GetCount();
    // These counts leave nothing to check: ApplyConfigString turns down none or more than four
    // items, and disables the port for four items outside generation 3. In longer strings item 0
    // is the mode token, so checking starts at item 1.
    if (count == 0 || count > 4 || (count == 4 && m_Generation != 3))
        return true;
    return AcceptsUniverseTexts(items, count == 1 ? 0 : 1);
}

bool poOutputPortProperty::ApplyConfigString(const wxArrayString& items)
{
    const size_t count = items.GetCount();
    bool taken = true;
    poOutputSettings& out = m_Output;
    // A lone item that is neither - nor z is a bare universe and selects Single. The mode changes
    // after the universe was taken, so a refusal leaves it alone.
    if (count == 1)
    {
        if (items[0] == "-")
            out.m_OutputMode = poOUTPUT_DISABLED;
        else if (items[0] == "z" || items[0] == "Z")
            out.m_OutputMode = poOUTPUT_OUT_ZERO;
        else
        {
            taken = SetUniverseFromText(items[0], out.m_PrimaryUniverse);
            if (taken)
                out.m_OutputMode = poOUTPUT_SINGLE;
        }
        return taken;
    }
    if (count == 4 && m_Generation != 3)
    {
        out.m_OutputMode = poOUTPUT_DISABLED;
        return true;
    }
    if (count < 2 || count > 4)
        return false;
    // An unknown token disables the port, yet the universes after it are still stored. With d and
    // two universes, generation 1 gets Dual Custom and generation 2 gets Disabled.
    out.m_OutputMode = poOutputSettings::ParseModeToken(items[0], m_Generation, count < 4);
    // The first refused universe ends it, with its reason kept.
    if (!SetUniverseFromText(items[1], out.m_PrimaryUniverse))
        return false;
    // From two items on, universes that the string leaves out are cleared, not kept: p with two
    // universes on generation 3 also empties the tertiary one.
    if (count >= 3)
    {
        if (!SetUniverseFromText(items[2], out.m_SecondaryUniverse))
            return false;
    }
    else
        out.m_SecondaryUniverse = {};
    if (count == 4)
    {
        if (!SetUniverseFromText(items[3], out.m_TertiaryUniverse))
            return false;
    }
    else
        out.m_TertiaryUniverse = {};
    SyncUniverseRegistrations();
    return true;
}

// ---------------------------------------------------------------------------
// Message

int poOutputPortProperty::WritePortConfig(int portIndex, uint8_t* message) const
{
    // Write clears from byte 9 up to kOutputLength, so of the header just bytes 0 to 8 last, and
    // message needs room for kOutputLength bytes.
    WritePortConfigHeader(message, portIndex);
    m_Output.Write(message, m_Generation);
    return kOutputLength;
}

bool poOutputPortProperty::ReadPortConfig(const uint8_t* answer, size_t length)
{
    // The universes the node's reply names are received data.
    const poReceivedUniverseScope received(GetOwnerAddress());
    // A null or too short answer is turned down before any field changes. The named scope object
    // lives to the end of the method and so covers the registrations below as well.
    if (!m_Output.Read(*this, answer, length, m_Generation))
        return false;
    SyncUniverseRegistrations();
    return true;
}

bool poOutputPortProperty::MatchesPortConfig(const uint8_t* answer, size_t length)
{
    return m_Output.Matches(answer, length, m_Generation, false);
}

// ---------------------------------------------------------------------------
// Levels and universes

void poOutputPortProperty::ApplyUniverseLevels(const poUniverseOutputBlock& block)
{
    if (CanViewOutput())
        m_Output.ApplyUniverseLevels(*this, block, m_Generation);
}

int poOutputPortProperty::GetUniverseRelation(int number, int type) const
{
    return m_Output.GetUniverseRelation(number, type);
}

poUniverse* poOutputPortProperty::GetSourceUniverse(int index) const
{
    const poPortUniverse source = m_Output.GetSource(index);
    return FindUniverse(source.m_Number, source.m_Type);
}

void poOutputPortProperty::GetUniverses(std::vector<poPortUniverse>& universes) const
{
    m_Output.GetUniverses(universes);
}

// ---------------------------------------------------------------------------
// Undo

void* poOutputPortProperty::CloneValue()
{
    poOutputPortCopy* copy = new poOutputPortCopy;
    ClonePortValues(*copy);
    copy->m_Output = m_Output;
    copy->m_RdmMode = m_RdmMode;
    // The void pointer has to be made from a luValueCopy pointer, because RestoreValue casts it
    // back to exactly that type before it asks for the derived one.
    return static_cast<luValueCopy*>(copy);
}

void poOutputPortProperty::RestoreValue(void* value)
{
    // A copy taken from another kind of property fails the cast and changes nothing.
    const poOutputPortCopy* copy = dynamic_cast<const poOutputPortCopy*>(static_cast<luValueCopy*>(value));
    if (!copy)
        return;
    // The softpatch name is the row's text, not part of the undo copy.
    const wxString softpatchName = m_Output.m_SoftpatchName;
    RestorePortValues(*copy);
    // Assigned in place, so the channel arrays keep the addresses that an open editor works on.
    // The assignment also overwrites the softpatch name, which is why the saved one is put back
    // after it.
    m_Output = copy->m_Output;
    m_Output.m_SoftpatchName = softpatchName;
    m_RdmMode = copy->m_RdmMode;
    SyncUniverseRegistrations();
    // An open editor works on these arrays in place and shows them again.
    poPortWindowHooks::RefreshSoftpatch(m_Dialog);
}

bool poOutputPortProperty::OnEvent(luPropertyGrid* grid, wxWindow*, wxEvent&)
{
    return poPortWindowHooks::OpenSoftpatch(m_Dialog, grid, this, m_Output, m_Generation);
}

// ---------------------------------------------------------------------------
// XML

void poOutputPortProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return;
    wxXmlNode* port = AddPortElement(categoryElement);
    port->AddAttribute("Type", "Output");
    m_Output.SaveXml(port, m_Generation, m_RdmMode);
}

bool poOutputPortProperty::LoadXmlAttribute(wxXmlNode* categoryElement)
{
    wxXmlNode* port = FindPortElement(categoryElement);
    if (!port)
        return true;
    // A partial element never leaves settings of before behind.
    ResetSettings();
    m_Alias = poPortXml::Attribute(port, "Alias", wxString());
    // A missing RDM attribute keeps the program-wide mode that ResetSettings has just set. Channel
    // entries may change m_Generation to 2 or 3.
    m_Output.LoadXml(port, &m_Generation, &m_RdmMode, true);
    SyncUniverseRegistrations();
    return true;
}

// ---------------------------------------------------------------------------
// Grid

wxPGProperty* poOutputPortProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    wxPGProperty* row = AppendPortRow(grid, _("Here you can configure this output port"));
    wxPGChoices universes;
    FillUniverseChoices(universes);
    // Rows go in with the order of SetChildNames, Alias last. The universe rows are created empty;
    // RefreshChildren fills them and hides those the mode doesn't use.
    m_Output.AppendRows(row, this, universes, m_Generation, m_RdmMode);
    AppendChildRow(row, new wxStringProperty("Alias", "Alias", m_Alias));
    RefreshChildren(row);
    if (grid)
        grid->Collapse(row);
    return row;
}

void poOutputPortProperty::RefreshChildren(wxPGProperty* portRow) const
{
    if (!portRow)
        return;
    m_Output.RefreshRows(portRow, m_Generation, m_RdmMode, false);
    if (wxPGProperty* alias = FindRow(portRow, "Alias"))
    {
        alias->Hide(false);
        alias->SetValue(wxVariant(m_Alias));
    }
    portRow->SetValueFromString(GetSummaryString(), wxPG_PROGRAMMATIC_VALUE);
    portRow->SetLabel(GetRowLabel());
}

void poOutputPortProperty::SetFromChildRow(const wxString& child, wxPGProperty* row)
{
    // False means that the name is none of m_Output's rows, as with Alias, so there is no refusal
    // to report.
    if (m_Output.SetFromRow(*this, child, row, &m_RdmMode))
        ReportRefusal();
}

void poOutputPortProperty::UpdateGridProperty(wxPGProperty* item)
{
    if (!item)
        return;
    wxPGProperty* portRow = item->GetChildCount() == 0 ? item->GetParent() : item;
    if (!portRow)
        return;
    // An earlier selected port already differed: the rows stay as it left
    // them.
    const wxPGProperty* modeRow = FindRow(portRow, "Output Mode");
    if (modeRow && modeRow->IsValueUnspecified())
        return;
    // Rows laid out by another kind of port can't be compared one by one. The mode is blanked and
    // the rest hidden, and the blank mode makes calls for later ports return at the check above.
    if (portRow->GetChildCount() != m_ChildNames.GetCount() || !FindRow(portRow, "Dual Custom") ||
        FindRow(portRow, "Type"))
    {
        if (wxPGProperty* mode = FindRow(portRow, "Output Mode"))
            mode->SetValueToUnspecified();
        portRow->SetValueToUnspecified();
        for (unsigned i = 0; i < portRow->GetChildCount(); ++i)
        {
            if (portRow->Item(i)->GetBaseName() != "Output Mode")
                portRow->Item(i)->Hide(true);
        }
        return;
    }
    m_Output.CompareRows(portRow, m_Generation);
}
