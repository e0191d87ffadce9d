/*
 * Models one port of an eight-port switch and moves its settings between the grid, the
 * configuration message, XML, short text commands and undo copies. Grid edits of mode or partner
 * and the "l" commands go through SetModeAndPartner, which reaches the other ports through the
 * owner and keeps loop pairs in step. Reading a message, loading XML and undo set only this port's
 * fields, so a partner has to be read, loaded or restored on its own. m_Mode decides which further
 * setting counts: the VLAN, the partner or the filter list.
 */
#include "common/CustomProperties/Port/poSwitchKNPortProperty.h"

#include "common/PoltraObjects/Universe/poReceivedUniverseScope.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "Library/PropertyGridBaseClasses/poButtonProperty.h"
#include "Library/object/luTrace.h"
#include "common/CustomProperties/Port/poPortXml.h"
#include "common/CustomProperties/Port/poSwitchKNPortOwner.h"
#include "common/CustomProperties/Port/poSwitchFilterTable.h"
#include "common/Program/poGlobals.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

// Creating a port by class name runs the default constructor, which sets no owner and no label;
// Init has to follow.
wxIMPLEMENT_DYNAMIC_CLASS(poSwitchKNPortProperty, luObject);

namespace
{
// The same fixed names are given to the rows in AddPropertyToPropertyGrid and looked up in
// RefreshChildren and SetFromChildRow, so change them together. Only the row labels are
// translated.
const char* const kChildNames[] = {"Mode", "VLAN", "Loop Partner", "Port Type", "Art-Net Filter", "Alias"};

// The 16-bit field of a record: little-endian, unlike the node protocol's
// header.
uint16_t GetField(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// Keeps the low 16 bits, low byte first: 258 is stored as 0x02 0x01, and GetField turns these
// bytes back into 258.
void PutField(uint8_t* at, unsigned value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The whole token is a number ("5", "5.0"); its integer part.
bool ReadWholeNumber(const wxString& token, long* value)
{
    // ToCDouble expects a decimal point whatever the user's locale and rejects trailing text: "5x"
    // fails and leaves the result untouched, while "5.9" gives 5.
    double number = 0;
    if (!token.ToCDouble(&number))
        return false;
    *value = static_cast<long>(number);
    return true;
}
} // namespace

poSwitchKNPortProperty::poSwitchKNPortProperty()
{
    luProperty::Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
    SetChildNames();
    m_RdmMode = -1;
}

poSwitchKNPortProperty::~poSwitchKNPortProperty() = default;

poSwitchKNPortProperty* poSwitchKNPortProperty::Init(luObjectWithProperties* owner, const wxString& label,
                                                     int options, unsigned flags, const wxString& name)
{
    const wxString fixed = name == wxPG_LABEL ? label : name;
    m_PortName = label;
    m_Alias.clear();
    // Taken from the fixed name when there is one, so the visible label may differ. "Port 8" ends
    // in '8' and gives index 7; an empty name gives 0.
    m_PortNumber = fixed.empty() ? 0 : static_cast<int>(fixed.Last().GetValue()) - '1';
    m_Mode = kNormal;
    m_LoopPartner = -1;
    m_Vlan = 1;
    m_PortType = 0;
    if (options & kFiberOption)
        m_FiberCapable = true;
    if (options & kFilterOption)
        m_FilterCapable = true;
    if (options & kNoVlanOption)
        m_VlanHidden = true;
    InitPortProperty(owner, label, name, flags);
    // Repeated after the options are applied, because m_VlanHidden decides whether "VLAN" is in
    // the list; the constructor built it with the flag still false.
    SetChildNames();
    m_RdmMode = -1;
    return this;
}

void poSwitchKNPortProperty::SetChildNames()
{
    m_ChildNames.Clear();
    for (const char* child : kChildNames)
    {
        if (!(m_VlanHidden && wxString(child) == "VLAN"))
            m_ChildNames.Add(child);
    }
}

poSwitchKNPortProperty* poSwitchKNPortProperty::FindPartnerPort(int portIndex) const
{
    // Casts across to the interface at run time. A null owner, or one that is not a switch, gives
    // null, and the callers then skip the partner.
    const poSwitchKNPortOwner* owner = dynamic_cast<const poSwitchKNPortOwner*>(m_Owner);
    return owner ? owner->GetSwitchPort(portIndex) : nullptr;
}

void poSwitchKNPortProperty::NotifyOwner()
{
    if (m_Owner)
        m_Owner->Send(luEVT_PROPERTY_CHANGED, nullptr, -1, wxEmptyString);
}

// ---------------------------------------------------------------------------
// Mode and loop partner

bool poSwitchKNPortProperty::SetModeAndPartner(int mode, int partner, bool ask)
{
    // With release the old partner goes back to Normal; with link the new one is paired with this
    // port. Staying in Trunk/Loop with a different partner needs both, entering the mode only
    // link, leaving it only release. A change between the other modes touches no other port.
    bool release = false;
    bool link = false;
    wxString message;
    const wxString linkMessage = wxString::Format(_("This will change the Loop Partner Port to Trunk, Loop "
                                                    "Partner %d and it's current partner to Normal, "
                                                    "VLAN: 1\n"),
                                                  m_PortNumber + 1);
    if (mode == m_Mode)
    {
        if (m_Mode == kTrunkLoop && partner != m_LoopPartner)
        {
            release = link = true;
            if (m_LoopPartner == -1)
                message = linkMessage;
            else if (partner == -1)
                message = _("This will change the current Loop Partner to Normal, VLAN: 1\n");
        }
    }
    else if (mode == kTrunkLoop)
    {
        link = true;
        if (m_LoopPartner != -1)
            message = linkMessage;
    }
    else if (m_Mode == kTrunkLoop)
    {
        release = true;
        if (m_LoopPartner != -1)
            message = _("This will also change the current Loop Partner to Normal, VLAN: 1\n");
    }
    // Nothing has been changed up to here, so a cancel leaves this port and its partners as they
    // were.
    if (!message.empty() && ask &&
        luPrompt::Get().ShowMessage(reinterpret_cast<wxWindow*>(g_PropertyGrid), message, _("Warning"),
                                    wxOK | wxCANCEL | wxICON_EXCLAMATION) != wxID_OK)
        return false;
    if (release)
    {
        // Has to run before m_LoopPartner is overwritten below, since that index is the way to the
        // old partner. With -1 the owner returns no port and nothing is reset.
        if (poSwitchKNPortProperty* old = FindPartnerPort(m_LoopPartner))
            old->ResetToNormal();
    }
    // A port cannot be its own partner, so its own index means none. The "n" command relies on
    // this to clear the partner.
    m_LoopPartner = partner == m_PortNumber ? -1 : partner;
    m_Mode = mode;
    if (link && m_LoopPartner != -1)
    {
        // Say ports 1 and 2 are paired, and so are 3 and 4. Giving port 1 the partner 3 has just
        // reset port 2; this call makes port 3 release port 4 and point back to port 1.
        if (poSwitchKNPortProperty* now = FindPartnerPort(m_LoopPartner))
            now->SetAsLoopPartnerOf(m_PortNumber);
    }
    NotifyOwner();
    return true;
}

// Touches no other port and sends nothing: the callers look after the other half of the pair and
// notify the owner once they are done.
void poSwitchKNPortProperty::ResetToNormal()
{
    m_Mode = kNormal;
    m_Vlan = 1;
    m_LoopPartner = -1;
}

// Sets the fields directly instead of calling SetModeAndPartner, so the pairing ends here and does
// not bounce back to the caller. An old partner is released only if this port was already in
// Trunk/Loop; one merely remembered in another mode is left alone.
void poSwitchKNPortProperty::SetAsLoopPartnerOf(int portIndex)
{
    if (m_Mode == kTrunkLoop && m_LoopPartner != portIndex)
    {
        if (poSwitchKNPortProperty* old = FindPartnerPort(m_LoopPartner))
            old->ResetToNormal();
    }
    m_LoopPartner = portIndex;
    m_Mode = kTrunkLoop;
    NotifyOwner();
}

bool poSwitchKNPortProperty::SetConfigString(const wxString& text)
{
    const wxArrayString tokens = SplitString(text, ',');
    if (tokens.IsEmpty())
        return SetModeAndPartner(kDisabled, -1, true);
    const wxString& first = tokens[0];
    if (tokens.GetCount() == 1)
    {
        if (IsLetter(first, 'n'))
        {
            m_Vlan = 1;
            return SetModeAndPartner(kNormal, m_PortNumber, true);
        }
        // Without a number the next port becomes the partner, wrapping at the end: index 7 pairs
        // with (7 + 1) % 8 = 0.
        if (IsLetter(first, 'l'))
            return SetModeAndPartner(kTrunkLoop, (m_PortNumber + 1) % 8, true);
        // Trunk/Loop without a partner, unlike "l".
        if (IsLetter(first, 't'))
            return SetModeAndPartner(kTrunkLoop, -1, true);
        if (IsLetter(first, 'f'))
            return SetModeAndPartner(kFilter, -1, true);
        if (IsLetter(first, 'm'))
            return SetModeAndPartner(kMonitor, -1, true);
        return SetModeAndPartner(kDisabled, -1, true);
    }
    long number = 0;
    if (IsLetter(first, 'n'))
    {
        // The partner is let go while this port is still in Trunk/Loop, because a change of
        // partner to -1 within that mode is what releases it.
        if (m_Mode == kTrunkLoop && m_LoopPartner != -1)
            SetModeAndPartner(kTrunkLoop, -1, true);
        m_Mode = kNormal;
        if (ReadWholeNumber(tokens[1], &number))
            m_Vlan = static_cast<unsigned>(number);
    }
    else if (IsLetter(first, 'l') && ReadWholeNumber(tokens[1], &number) && number > 0 && number < 9 &&
             number != m_PortNumber + 1)
        return SetModeAndPartner(kTrunkLoop, static_cast<int>(number) - 1, true);
    // Also reached by two-part text that fits no command, such as "l,9" or "l" with the port's own
    // number: the port stays unchanged and the result is still true.
    return true;
}

// ---------------------------------------------------------------------------
// Texts

wxString poSwitchKNPortProperty::GetValueAsString() const
{
    wxString text;
    switch (m_Mode)
    {
    case kNormal:
        text = m_VlanHidden ? _("Normal") : wxString::Format(_("Normal, VLAN: %d"), static_cast<int>(m_Vlan));
        break;
    case kTrunkLoop:
        // Partners are held as indexes and shown as port numbers, so index 2 reads "Trunk/Loop
        // Partner: 3".
        text = m_LoopPartner == -1 ? _("Trunk/Loop Partner: None")
                                   : wxString::Format(_("Trunk/Loop Partner: %d"), m_LoopPartner + 1);
        break;
    case kFilter:
        text = _("Filter");
        break;
    case kMonitor:
        text = _("Monitor");
        break;
    case kDisabled:
        text = _("Disabled");
        break;
    default:
        break;
    }
    // The port type is appended in every mode, also Disabled; a value outside 0 to 3 adds nothing.
    switch (m_PortType)
    {
    case 0:
        return text + _(" (Auto)");
    case 1:
        return text + _(" (100MB)");
    case 2:
        return text + _(" (10MB)");
    case 3:
        return text + _(" (Fiber)");
    default:
        return text;
    }
}

// ---------------------------------------------------------------------------
// Switch configuration message

void poSwitchKNPortProperty::WriteSwitchConfig(uint8_t* message, int portIndex) const
{
    if (!message || portIndex < 0 || portIndex > 7)
        return;
    // The eight records fill bytes 66 to 193 and the filter table follows at 194; the record of
    // index 7 starts at 66 + 16 * 7 = 178. No length is passed, so the caller must supply a buffer
    // of kMessageSize bytes.
    uint8_t* record = message + kRecordOffset + kRecordSize * static_cast<size_t>(portIndex);
    // Modes start at -1, so the stored byte is one higher: Disabled 0, Normal 1, Trunk/Loop 2,
    // Filter 3, Monitor 4.
    record[0] = static_cast<uint8_t>(m_Mode + 1);
    record[1] = static_cast<uint8_t>(m_PortType);
    // The 16-bit field holds the VLAN or the partner counted from 1. In the other cases, including
    // Trunk/Loop without a partner, the buffer's bytes stay as the caller left them;
    // ReadSwitchConfig takes 0 there as no partner.
    if (m_Mode == kNormal)
        PutField(record + 2, m_Vlan);
    else if (m_Mode == kTrunkLoop && m_LoopPartner != -1)
        PutField(record + 2, static_cast<unsigned>(m_LoopPartner + 1));
    else if (m_Mode == kFilter)
        poSwitchFilterTable::Write(message + kFilterTableOffset, portIndex, true, m_ArtNetUniverses);
}

void poSwitchKNPortProperty::ReadSwitchConfig(const uint8_t* reply, int portIndex, size_t length)
{
    // The universes the switch's filter table names are received data.
    const poReceivedUniverseScope received(GetOwnerAddress());
    const size_t record = kRecordOffset + kRecordSize * static_cast<size_t>(portIndex);
    // A negative index makes the unsigned offset wrap, but the index is tested before the offset
    // is used.
    if (!reply || portIndex < 0 || portIndex > 7 || length < record + kRecordSize)
        return;
    // Read first, because the mode decides what the 16-bit field means. The settings that belong
    // to other modes keep their present values.
    m_Mode = reply[record] - 1;
    m_PortType = reply[record + 1];
    const uint16_t field = GetField(reply + record + 2);
    if (m_Mode == kNormal)
        m_Vlan = field;
    else if (m_Mode == kTrunkLoop)
        m_LoopPartner = field == 0 ? -1 : field - 1;
    else if (m_Mode == kFilter && length == kMessageSize)
        m_ArtNetUniverses = poSwitchFilterTable::ReadUniverses(reply + kFilterTableOffset, portIndex);
}

bool poSwitchKNPortProperty::MatchesSwitchConfig(const uint8_t* reply, int portIndex, size_t length) const
{
    const size_t record = kRecordOffset + kRecordSize * static_cast<size_t>(portIndex);
    if (!reply || portIndex < 0 || portIndex > 7 || length < record + kRecordSize)
        return false;
    // The subtraction is done in int, so a mode byte of 0 becomes -1 and equals kDisabled.
    if (reply[record] - 1 != m_Mode || reply[record + 1] != m_PortType)
        return false;
    const uint16_t field = GetField(reply + record + 2);
    switch (m_Mode)
    {
    case kNormal:
        // A port that does not offer the VLAN cannot differ by it.
        return m_VlanHidden || field == m_Vlan;
    case kTrunkLoop:
        // A 0 from the switch agrees with whatever partner is set here; otherwise the field must
        // be one above the index, so partner index 2 matches 3.
        return field == 0 || field == m_LoopPartner + 1;
    case kFilter:
        // A shorter message does not hold the whole filter table, so a Filter port never matches
        // it.
        return length == kMessageSize &&
               poSwitchFilterTable::Matches(reply + kFilterTableOffset, portIndex, m_ArtNetUniverses);
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------
// Undo

void* poSwitchKNPortProperty::CloneValue()
{
    poSwitchKNPortValue* copy = new poSwitchKNPortValue;
    CloneSwitchValues(*copy);
    copy->m_LoopPartner = m_LoopPartner;
    copy->m_Vlan = m_Vlan;
    copy->m_PortType = m_PortType;
    // Converted to luValueCopy* before it becomes void*, because RestoreValue casts back to
    // exactly that type; a different pointer type on either side could yield a wrong address.
    return static_cast<luValueCopy*>(copy);
}

void poSwitchKNPortProperty::RestoreValue(void* value)
{
    // The dynamic_cast gives null for a null value or for a copy made by another kind of property,
    // and the port then stays as it is.
    const poSwitchKNPortValue* copy =
        dynamic_cast<const poSwitchKNPortValue*>(static_cast<luValueCopy*>(value));
    if (!copy)
        return;
    // The fields are put back directly, not through SetModeAndPartner, so no question is asked and
    // no partner port changes.
    RestoreSwitchValues(*copy);
    m_LoopPartner = copy->m_LoopPartner;
    m_Vlan = copy->m_Vlan;
    m_PortType = copy->m_PortType;
}

void poSwitchKNPortProperty::FreeValue(void* copy)
{
    luTrace("Delete Undo Property\n");
    poBasePortProperty::FreeValue(copy);
}

// ---------------------------------------------------------------------------
// XML

void poSwitchKNPortProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return;
    wxXmlNode* port = AddPortElement(categoryElement);
    const wxString type = wxString::Format("%d", m_PortType);
    switch (m_Mode)
    {
    // A Disabled port writes no "Type", so its port type loads as 0, Auto.
    case kDisabled:
        port->AddAttribute("Mode", "Disabled");
        break;
    case kNormal:
        port->AddAttribute("Mode", "Normal");
        if (!m_VlanHidden)
            port->AddAttribute("VLAN", wxString::Format("%u", m_Vlan));
        port->AddAttribute("Type", type);
        break;
    case kTrunkLoop:
        port->AddAttribute("Mode", "Loop");
        // Stored as the index, not the number shown to the user: Port 3 is saved as 2, no partner
        // as -1.
        port->AddAttribute("Partner", wxString::Format("%d", m_LoopPartner));
        port->AddAttribute("Type", type);
        break;
    case kFilter:
        port->AddAttribute("Mode", "Filter");
        port->AddAttribute("Type", type);
        poSwitchFilterTable::SaveUniverses(poPortXml::AddChild(port, "Art-NetFilter"), m_ArtNetUniverses);
        break;
    case kMonitor:
        port->AddAttribute("Mode", "Monitor");
        port->AddAttribute("Type", type);
        break;
    default:
        break;
    }
}

bool poSwitchKNPortProperty::LoadXmlAttribute(wxXmlNode* categoryElement)
{
    wxXmlNode* port = FindPortElement(categoryElement);
    // A missing element is no failure; the port keeps its current values.
    if (!port)
        return true;
    m_Alias = poPortXml::Attribute(port, "Alias", wxString());
    m_PortType = poPortXml::NumberAttribute(port, "Type", 0);
    // An absent or unknown mode word matches no branch below and leaves m_Mode alone, although
    // alias and port type have been taken already.
    const wxString mode = poPortXml::Attribute(port, "Mode", wxString());
    if (mode == "Disabled")
        m_Mode = kDisabled;
    else if (mode == "Normal")
    {
        m_Mode = kNormal;
        if (!m_VlanHidden)
            m_Vlan = static_cast<unsigned>(poPortXml::NumberAttribute(port, "VLAN", 1));
    }
    else if (mode == "Loop")
    {
        m_Mode = kTrunkLoop;
        // A partner the switch does not have is no partner.
        const int partner = poPortXml::NumberAttribute(port, "Partner", 1);
        m_LoopPartner = partner >= 0 && partner < 8 ? partner : -1;
        // Mode and partner are already equal to the arguments, so neither release nor link is set
        // and the other ports stay untouched. The call still turns a partner equal to this port
        // into -1 and notifies the owner.
        SetModeAndPartner(kTrunkLoop, m_LoopPartner, false);
    }
    else if (mode == "Filter")
    {
        m_Mode = kFilter;
        for (const wxXmlNode* child = port->GetChildren(); child; child = child->GetNext())
        {
            if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == "Art-NetFilter")
                poSwitchFilterTable::LoadUniverses(child, m_ArtNetUniverses);
        }
    }
    else if (mode == "Monitor")
        m_Mode = kMonitor;
    return true;
}

// ---------------------------------------------------------------------------
// Grid

wxPGProperty* poSwitchKNPortProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    // All child rows are created whatever the mode or options, even a hidden VLAN, so that
    // RefreshChildren can later switch between them by visibility alone.
    wxPGProperty* row = AppendPortRow(grid, _("Here you can configure this Switch port"));
    auto add = [row](wxPGProperty* child, const wxString& help)
    {
        if (!help.empty())
            child->SetHelpString(help);
        AppendChildRow(row, child);
        return child;
    };
    wxPGChoices modes;
    modes.Add(_("Disabled"), kDisabled);
    modes.Add(_("Normal"), kNormal);
    modes.Add(_("Trunk/Loop"), kTrunkLoop);
    if (m_FilterCapable)
        modes.Add(_("Filter"), kFilter);
    modes.Add(_("Monitor"), kMonitor);
    add(new wxEnumProperty(_("Mode"), "Mode", modes, m_Mode), _("Set the port mode"));
    add(new wxUIntProperty(_("VLAN"), "VLAN", m_Vlan), _("Setup the VLAN"));
    wxPGChoices partners;
    partners.Add(_("None"), -1);
    for (int i = 0; i < 8; ++i)
        partners.Add(wxString::Format(_("Port %d"), i + 1), i);
    // "None" is entry 0, so port index i sits at entry i + 1. The range test is needed because a
    // name that does not end in 1 to 8 gives an index outside the list.
    if (m_PortNumber >= 0 && m_PortNumber < 8)
        partners.RemoveAt(static_cast<size_t>(m_PortNumber) + 1);
    add(new wxEnumProperty(_("Loop Partner"), "Loop Partner", partners, m_LoopPartner),
        _("Set the Loop Partner"));
    wxPGChoices types;
    types.Add(_("Auto"), 0);
    types.Add(_("100 MBit"), 1);
    types.Add(_("10 MBit"), 2);
    if (m_FiberCapable)
        types.Add(_("Fiber"), 3);
    add(new wxEnumProperty(_("Port Type"), "Port Type", types, m_PortType), _("Set the Port Type"));
    wxPGProperty* filter =
        add(new poButtonProperty(this, _("Art-Net Filter"), "Art-Net Filter"), _("Setup an Art-Net filter"));
    filter->SetEditor(poButtonProperty::ButtonEditor());
    add(new wxStringProperty(_("Alias"), "Alias", m_Alias), wxEmptyString);
    // Gives the new rows their first visibility and the port row its summary text.
    RefreshChildren(row);
    if (grid)
        grid->Collapse(row);
    return row;
}

void poSwitchKNPortProperty::RefreshChildren(wxPGProperty* portRow) const
{
    if (!portRow)
        return;
    for (unsigned i = 0; i < portRow->GetChildCount(); ++i)
        portRow->Item(i)->Hide(true);
    // Returns the row even when it stays hidden, so its value is kept current for the next mode
    // change; null means there is no such row.
    auto show = [portRow](const char* name, bool shown)
    {
        wxPGProperty* child = FindRow(portRow, name);
        if (child)
            child->Hide(!shown);
        return child;
    };
    if (wxPGProperty* mode = show("Mode", true))
        mode->SetValue(wxVariant(static_cast<long>(m_Mode)));
    // The VLAN row is also visible for Disabled and Monitor, though only a Normal port writes its
    // VLAN to the message or to XML.
    if (wxPGProperty* vlan = show("VLAN", m_Mode != kTrunkLoop && m_Mode != kFilter && !m_VlanHidden))
        vlan->SetValue(wxVariant(static_cast<long>(m_Vlan)));
    if (wxPGProperty* partner = show("Loop Partner", m_Mode == kTrunkLoop))
        partner->SetValue(wxVariant(static_cast<long>(m_LoopPartner)));
    show("Art-Net Filter", m_Mode == kFilter);
    if (wxPGProperty* type = show("Port Type", true))
        type->SetValue(wxVariant(static_cast<long>(m_PortType)));
    if (wxPGProperty* alias = show("Alias", true))
        alias->SetValue(wxVariant(m_Alias));
    portRow->SetValueFromString(GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
    portRow->SetLabel(GetRowLabel());
}

void poSwitchKNPortProperty::SetFromChildRow(const wxString& child, wxPGProperty* row)
{
    const int value = static_cast<int>(row->GetValue().GetLong());
    if (child == "Mode")
    {
        // Passes the remembered partner along, so a port that goes from Trunk/Loop to Normal and
        // back is paired with the same port again.
        SetModeAndPartner(value, m_LoopPartner, true);
        // SetModeAndPartner returns before its own notification when the user cancels, so this one
        // tells the owner in that case too.
        NotifyOwner();
    }
    else if (child == "Loop Partner")
        SetModeAndPartner(kTrunkLoop, value, true);
    else if (child == "VLAN")
        m_Vlan = static_cast<unsigned>(row->GetValue().GetLong());
    else if (child == "Port Type")
        m_PortType = value;
}
