/*
 * Keeps the patch of one fixture part (mode, universe, node, port and address), reads it from
 * typed text, moves it to and from the show file and shows it as a grid row with detail rows.
 * Typed text is split at the dots and goes through small setters that stop at the first refusal
 * and leave a reason in m_Refusal; snapshots, copies and file values go through Assign, which
 * holds each field to its range. Both ways run inside a Change, which begins and ends a change on
 * the registrar, shared with the other parts when the item belongs to a patch. A setter that moves
 * a part notes the universe it leaves and the one it enters, so the mode has to be set before the
 * universe or address.
 */
#include "common/CustomProperties/Patch/poPatchProperty.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luValueText.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include <wx/intl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <climits>
#include <cmath>

wxIMPLEMENT_DYNAMIC_CLASS(poPatchProperty, luObject);

namespace
{
// The highest address a part can hold. Addresses count from 1, and -1 stands for no address.
constexpr int kChannels = 512;
// Ports are stored as 0 to 7, shown as A to H and typed as a letter or as 1 to 8; -1 is no port.
constexpr int kPorts = 8;
// Choice values of the "Universe" row: one range of numbers per type.
constexpr int kChoiceTypeStep = 65536;

// These names identify the rows in FindDetailRow and SetFromDetailRow. They are kept apart from
// the translated labels, so the lookup works in any display language.
const char* const kModeRow = "Patch Mode";
const char* const kUniverseRow = "Universe";
const char* const kNodeRow = "Node ID";
const char* const kPortRow = "Port";
const char* const kAddressRow = "Address";

// Null while the global universe list does not exist, so a caller that walks the list has to check
// first.
const luObjectWithPropertiesPool* UniverseList()
{
    return g_UniverseList ? &g_UniverseList->GetList() : nullptr;
}

// A plain decimal number: an optional sign, digits and an optional
// fraction, blanks around it; nothing else (no exponent, no hexadecimal).
bool ReadDecimal(const wxString& source, double* value)
{
    wxString text = source;
    text.Trim(true).Trim(false);
    size_t i = 0;
    const size_t length = text.length();
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    double result = 0;
    bool digits = false;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        result = result * 10 + (text[i].GetValue() - '0');
        digits = true;
    }
    if (i < length && text[i] == '.')
    {
        double scale = 0.1;
        for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i)
        {
            // Each further digit weighs a tenth of the one before: ".25" becomes 2 * 0.1 + 5 *
            // 0.01.
            result += (text[i].GetValue() - '0') * scale;
            scale /= 10;
            digits = true;
        }
    }
    // The scan must have met a digit and used up the whole text: "5." and ".5" read, "." and
    // "1.2.3" do not. A run of digits long enough to overflow to infinity is refused too. On
    // failure *value stays as it was.
    if (!digits || i != length || !std::isfinite(result))
        return false;
    *value = negative ? -result : result;
    return true;
}

// An attribute as an integer: the default when it is missing, 0 when it
// is not a number.
int ReadAttribute(const wxXmlNode* element, const char* name, int missing)
{
    wxString text;
    if (!element->GetAttribute(name, &text))
        return missing;
    long value = 0;
    // A present but unreadable attribute gives 0 instead of the default. For an address this ends
    // as no address, because Assign turns 0 into -1.
    return luValueText::ReadsAsInt(text.Strip(wxString::both), &value) ? static_cast<int>(value) : 0;
}

// A parent that already sits in a grid gets its child through the grid, which has to know of the
// new row; a parent outside a grid takes the child directly.
void AppendChildRow(wxPGProperty* parent, wxPGProperty* child)
{
    if (wxPropertyGrid* grid = parent->GetGrid())
        grid->AppendIn(parent, child);
    else
        parent->AppendChild(child);
}

// Tells whether a character can stand in an XML element name, at its start or further on.
bool IsAllowedNameChar(wxUniChar c, bool first)
{
    const wxUint32 code = c.GetValue();
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || code == '_')
        return true;
    // In the ASCII range digits, '-' and '.' are allowed after the first character only. From 0x80
    // up the position makes no difference.
    if (code < 0x80)
        return !first && ((code >= '0' && code <= '9') || code == '-' || code == '.');
    // Letters of the Latin, Greek, Cyrillic and later blocks, and the
    // ideographs; the signs in between are not name characters.
    return (code >= 0xC0 && code <= 0x2FF && code != 0xD7 && code != 0xF7) ||
           (code >= 0x370 && code <= 0x1FFF && code != 0x37E) || (code >= 0x3001 && code <= 0xD7FF) ||
           (code >= 0xF900 && code <= 0xFDCF);
}

// The text of a "Universe" row for a universe: its choice, else its name or
// designation; noneText for no universe.
wxString UniverseRowText(const wxPGProperty* row, int number, int type, const wxString& noneText)
{
    if (number == -1 || type == -1)
        return noneText;
    const wxPGChoices& choices = row->GetChoices();
    // A choice label is the long name that AddRowsToGrid stored, so the row reads like its
    // drop-down entry. A universe added after the rows were built has no choice yet and shows its
    // display name.
    const int index = choices.Index(poPatchProperty::UniverseChoiceValue(number, type));
    if (index != wxNOT_FOUND)
        return choices.GetLabel(static_cast<unsigned>(index));
    return poUniverseRef::GetDisplayName(UniverseList(), type, number);
}

// A node among the choices shows as ID and name, such as "12 Stage", an unlisted one as "12".
// SetFromDetailRow reads the leading number of either, so both forms lead back to the same node.
wxString NodeRowText(const wxPGProperty* row, int node)
{
    if (node == -1)
        return wxString();
    const wxPGChoices& choices = row->GetChoices();
    const int index = choices.Index(node);
    if (index != wxNOT_FOUND)
        return choices.GetLabel(static_cast<unsigned>(index));
    return wxString::Format("%d", node);
}

long RowNumber(const wxPGProperty* row)
{
    return luValueText::VariantToLong(row->GetValue());
}
} // namespace

// ---------------------------------------------------------------------------
// Construction and changes

poPatchProperty::poPatchProperty() : luMultiProperty(nullptr)
{
    // The dynamic class macro needs a constructor without arguments; an item made this way starts
    // without owner and label.
    luProperty::Init(nullptr, wxEmptyString, wxPG_LABEL, 0);
}

// The label starts out as both names: m_PartName gives the element name in the show file,
// m_RowName the name of the grid row. A negative footprint becomes 0.
poPatchProperty::poPatchProperty(luObjectWithProperties* owner, const wxString& label, int footprint,
                                 unsigned flags)
    : luMultiProperty(owner), m_Footprint(footprint < 0 ? 0 : footprint), m_PartName(label), m_RowName(label)
{
    luProperty::Init(owner, label, wxPG_LABEL, flags);
}

poPatchProperty::~poPatchProperty() = default;

// Ties a change to a scope, so that every early return of a setter still ends what was begun.
// Changes nest: SetFromText holds one while the setters it calls open and close their own.
poPatchProperty::Change::Change(poPatchProperty* item) : m_Item(item)
{
    m_Item->Registrar().Begin();
}

poPatchProperty::Change::~Change()
{
    m_Item->EndChange();
}

// Items of one patch share the patch's registrar, so a change over several parts can be held
// together by the patch; an item without a patch uses its own.
poPatchRegistrar& poPatchProperty::Registrar()
{
    return m_Patch ? m_Patch->GetRegistrar() : m_Registrar;
}

// Ends the change on the side where Registrar() began it. m_Patch must therefore not be set or
// cleared while a Change is open, or beginning and end would reach different registrars.
void poPatchProperty::EndChange()
{
    if (m_Patch)
        m_Patch->EndChange();
    else
        m_Registrar.End(m_Owner, {this});
}

// Called before and after a universe changes, so that both the one left and the one entered are
// noted: a move from universe 1 to 2 notes 1, then 2. In the other modes the universe fields are
// leftovers and nothing is noted.
void poPatchProperty::NoteOwnUniverse()
{
    if (m_PatchMode == poPATCH_UNIVERSE)
        Registrar().NoteUniverse(m_UniverseType, m_Universe);
}

// A part without an address counts as well; whoever needs its channels has to check the address
// too.
bool poPatchProperty::IsOnUniverse(int number, int type) const
{
    return m_PatchMode == poPATCH_UNIVERSE && m_Universe == number && m_UniverseType == type;
}

void poPatchProperty::SetPatchMode(int mode)
{
    // A mode outside the known range leaves the current one in place, whereas Assign falls back to
    // unpatched. The other fields are kept either way, so switching back to a mode finds its old
    // values.
    if (mode < poPATCH_UNPATCHED || mode > poPATCH_NODE)
        return;
    Change change(this);
    m_PatchMode = mode;
}

poPatchSnapshot poPatchProperty::TakeSnapshot() const
{
    poPatchSnapshot snapshot;
    snapshot.m_PatchMode = m_PatchMode;
    snapshot.m_Universe = m_Universe;
    snapshot.m_UniverseType = m_UniverseType;
    snapshot.m_NodeId = m_NodeId;
    snapshot.m_Port = m_Port;
    snapshot.m_Address = m_Address;
    snapshot.m_Footprint = m_Footprint;
    snapshot.m_PartName = m_PartName;
    snapshot.m_PartIndex = m_PartIndex;
    return snapshot;
}

void poPatchProperty::Assign(const poPatchSnapshot& snapshot)
{
    Change change(this);
    // Values from a file or another item are held to what an item can be.
    const int mode = snapshot.m_PatchMode >= poPATCH_UNPATCHED && snapshot.m_PatchMode <= poPATCH_NODE
                         ? snapshot.m_PatchMode
                         : poPATCH_UNPATCHED;
    const int type =
        snapshot.m_UniverseType >= poUNIVERSE_TYPE_NONE && snapshot.m_UniverseType <= poUNIVERSE_TYPE_BREVANT
            ? snapshot.m_UniverseType
            : poUNIVERSE_TYPE_NONE;
    const int number = snapshot.m_Universe >= -1 ? snapshot.m_Universe : -1;
    // Addresses such as 0 or 600 become -1. Only the range counts here, not the footprint: an
    // address of 510 is kept for a part of 10 channels.
    const int address = snapshot.m_Address >= 1 && snapshot.m_Address <= kChannels ? snapshot.m_Address : -1;
    // Node and port are left out of this comparison because they say nothing about a universe. The
    // notes stand on both sides of the assignment, since NoteOwnUniverse reads the current fields.
    if (mode != m_PatchMode || number != m_Universe || type != m_UniverseType || address != m_Address)
    {
        NoteOwnUniverse();
        m_PatchMode = mode;
        m_Universe = number;
        m_UniverseType = type;
        m_Address = address;
        NoteOwnUniverse();
    }
    m_NodeId = snapshot.m_NodeId >= -1 ? snapshot.m_NodeId : -1;
    m_Port = snapshot.m_Port >= -1 && snapshot.m_Port < kPorts ? snapshot.m_Port : -1;
    m_Footprint = snapshot.m_Footprint >= 0 ? snapshot.m_Footprint : 0;
    // The snapshot also brings the name, footprint and index of the part it was taken from. A
    // caller that wants the patch alone must first put this item's own three values into the
    // snapshot. m_RowName is not touched.
    m_PartName = snapshot.m_PartName;
    m_PartIndex = snapshot.m_PartIndex >= 0 ? snapshot.m_PartIndex : 0;
}

void poPatchProperty::RestoreSnapshot(const poPatchSnapshot& snapshot)
{
    Assign(snapshot);
}

void poPatchProperty::CopyFrom(const luProperty* other)
{
    const poPatchProperty* item = dynamic_cast<const poPatchProperty*>(other);
    // An object of another type and the item itself are ignored. Otherwise the item takes over the
    // part's name, footprint and index along with the patch.
    if (item && item != this)
        Assign(item->TakeSnapshot());
}

void poPatchProperty::SetVariant(const wxVariant& value, int index)
{
    if (value.IsNull())
        return;
    const long number = luValueText::VariantToLong(value);
    // A long can be wider than an int, so the range is checked before the casts below could cut
    // the value to a different number.
    if (number < INT_MIN || number > INT_MAX)
        return;
    // One field of a snapshot is replaced and the whole goes through Assign, which applies the
    // range rules: index 4 with the value 600 leaves the part without an address. An unknown index
    // changes nothing.
    poPatchSnapshot snapshot = TakeSnapshot();
    switch (index)
    {
    case 0:
        snapshot.m_PatchMode = static_cast<int>(number);
        break;
    case 1:
        snapshot.m_Universe = static_cast<int>(number);
        break;
    case 2:
        snapshot.m_NodeId = static_cast<int>(number);
        break;
    case 3:
        snapshot.m_Port = static_cast<int>(number);
        break;
    case 4:
        snapshot.m_Address = static_cast<int>(number);
        break;
    case 5:
        snapshot.m_UniverseType = static_cast<int>(number);
        break;
    default:
        return;
    }
    Assign(snapshot);
}

// ---------------------------------------------------------------------------
// Patch texts

bool poPatchProperty::SetFromText(const wxString& text, const poMultiPatchProperty* reference,
                                  wxPGProperty* row)
{
    Change change(this);
    const poPatchSnapshot before = TakeSnapshot();
    m_Refusal.clear();
    // The number of items decides the meaning: "2" asks for the next free address on a universe,
    // "2.17" names the address, "12.C.17" a node, port and address. An alignment as in "2.17/20"
    // stays inside the address item.
    const bool ok = SetFromItems(SplitString(text, '.'), reference);
    if (!ok)
    {
        // A text that moved the part to a new universe and then failed on
        // its address must not leave it there: the registrations follow the
        // part as it is at the end of the change.
        Assign(before);
        return false;
    }
    if (row)
        UpdateRows(row);
    return true;
}

wxString poPatchProperty::RefusalMessage(const wxString& text, const wxString& reason)
{
    return wxString::Format(_("The patch \"%s\" was not applied:"), text) + "\n" + reason;
}

// Returns false so that a setter can store its reason and fail in one statement. The reason stays
// in m_Refusal until the next SetFromText clears it.
bool poPatchProperty::Refuse(const wxString& reason)
{
    m_Refusal = reason;
    return false;
}

bool poPatchProperty::RefuseAddress(double address)
{
    // Runs after FitsAddress has failed, so an address inside 1 to 512 can only have failed on the
    // footprint: 10 channels at address 510 would end at 519.
    if (address >= 1 && address <= kChannels)
        return Refuse(wxString::Format(_("A part of %d channels does not fit into the universe at address %d."),
                                       m_Footprint, static_cast<int>(address)));
    return Refuse(wxString::Format(_("The address %s is outside 1 to 512."), wxString::FromCDouble(address)));
}

bool poPatchProperty::SetFromItems(const wxArrayString& items, const poMultiPatchProperty* reference)
{
    switch (items.GetCount())
    {
    case 0:
        // Without items there is nothing to apply; the patch stays and the text counts as
        // accepted.
        return true;
    case 1:
        if (items[0] == "-")
        {
            // Only the mode changes. Universe, node and address keep their values and come back
            // into use when the mode is set again.
            SetPatchMode(poPATCH_UNPATCHED);
            return true;
        }
        return SetNextFreeAddress(items[0], reference);
    case 2:
        // The mode goes first because NoteOwnUniverse notes nothing in another mode; a universe
        // set before it would go unnoted.
        SetPatchMode(poPATCH_UNIVERSE);
        // A universe that does not read is not half applied by taking the
        // address alone.
        if (!SetUniverseFromText(items[0]))
            return Refuse(wxString::Format(_("\"%s\" names no universe."), items[0]));
        return SetAddressFromText(items[1], reference);
    case 3:
        return SetNodeFromItems(items[0], items[1], items[2], reference);
    default:
        return Refuse(_("A patch has at most three items separated by \".\": universe.address or "
                        "node.port.address."));
    }
}

// Patches the part to the first free place. Without a reference the text names the universe; with
// one, the part follows the same part of the reference fixture, and moves on to the next universe
// when it does not fit behind it.
bool poPatchProperty::SetNextFreeAddress(const wxString& item, const poMultiPatchProperty* reference)
{
    SetPatchMode(poPATCH_UNIVERSE);
    const wxString noUniverse = _("The fixture before is not patched to a universe with this part.");
    if (!reference)
    {
        if (!SetUniverseFromText(item))
            return Refuse(wxString::Format(_("\"%s\" names no universe."), item));
    }
    else
    {
        const poUniverse* universe = reference->GetPartUniverse(m_PartIndex);
        if (!universe)
            return Refuse(noUniverse);
        SetUniverse(static_cast<int>(universe->GetUniverseId()), universe->GetUniverseType());
    }
    // No address while the free one is looked for.
    if (m_Address != -1)
    {
        NoteOwnUniverse();
        m_Address = -1;
    }
    // Address 1 stands when the universe has no registrable number or cannot be found or created.
    int next = 1;
    if (poPatchRegistrar::IsRegistrable(m_UniverseType, m_Universe))
    {
        if (poUniverse* universe = FindOrCreateUniverse(m_Universe, m_UniverseType))
            next = universe->GetNextFreeAddress(m_Owner);
    }
    // With a reference that has an address, SetAddressFromText replaces the free address by the
    // place right behind the reference part. If that part starts at 500 and takes 10 channels,
    // this one gets 510; should 10 channels have to fit there, it is refused and the next universe
    // is tried.
    if (SetAddressFromText(wxString::Format("%d", next), reference))
        return true;
    if (!reference)
        return Refuse(wxString::Format(_("The universe \"%s\" has no room left for this part."), item));
    // The universe is full: the run goes on at the start of the next
    // universe of the same type.
    const poUniverse* universe = reference->GetPartUniverse(m_PartIndex);
    if (!universe)
        return Refuse(noUniverse);
    const int number = static_cast<int>(universe->GetUniverseId()) + 1;
    if (!poPatchRegistrar::IsRegistrable(universe->GetUniverseType(), number))
        return Refuse(_("The last universe of its type has no room left for this part."));
    SetUniverse(number, universe->GetUniverseType());
    // No reference is handed on here. With one, the 1 would be replaced by the address behind the
    // reference part, which lies in the universe just left.
    return SetAddressFromText("1", nullptr);
}

bool poPatchProperty::SetNodeFromItems(const wxString& node, const wxString& port, const wxString& address,
                                       const poMultiPatchProperty* reference)
{
    SetPatchMode(poPATCH_NODE);
    double value = 0;
    // The upper limit is checked on the double, because converting a value beyond the range of int
    // is undefined.
    if (!ReadDecimal(node, &value) || value < 0 || value > INT_MAX)
        return Refuse(wxString::Format(_("\"%s\" is not a node ID."), node));
    // The node is stored before port and address are checked. When one of those is refused,
    // SetFromText puts the old node back from its snapshot.
    m_NodeId = static_cast<int>(value);

    // The letter is read in either case from the first character. "C", "c" and "3" all give port
    // 2, "-" and "0" give -1. An empty item stands as a blank, which is no letter, and then fails
    // as a number.
    const wxUniChar first = port.empty() ? wxUniChar(' ') : port[0];
    if (first >= 'A' && first <= 'H')
        m_Port = first.GetValue() - 'A';
    else if (first >= 'a' && first <= 'h')
        m_Port = first.GetValue() - 'a';
    else if (port == "-")
        m_Port = -1;
    else
    {
        // Ports count from 1 (A) to 8 (H); 0 is no port.
        if (!ReadDecimal(port, &value) || value != std::floor(value) || value < 0 || value > kPorts)
            return Refuse(wxString::Format(_("\"%s\" is not a port: A to H or 1 to 8."), port));
        m_Port = static_cast<int>(value) - 1;
    }
    return SetAddressFromText(address, reference);
}

// Takes a double so that an address can be judged before it is converted to int. With
// g_OnlyAllowValidPatch the last channel counts as well: 10 channels fit at 503, ending at 512,
// but not at 504. Without it the start address alone decides.
bool poPatchProperty::FitsAddress(double address) const
{
    if (address < 1 || address > kChannels)
        return false;
    return !g_OnlyAllowValidPatch || address + m_Footprint - 1 <= kChannels;
}

// Reads "address" or "address/alignment". Without a reference part the typed address is taken, and
// an alignment only has to be a number. With one, the typed address is checked but then replaced:
// if the reference part is at 101 with 16 channels, "1" gives 117 and "1/20" gives 121.
bool poPatchProperty::SetAddressFromText(const wxString& text, const poMultiPatchProperty* reference)
{
    Change change(this);
    const int slash = text.Find('/');
    double value = 0;
    if (!ReadDecimal(slash == wxNOT_FOUND ? text : text.Left(slash), &value))
        return Refuse(wxString::Format(_("\"%s\" is not an address."), text));
    if (!FitsAddress(value))
        return RefuseAddress(value);

    // A refusal above leaves the old address in place; one from here on clears it to -1. A caller
    // that wants the old address back has to restore it, as SetFromText does.
    const int before = m_Address;
    // The universe hears of an address that went, though the text failed.
    auto fail = [this, before](const wxString& reason)
    {
        m_Address = -1;
        if (before != -1)
            NoteOwnUniverse();
        return Refuse(reason);
    };
    const wxString unaddressed = _("The fixture before has no address for this part.");
    // The same part of the reference fixture: -2 when it has no such part,
    // which leaves the typed address.
    const int previous = reference ? reference->GetPartAddress(m_PartIndex) : -2;
    double address = std::trunc(value);
    if (slash == wxNOT_FOUND)
    {
        if (previous == -1)
            return fail(unaddressed);
        if (previous != -2)
            address = previous + reference->GetPartFootprint(m_PartIndex);
    }
    else
    {
        double alignment = 0;
        if (!ReadDecimal(text.Mid(slash + 1), &alignment))
            return fail(wxString::Format(_("\"%s\" is not an alignment."), text.Mid(slash + 1)));
        if (previous == -1)
            return fail(unaddressed);
        if (previous != -2)
            address = std::trunc(previous + alignment);
    }
    // The address computed from the reference needs its own check: a typed 1 passes above, yet 505
    // + 16 = 521 lies outside the universe.
    if (!FitsAddress(address))
    {
        // Called for the reason it writes into m_Refusal; fail then clears the address and returns
        // false.
        RefuseAddress(address);
        return fail(m_Refusal);
    }
    m_Address = static_cast<int>(address);
    // The universe is the same before and after, so one note is enough.
    NoteOwnUniverse();
    return true;
}

// The address is kept, so a part at 17 is at 17 of the new universe until an address is set.
// Setting the same universe again notes nothing.
void poPatchProperty::SetUniverse(int number, int type)
{
    Change change(this);
    if (number == m_Universe && type == m_UniverseType)
        return;
    NoteOwnUniverse();
    m_Universe = number;
    m_UniverseType = type;
    NoteOwnUniverse();
}

bool poPatchProperty::SetUniverseFromText(const wxString& text)
{
    poUniverseType type = poUNIVERSE_TYPE_NONE;
    int number = -1;
    if (!poUniverseRef::Parse(text, &type, &number))
        return false;
    // A number its type cannot carry names no universe.
    if (!(number == -1 && type == poUNIVERSE_TYPE_NONE) && !poPatchRegistrar::IsRegistrable(type, number))
        return false;
    // What arrives here is a registrable universe or the pair of -1 and no type, which takes the
    // part off its universe without changing its mode. A refused text has left the item as it was.
    SetUniverse(number, type);
    return true;
}

// ---------------------------------------------------------------------------
// Texts and order

wxString poPatchProperty::GetAddressText() const
{
    return m_Address == -1 ? wxString("-") : wxString::Format("%d", m_Address);
}

// The long, translated text for the part row. Node 12, port 2, address 17 reads "Node Id 12 Port
// C.17" here and "12.C.17" in GetDisplayString, a form that SetFromText reads back.
wxString poPatchProperty::GetValueAsString() const
{
    switch (m_PatchMode)
    {
    case poPATCH_UNPATCHED:
        return _("Unpatched");
    case poPATCH_UNIVERSE:
        return GetDisplayString();
    case poPATCH_NODE:
    {
        wxString text = m_NodeId == -1 ? _("Node Id - ") : wxString::Format(_("Node Id %d "), m_NodeId);
        text += m_Port >= 0 && m_Port < kPorts ? wxString::Format(_("Port %c."), char('A' + m_Port))
                                               : wxString(_("Port -."));
        return text + GetAddressText();
    }
    default:
        return wxString();
    }
}

wxString poPatchProperty::GetDisplayString() const
{
    switch (m_PatchMode)
    {
    case poPATCH_UNPATCHED:
        return "-";
    case poPATCH_UNIVERSE:
    {
        const wxString universe =
            m_Universe == -1 || m_UniverseType == -1
                ? wxString("-")
                : poUniverseRef::GetDisplayName(UniverseList(), m_UniverseType, m_Universe);
        return universe + "." + GetAddressText();
    }
    case poPATCH_NODE:
    {
        wxString text = m_NodeId == -1 ? wxString("-.") : wxString::Format("%d.", m_NodeId);
        text += m_Port >= 0 && m_Port < kPorts ? wxString::Format("%c.", char('A' + m_Port)) : wxString("-.");
        return text + GetAddressText();
    }
    default:
        return wxString();
    }
}

namespace
{
// The higher value first; -1 (not set) before every set value.
int CompareDescending(int a, int b)
{
    if (a == b)
        return 0;
    if (a == -1)
        return -1;
    if (b == -1)
        return 1;
    return a > b ? -1 : 1;
}

// Unpatched parts first, then node patches, then universe patches.
int ModeRank(int mode)
{
    switch (mode)
    {
    case poPATCH_UNPATCHED:
        return 0;
    case poPATCH_NODE:
        return 1;
    case poPATCH_UNIVERSE:
        return 2;
    default:
        return 3;
    }
}
} // namespace

int poPatchProperty::Compare(const luProperty* other) const
{
    const poPatchProperty* item = dynamic_cast<const poPatchProperty*>(other);
    if (!item)
        return 0;
    // The rank of the mode decides first. Within one mode the fields count from the widest to the
    // narrowest, higher values first: of two parts on universes of one type, universe 2 address 1
    // comes before universe 1 address 500. Unpatched parts are equal, and so is an item of another
    // type.
    const int rank = ModeRank(m_PatchMode);
    const int otherRank = ModeRank(item->m_PatchMode);
    if (rank != otherRank)
        return rank < otherRank ? -1 : 1;
    int first = 0;
    int second = 0;
    int third = 0;
    if (m_PatchMode == poPATCH_NODE)
    {
        first = CompareDescending(m_NodeId, item->m_NodeId);
        second = CompareDescending(m_Port, item->m_Port);
    }
    else if (m_PatchMode == poPATCH_UNIVERSE)
    {
        // Without a universe the type names nothing (the file does not
        // keep it), so two parts that lack one differ by address alone.
        if (m_Universe != -1 || item->m_Universe != -1)
            first = CompareDescending(m_UniverseType, item->m_UniverseType);
        second = CompareDescending(m_Universe, item->m_Universe);
    }
    else
        return 0;
    third = CompareDescending(m_Address, item->m_Address);
    return first != 0 ? first : second != 0 ? second : third;
}

// ---------------------------------------------------------------------------
// Show file

wxString poPatchProperty::GetElementName() const
{
    wxString name;
    // Applied to what GetXmlName returns. A first character that may stand further on is kept
    // behind the '_'; one that may stand nowhere is replaced by it, so "5" and "+5" both become
    // "_5". Later characters that are not allowed are replaced one for one.
    for (wxUniChar c : GetXmlName(m_PartName))
    {
        // A name starts with a letter or '_': "1" is written "_1".
        if (name.empty() && !IsAllowedNameChar(c, true))
        {
            name += '_';
            if (IsAllowedNameChar(c, false))
                name += c;
            continue;
        }
        name += IsAllowedNameChar(c, false) ? c : wxUniChar('_');
    }
    return name.empty() ? wxString("_") : name;
}

void poPatchProperty::SaveToXml(wxXmlNode* parent)
{
    if (!parent)
        return;
    // The element belongs to the parent's tree once it is inserted at the end, and is freed with
    // it.
    wxXmlNode* element = new wxXmlNode(wxXML_ELEMENT_NODE, GetElementName());
    auto add = [element](const char* name, int value)
    { element->AddAttribute(name, wxString::Format("%d", value)); };
    // Only the fields of the current mode are written, and of those only the ones that are set.
    // Values kept from another mode do not survive saving, and a missing attribute reads back as
    // not set.
    add("Patch_Mode", m_PatchMode);
    if (m_PatchMode == poPATCH_UNIVERSE)
    {
        if (m_Universe != -1)
        {
            add("Universe", m_Universe);
            add("Universe_Type", m_UniverseType);
        }
        if (m_Address != -1)
            add("Address", m_Address);
    }
    else if (m_PatchMode == poPATCH_NODE)
    {
        if (m_NodeId != -1)
            add("Node_ID", m_NodeId);
        if (m_Port != -1)
            add("Port", m_Port);
        if (m_Address != -1)
            add("Address", m_Address);
    }
    // The parts stand in the file in reverse order: each goes first.
    if (parent->GetChildren())
        parent->InsertChild(element, parent->GetChildren());
    else
        parent->AddChild(element);
}

bool poPatchProperty::LoadXmlAttribute(wxXmlNode* element)
{
    if (!element)
        return false;
    // Starts from the item's own snapshot because ReadFields fills just the patch fields; name,
    // footprint and index thus stay those of this part.
    poPatchSnapshot snapshot = TakeSnapshot();
    ReadFields(element, &snapshot);
    Assign(snapshot);
    return true;
}

void poPatchProperty::ReadFields(const wxXmlNode* element, poPatchSnapshot* fields)
{
    if (!element || !fields)
        return;
    fields->m_PatchMode = ReadAttribute(element, "Patch_Mode", poPATCH_UNPATCHED);
    fields->m_Universe = ReadAttribute(element, "Universe", -1);
    // The type is written together with a universe number only, so a part saved without a universe
    // comes back with this type whatever it had before. Compare leaves the type out for two such
    // parts.
    fields->m_UniverseType = ReadAttribute(element, "Universe_Type", poUNIVERSE_TYPE_SACN);
    fields->m_NodeId = ReadAttribute(element, "Node_ID", -1);
    fields->m_Port = ReadAttribute(element, "Port", -1);
    // An address outside 1..512 (0 among them) leaves the part without one
    // (Assign holds the fields to what a part can be).
    fields->m_Address = ReadAttribute(element, "Address", -1);
}

// ---------------------------------------------------------------------------
// Grid rows

int poPatchProperty::UniverseChoiceValue(int number, int type)
{
    // Numbers stay below the step, so the ranges of two types cannot overlap: type value 1 with
    // number 3 gives 2 * 65536 + 3 = 131075. Whatever does not fit gives -1, the value of the "-
    // None" choice, and AddRowsToGrid leaves such universes out of its list.
    if (type < poUNIVERSE_TYPE_SACN || type > poUNIVERSE_TYPE_BREVANT || number < 0 ||
        number >= kChoiceTypeStep)
        return -1;
    return (type + 1) * kChoiceTypeStep + number;
}

// An item has no row of its own at the top level; AddRowsToGrid puts its rows below the row of the
// patch.
wxPGProperty* poPatchProperty::AddPropertyToPropertyGrid(luPropertyGrid*)
{
    return nullptr;
}

// Compares base names, which lack the names of the parent rows, so the equally named rows of other
// parts do not interfere. A null part row gives null, which the callers that update rows rely on.
wxPGProperty* poPatchProperty::FindDetailRow(wxPGProperty* partRow, const wxString& name)
{
    for (unsigned i = 0; partRow && i < partRow->GetChildCount(); ++i)
    {
        if (partRow->Item(i)->GetBaseName() == name)
            return partRow->Item(i);
    }
    return nullptr;
}

void poPatchProperty::AddRowsToGrid(wxPGProperty* patchRow)
{
    if (!patchRow)
        return;
    // The full names of the rows become patch.part and patch.part.detail. SetValueFromGrid takes
    // them apart again to find out what was edited.
    wxPGProperty* partRow = new wxStringProperty(m_RowName, m_RowName, wxEmptyString);
    partRow->SetHelpString(
        _("Type Universe.Address/Align to patch to a universe with a custom align\nType Node "
          "Id.Port.Address to patch the fixture to a port with the default align"));
    AppendChildRow(patchRow, partRow);

    wxPGChoices modes;
    modes.Add(_("Unpatched"), poPATCH_UNPATCHED);
    modes.Add(_("Patch to Universe"), poPATCH_UNIVERSE);
    modes.Add(_("Patch to Node"), poPATCH_NODE);
    wxPGProperty* mode = new wxEnumProperty(
        _("Patch Mode"), kModeRow, modes,
        m_PatchMode >= poPATCH_UNPATCHED && m_PatchMode <= poPATCH_NODE ? m_PatchMode : poPATCH_UNPATCHED);
    mode->SetHelpString(_("Unpatch, Patch to Universe or Patch to Node Port"));
    AppendChildRow(partRow, mode);

    wxPGChoices universes;
    universes.Add(_("- None"), -1);
    if (const luObjectWithPropertiesPool* list = UniverseList())
    {
        for (luObjectWithProperties* object : *list)
        {
            const poUniverse* universe = dynamic_cast<const poUniverse*>(object);
            if (!universe)
                continue;
            const int number = static_cast<int>(universe->GetUniverseId());
            const int value = UniverseChoiceValue(number, universe->GetUniverseType());
            if (value != -1)
                universes.Add(poUniverseRef::GetLongName(list, universe->GetUniverseType(), number), value);
        }
    }
    // An editable choice holds text, so a universe can be typed as well as picked. Its value is
    // therefore set as a string, while the mode and port rows hold numbers.
    wxPGProperty* universe = new wxEditEnumProperty(_("Universe"), kUniverseRow, universes, wxEmptyString);
    universe->SetHelpString(_(
        "Select the Universe\nType a 's' before the universe to indicate it is a sACN universe\nType an 'a' "
        "before the universe to indicate it is an Art-Net universe\nType an 'n' before the universe to "
        "indicate it is a Brevant universe"));
    AppendChildRow(partRow, universe);

    wxPGChoices nodes;
    if (g_NetworkItemList)
    {
        for (luObjectWithProperties* object : g_NetworkItemList->GetList())
        {
            // Choice values are ints, so a node with an ID above INT_MAX is left out, as are items
            // that do not speak the node protocol.
            const poNetworkItem* item = dynamic_cast<const poNetworkItem*>(object);
            if (item && item->SpeaksNodeProtocol() && item->GetId() <= static_cast<uint32_t>(INT_MAX))
                nodes.Add(wxString::Format("%u ", item->GetId()) + item->GetName(),
                          static_cast<int>(item->GetId()));
        }
    }
    wxPGProperty* node = new wxEditEnumProperty(_("Node ID"), kNodeRow, nodes, wxEmptyString);
    node->SetHelpString(_("Select the Node"));
    AppendChildRow(partRow, node);

    wxPGChoices ports;
    ports.Add(wxEmptyString, -1);
    for (int port = 0; port < kPorts; ++port)
        ports.Add(wxString(wxUniChar('A' + port)), port);
    // The choice values are the stored port numbers, with -1 for the empty label, so the row's
    // number can be taken over without conversion.
    wxPGProperty* portRow =
        new wxEnumProperty(_("Port"), kPortRow, ports, m_Port >= 0 && m_Port < kPorts ? m_Port : -1);
    portRow->SetHelpString(_("Select the Port"));
    AppendChildRow(partRow, portRow);

    wxPGProperty* address = new wxStringProperty(_("Address"), kAddressRow, wxEmptyString);
    address->SetHelpString(_("Type Address/Align to patch the fixtures with a custom align\n"));
    AppendChildRow(partRow, address);

    // All four start hidden; UpdateRows at the end shows those that the mode uses.
    for (wxPGProperty* row : {universe, node, portRow, address})
        row->Hide(true);
    UpdateAddressRow(partRow);
    // UpdateRows fills the universe row in universe mode only, so the row gets its first text here
    // for the other modes.
    UpdateUniverseRow(universe);
    UpdateNodeRow(node);
    UpdateRows(partRow);
}

void poPatchProperty::ShowDetailRows(wxPGProperty* partRow) const
{
    const bool universe = m_PatchMode == poPATCH_UNIVERSE;
    const bool node = m_PatchMode == poPATCH_NODE;
    const struct
    {
        const char* m_Name;
        bool m_Shown;
    } rows[] = {
        {kUniverseRow, universe}, {kNodeRow, node}, {kPortRow, node}, {kAddressRow, universe || node}};
    for (const auto& entry : rows)
    {
        wxPGProperty* row = FindDetailRow(partRow, entry.m_Name);
        // Hidden but wanted, or visible but not wanted: Hide is called in these two cases and rows
        // already in the right state are left alone.
        if (row && (row->HasFlag(wxPG_PROP_HIDDEN) != 0) == entry.m_Shown)
            row->Hide(!entry.m_Shown);
    }
}

void poPatchProperty::UpdateRows(wxPGProperty* partRow)
{
    if (!partRow)
        return;
    ShowDetailRows(partRow);
    // In the other modes the row is hidden and keeps the text it had.
    if (m_PatchMode == poPATCH_UNIVERSE)
        SetUniverseRow(FindDetailRow(partRow, kUniverseRow), m_Universe, m_UniverseType);
    UpdateNodeRow(FindDetailRow(partRow, kNodeRow));
    if (wxPGProperty* port = FindDetailRow(partRow, kPortRow))
        port->SetValue(wxVariant(long{m_Port}));
    UpdateAddressRow(partRow);
    partRow->SetValue(wxVariant(GetValueAsString()));
    if (wxPGProperty* mode = FindDetailRow(partRow, kModeRow))
        mode->SetValue(wxVariant(long{m_PatchMode}));
}

// Shows "- None" for a part without a universe, where UpdateUniverseRow leaves the row empty.
// UpdateGridProperty accepts both texts as no universe.
void poPatchProperty::SetUniverseRow(wxPGProperty* row, int number, int type)
{
    if (row)
        row->SetValue(wxVariant(UniverseRowText(row, number, type, _("- None"))));
}

void poPatchProperty::UpdateUniverseRow(wxPGProperty* row) const
{
    if (row)
        row->SetValue(wxVariant(UniverseRowText(row, m_Universe, m_UniverseType, wxEmptyString)));
}

void poPatchProperty::UpdateNodeRow(wxPGProperty* row) const
{
    if (row)
        row->SetValue(wxVariant(NodeRowText(row, m_NodeId)));
}

void poPatchProperty::UpdateAddressRow(wxPGProperty* partRow) const
{
    if (wxPGProperty* row = FindDetailRow(partRow, kAddressRow))
        row->SetValue(wxVariant(m_Address == -1 ? wxString() : wxString::Format("%d", m_Address)));
}

bool poPatchProperty::SetValueFromGrid(wxPGProperty* row, luProperty* reference)
{
    if (!row)
        return false;
    // A reference that is null or not a patch counts as none, and typed addresses are then taken
    // as they stand.
    const poMultiPatchProperty* patch = dynamic_cast<const poMultiPatchProperty*>(reference);
    // Two names mean the part row, three a detail row. The second must be this item's row name,
    // otherwise the row belongs to another part.
    const wxArrayString parts = SplitString(row->GetName(), '.');
    if (parts.GetCount() < 2 || parts.GetCount() > 3 || parts[1] != m_RowName)
        return false;
    Change change(this);
    if (parts.GetCount() == 3)
        return SetFromDetailRow(parts[2], row, patch);

    // A text typed into the part row returns false whether it was applied or refused; a detail row
    // passes on its own result.
    const wxString typed = row->GetValueAsString();
    // The row is not handed over, because UpdateRows writes the item's own text into it. The typed
    // text is put back after that update.
    if (SetFromText(typed, patch, nullptr))
    {
        UpdateRows(row);
        // The part row keeps what the user typed.
        row->SetValue(wxVariant(typed));
        return false;
    }
    // The rows show the patch the part kept.
    UpdateRows(row);
    luPrompt::Get().ShowMessage(nullptr, RefusalMessage(typed, m_Refusal), _("Patch"), wxOK | wxICON_WARNING);
    return false;
}

bool poPatchProperty::SetFromDetailRow(const wxString& detail, wxPGProperty* row,
                                       const poMultiPatchProperty* reference)
{
    wxPGProperty* partRow = row->GetParent();
    bool result = true;
    if (detail == kModeRow)
    {
        SetPatchMode(static_cast<int>(RowNumber(row)));
        ShowDetailRows(partRow);
    }
    else if (detail == kUniverseRow)
    {
        // The result is not needed: a text that names no universe leaves the old one, and the next
        // line writes the universe the part really has into the row.
        SetUniverseFromText(row->GetValueAsString());
        SetUniverseRow(row, m_Universe, m_UniverseType);
    }
    else if (detail == kNodeRow)
    {
        // A chosen label starts with the node ID; an empty row is no node.
        wxString text = row->GetValueAsString();
        text.Trim(true).Trim(false);
        // An empty text clears the node, a leading number is taken, and anything else puts the
        // current node back into the row. Asking for a digit first keeps "-1" from being read as a
        // node.
        if (text.empty())
            m_NodeId = -1;
        else if (text[0] >= '0' && text[0] <= '9' && luValueText::ReadLeadingInt(text) >= 0)
            m_NodeId = static_cast<int>(luValueText::ReadLeadingInt(text));
        else
            UpdateNodeRow(row);
    }
    else if (detail == kPortRow)
    {
        const long port = RowNumber(row);
        if (port >= -1 && port < kPorts)
            m_Port = static_cast<int>(port);
    }
    else if (detail == kAddressRow)
    {
        // The same rules as in a patch text apply, including reference and alignment. Once
        // accepted, the row shows the address that came out: "1/20" behind a part at 101 turns
        // into 121.
        result = SetAddressFromText(row->GetValueAsString(), reference);
        if (result)
            UpdateAddressRow(partRow);
    }
    else
        return false;
    if (partRow)
        partRow->SetValue(wxVariant(GetValueAsString()));
    return result;
}

// Compares the rows, which may show another fixture, with this item and sets those that differ to
// unspecified. Called for one item after another, it leaves values in the rows on which all of
// them agree.
void poPatchProperty::UpdateGridProperty(wxPGProperty* partRow)
{
    wxPGProperty* mode = FindDetailRow(partRow, kModeRow);
    // An unspecified mode means that an earlier item already differed; the detail rows are hidden
    // by then and there is nothing left to compare.
    if (!mode || mode->IsValueUnspecified())
        return;
    // Items of different modes have no detail rows in common, so these are hidden and both the
    // mode and the part row lose their value.
    if (RowNumber(mode) != m_PatchMode)
    {
        for (const char* name : {kUniverseRow, kNodeRow, kPortRow, kAddressRow})
        {
            if (wxPGProperty* row = FindDetailRow(partRow, name))
                row->Hide(true);
        }
        mode->SetValueToUnspecified();
        partRow->SetValueToUnspecified();
        return;
    }
    bool differs = false;
    auto compare = [&differs](wxPGProperty* row, bool same)
    {
        // Hidden rows are passed over because they hold leftovers of other modes, which must not
        // count as a difference. A row already unspecified stays so.
        if (!row || row->HasFlag(wxPG_PROP_HIDDEN) || row->IsValueUnspecified() || same)
            return;
        row->SetValueToUnspecified();
        differs = true;
    };
    if (wxPGProperty* row = FindDetailRow(partRow, kUniverseRow))
    {
        const wxString text = row->GetValueAsString();
        const bool same = m_Universe == -1 || m_UniverseType == -1
                              ? text.empty() || text == _("- None")
                              : text == UniverseRowText(row, m_Universe, m_UniverseType, wxEmptyString);
        compare(row, same);
    }
    // Both sides are built by NodeRowText with the choices of the same row, so equal nodes give
    // equal texts, listed or not.
    if (wxPGProperty* row = FindDetailRow(partRow, kNodeRow))
        compare(row, row->GetValueAsString() == NodeRowText(row, m_NodeId));
    if (wxPGProperty* row = FindDetailRow(partRow, kPortRow))
        compare(row, RowNumber(row) == m_Port);
    if (wxPGProperty* row = FindDetailRow(partRow, kAddressRow))
        compare(row, row->GetValueAsString() ==
                         (m_Address == -1 ? wxString() : wxString::Format("%d", m_Address)));
    // The part row sums up the details, so a single differing one is enough to leave it without a
    // common value.
    if (differs)
        partRow->SetValueToUnspecified();
}
