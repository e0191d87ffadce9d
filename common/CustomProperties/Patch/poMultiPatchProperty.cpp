/*
 * Holds a fixture's patch as a list of part items, each with its own universe, address and
 * footprint, and moves it between typed text, grid rows, undo copies, the show file and the
 * universes. Init or CopyFrom builds the items; until then there is one nameless part entry and no
 * item behind it. Changes to the items run between BeginChange and EndChange, and these pairs
 * nest: a grid edit opens one, SetPatchFromText another and a rollback in RestoreParts a third.
 * Grid rows find their part by the unique row names from BuildChildNames or by child position, so
 * items, names and rows must keep the same order.
 */
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"
#include "common/CustomProperties/Patch/poPatchOwner.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poSingleTypeList.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"

#include <wx/intl.h>
#include <wx/propgrid/props.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <map>

// Run-time creation by class name goes through the default constructor, so that one must leave a
// usable object without an owner.
wxIMPLEMENT_DYNAMIC_CLASS(poMultiPatchProperty, luObject);

namespace
{
// The names of a part's detail rows, also the child names of the patch.
const char* const kDetailNames[] = {"Patch Mode", "Universe", "Node ID", "Port", "Address", "Universe Type"};

// Number and type must both match, as universes of different types may share a number. A null
// universe matches no part.
bool IsOn(const poPatchProperty* item, const poUniverse* universe)
{
    return universe &&
           item->IsOnUniverse(static_cast<int>(universe->GetUniverseId()), universe->GetUniverseType());
}
} // namespace

poMultiPatchProperty::poMultiPatchProperty() : luMultiProperty(nullptr)
{
    luProperty::Init(nullptr, _("Patch"), wxPG_LABEL, 0);
    // Names and footprints start with one entry each while m_Items stays empty: an unbound patch
    // answers footprint 0 for part 0, but GetPartItem(0) is null.
    m_PartNames.Add(wxEmptyString);
    m_PartFootprints.push_back(0);
}

poMultiPatchProperty::~poMultiPatchProperty()
{
    DeleteItems();
    // The universes must not keep a fixture that is going away.
    poPatchRegistrar::Unregister(m_Owner);
}

// The patch owns its items. Names, footprints and registrations are left alone, so a caller has to
// follow up with EndChange or Unregister, or the universes would still know the old parts.
void poMultiPatchProperty::DeleteItems()
{
    for (poPatchProperty* item : m_Items)
        delete item;
    m_Items.clear();
}

// Closes a BeginChange and hands the registrar the items as they stand now. Each path that opened
// a change must get here, which is why the early returns in this class come before BeginChange.
void poMultiPatchProperty::EndChange()
{
    m_Registrar.End(m_Owner, m_Items);
}

void poMultiPatchProperty::BuildChildNames()
{
    // Row names are unique: a repeated part name is numbered from its
    // second occurrence on, and a '.' (the row-name separator) becomes '_'.
    wxArrayString rows;
    for (size_t i = 0; i < m_PartNames.GetCount(); ++i)
    {
        wxString base = m_PartNames[i];
        base.Replace(".", "_");
        base.Trim(true).Trim(false);
        wxString row = base;
        // Each candidate is checked against the rows already taken, not just counted. Parts
        // "Head", "Head 2", "Head" give "Head", "Head 2" and, as both are taken, "Head 3".
        for (int occurrence = 2; rows.Index(row) != wxNOT_FOUND; ++occurrence)
            row = wxString::Format("%s %d", base, occurrence);
        rows.Add(row);
    }
    m_ChildNames.Clear();
    for (size_t i = 0; i < rows.GetCount(); ++i)
    {
        // Each part adds seven names: its row and the six details below it, as in "Head.Universe".
        // The dot is the separator, so the row name itself must hold none.
        m_ChildNames.Add(rows[i]);
        for (const char* detail : kDetailNames)
            m_ChildNames.Add(rows[i] + "." + detail);
        if (i < m_Items.size())
            m_Items[i]->SetRowName(rows[i]);
    }
}

// Binds the patch to an owner and builds fresh items from the names and footprints. The earlier
// items and their addresses are dropped, so a caller that wants to keep them takes a copy first.
void poMultiPatchProperty::Init(luObjectWithProperties* owner, const wxArrayString& names,
                                const std::vector<int>& footprints, unsigned flags)
{
    BeginChange();
    DeleteItems();
    m_PartFootprints = footprints;
    m_PartNames = names;
    if (m_PartNames.GetCount() == 1)
        m_PartNames[0] = "All";
    // A patch already added to its fixture keeps the key it got there.
    const wxString category = m_Category;
    luProperty::Init(owner, _("Patch"), wxPG_LABEL, flags);
    if (!category.empty())
        SetName(category + m_Label);
    // A part without a given footprint counts as 1: three names with the footprints {16} become
    // 16, 1, 1. The loop below relies on an entry for each name.
    while (m_PartFootprints.size() < m_PartNames.GetCount())
        m_PartFootprints.push_back(1);
    for (size_t i = 0; i < m_PartNames.GetCount(); ++i)
    {
        poPatchProperty* item = new poPatchProperty(owner, m_PartNames[i], m_PartFootprints[i], 0);
        item->SetPartIndex(static_cast<int>(i));
        item->SetPatch(this);
        m_Items.push_back(item);
    }
    // Has to follow the loop, since it also gives the new items their row names.
    BuildChildNames();
    // The parts of the old binding are gone, and their registrations.
    EndChange();
}

// Takes over the other patch's parts but keeps this patch's owner, for which the new items are
// made. Another kind of property, or the patch itself, changes nothing; without the self check
// DeleteItems would destroy the source.
void poMultiPatchProperty::CopyFrom(const luProperty* other)
{
    const poMultiPatchProperty* patch = dynamic_cast<const poMultiPatchProperty*>(other);
    if (!patch || patch == this)
        return;
    BeginChange();
    m_PartFootprints = patch->m_PartFootprints;
    m_PartNames = patch->m_PartNames;
    DeleteItems();
    for (const poPatchProperty* theirs : patch->m_Items)
    {
        poPatchProperty* item =
            new poPatchProperty(m_Owner, theirs->GetPartName(), theirs->GetFootprint(), 0);
        item->SetPatch(this);
        m_Items.push_back(item);
        item->CopyFrom(theirs);
    }
    BuildChildNames();
    // A copied fixture is patched where its original is.
    EndChange();
}

// Gives the k-th text between commas to the k-th part, all or nothing: the first refusal puts back
// the patches of all parts. With three parts and two texts the third part keeps its patch; surplus
// texts are ignored. Both row and refusal may be null.
bool poMultiPatchProperty::SetPatchFromText(const wxString& text, const poMultiPatchProperty* reference,
                                            wxPGProperty* row, wxString* refusal)
{
    const wxArrayString texts = SplitString(text, ',');
    BeginChange();
    const std::vector<poPatchSnapshot> before = TakeParts();
    bool ok = true;
    for (size_t i = 0; i < m_Items.size() && i < texts.GetCount(); ++i)
    {
        if (!m_Items[i]->SetFromText(texts[i], reference, nullptr))
        {
            // Names the part too, since one typed line can cover several.
            if (refusal)
                *refusal = m_Items[i]->GetPartName() + ": " + m_Items[i]->GetRefusal();
            ok = false;
            break;
        }
    }
    if (!ok)
        RestoreParts(before);
    // Each part row shows what its part holds now.
    for (size_t i = 0; row && i < m_Items.size() && i < row->GetChildCount(); ++i)
        m_Items[i]->UpdateRows(row->Item(static_cast<unsigned>(i)));
    EndChange();
    RefreshOwnerRows();
    return ok;
}

void poMultiPatchProperty::RefreshOwnerRows()
{
    // The owner may have no grid, or one that is already destroyed, so the pointer is tested with
    // IsAlive before it is used.
    luPropertyGrid* grid = m_Owner ? m_Owner->GetPropertyGrid() : nullptr;
    if (!luPropertyGrid::IsAlive(grid) || grid->IsRebuildPending())
        return;
    // Only a grid that shows the fixture has its rows.
    const luObjectList& shown = grid->GetShownObjects();
    if (std::find(shown.begin(), shown.end(), m_Owner) != shown.end())
        grid->UpdateValues(m_Owner);
}

// ---------------------------------------------------------------------------
// Questions

int poMultiPatchProperty::GetPartAddress(int index) const
{
    // -2 means there is no such part, which keeps it apart from the -1 of a part without an
    // address.
    if (index < 0 || static_cast<size_t>(index) >= m_Items.size())
        return -2;
    return m_Items[index]->GetAddress();
}

int poMultiPatchProperty::GetPartFootprint(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_PartFootprints.size())
        return -1;
    return m_PartFootprints[index];
}

// Adds up all parts, patched or not and on whichever universe.
int poMultiPatchProperty::GetTotalFootprint() const
{
    int total = 0;
    for (int footprint : m_PartFootprints)
        total += footprint;
    return total;
}

wxString poMultiPatchProperty::GetPartText(int index) const
{
    const poPatchProperty* item = GetPartItem(index);
    return item ? item->GetPartName() : wxString();
}

// With a universe, parts elsewhere stay in the list as 0, so positions still match part indexes:
// footprints 10, 4, 6 with the second part on another universe give 10, 0, 6. Null asks for all
// footprints.
std::vector<int> poMultiPatchProperty::GetPartFootprints(const poUniverse* universe) const
{
    if (!universe)
        return m_PartFootprints;
    std::vector<int> footprints;
    for (const poPatchProperty* item : m_Items)
        footprints.push_back(IsOn(item, universe) ? item->GetFootprint() : 0);
    return footprints;
}

// Unlike GetPartFootprints, this leaves out parts elsewhere or without an address, and a null
// universe gives an empty list.
std::vector<int> poMultiPatchProperty::GetPartIndexes(const poUniverse* universe) const
{
    std::vector<int> indexes;
    for (const poPatchProperty* item : m_Items)
    {
        if (IsOn(item, universe) && item->GetAddress() != -1)
            indexes.push_back(item->GetPartIndex());
    }
    return indexes;
}

poPatchProperty* poMultiPatchProperty::GetPartItem(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Items.size())
        return nullptr;
    return m_Items[index];
}

// Null for a bad index, for a part patched in another mode than to a universe, and while there is
// no universe list.
poUniverse* poMultiPatchProperty::GetPartUniverse(int index) const
{
    const poPatchProperty* item = GetPartItem(index);
    if (!item || item->GetPatchMode() != poPATCH_UNIVERSE || !g_UniverseList)
        return nullptr;
    return poUniverseRef::FindInList(&g_UniverseList->GetList(), item->GetUniverseType(),
                                     item->GetUniverse());
}

// The last address the fixture takes on the universe, inclusive: parts at 1 with footprint 4 and
// at 11 with footprint 10 end at 4 and 20, so the result is 20. Without a part there it is 0.
int poMultiPatchProperty::GetPatchEnd(const poUniverse* universe) const
{
    int end = 0;
    for (const poPatchProperty* item : m_Items)
    {
        if (IsOn(item, universe) && item->GetAddress() != -1)
            end = std::max(end, item->GetAddress() + item->GetFootprint() - 1);
    }
    return end;
}

// Null for a null object and for objects that are no patch owners, so callers need not check the
// type first.
poMultiPatchProperty* poMultiPatchProperty::FromObject(luObjectWithProperties* object)
{
    poPatchOwner* owner = dynamic_cast<poPatchOwner*>(object);
    return owner ? owner->GetPatch() : nullptr;
}

// Lets the universe code ask for a fixture's patch end through a hook instead of through this
// class. An object without a patch answers 0, the same as one not on that universe.
void poMultiPatchProperty::InstallUniverseHooks()
{
    poUniverseHooks::s_GetPatchEnd = [](luObjectWithProperties* fixture, poUniverse* universe)
    {
        const poMultiPatchProperty* patch = FromObject(fixture);
        return patch ? patch->GetPatchEnd(universe) : 0;
    };
}

// ---------------------------------------------------------------------------
// Texts, order and undo

wxString poMultiPatchProperty::GetValueAsString() const
{
    wxString text;
    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        if (i > 0)
            text += Separator;
        text += m_Items[i]->GetValueAsString();
    }
    return text;
}

// The first differing part decides. Only the parts both patches have are compared, so 0 does not
// prove equality: two parts against three with the same first two give 0, and so does another kind
// of property.
int poMultiPatchProperty::Compare(const luProperty* other) const
{
    const poMultiPatchProperty* patch = dynamic_cast<const poMultiPatchProperty*>(other);
    if (!patch)
        return 0;
    for (size_t i = 0; i < m_Items.size() && i < patch->m_Items.size(); ++i)
    {
        const int result = m_Items[i]->Compare(patch->m_Items[i]);
        if (result != 0)
            return result;
    }
    return 0;
}

// The copy belongs to the caller until FreeValue. RestoreValue only reads it, so one copy can be
// restored more than once.
void* poMultiPatchProperty::CloneValue()
{
    poPatchCopy* copy = new poPatchCopy;
    copy->m_Parts = TakeParts();
    return copy;
}

void poMultiPatchProperty::RestoreValue(void* copy)
{
    const poPatchCopy* saved = static_cast<const poPatchCopy*>(static_cast<luValueCopy*>(copy));
    // The patch comes back; the part stays the part it is now (the fixture
    // may have been bound to other parts since).
    if (saved)
        RestoreParts(saved->m_Parts);
}

std::vector<poPatchSnapshot> poMultiPatchProperty::TakeParts() const
{
    std::vector<poPatchSnapshot> parts;
    parts.reserve(m_Items.size());
    for (const poPatchProperty* item : m_Items)
        parts.push_back(item->TakeSnapshot());
    return parts;
}

// Parts are matched by position; items beyond the saved list keep their patch and surplus
// snapshots are ignored.
void poMultiPatchProperty::RestoreParts(const std::vector<poPatchSnapshot>& parts)
{
    BeginChange();
    for (size_t i = 0; i < m_Items.size() && i < parts.size(); ++i)
    {
        poPatchSnapshot snapshot = parts[i];
        // Footprint, name and index describe the part as bound now, not its patch. A snapshot
        // taken at footprint 16 and restored to a part that now has 20 keeps 20.
        snapshot.m_Footprint = m_Items[i]->GetFootprint();
        snapshot.m_PartName = m_Items[i]->GetPartName();
        snapshot.m_PartIndex = m_Items[i]->GetPartIndex();
        m_Items[i]->RestoreSnapshot(snapshot);
    }
    EndChange();
}

void poMultiPatchProperty::FreeValue(void* copy)
{
    delete static_cast<luValueCopy*>(copy);
}

// ---------------------------------------------------------------------------
// Show file

void poMultiPatchProperty::SaveToXml(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return;
    wxXmlNode* patch = new wxXmlNode(wxXML_ELEMENT_NODE, "Patch");
    // The category element owns the new node from here on.
    categoryElement->AddChild(patch);
    for (poPatchProperty* item : m_Items)
        item->SaveToXml(patch);
}

namespace
{
// The part elements of the category element's "Patch" element (its first
// child element), in part order: each was written in front of the one
// before.
std::vector<wxXmlNode*> PartElements(const wxXmlNode* categoryElement)
{
    std::vector<wxXmlNode*> elements;
    wxXmlNode* patch = categoryElement ? categoryElement->GetChildren() : nullptr;
    // Text and comment nodes may stand in front, but the first real element must be "Patch";
    // otherwise the result is empty.
    while (patch && patch->GetType() != wxXML_ELEMENT_NODE)
        patch = patch->GetNext();
    if (!patch || patch->GetName() != "Patch")
        return elements;
    for (wxXmlNode* child = patch->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE)
            elements.push_back(child);
    }
    std::reverse(elements.begin(), elements.end());
    return elements;
}
} // namespace

// Reads the saved parts without touching any item, so it needs no bound fixture. The name is the
// XML element's, and the index counts from 0 in part order.
std::vector<poPatchSnapshot> poMultiPatchProperty::ReadParts(const wxXmlNode* categoryElement)
{
    std::vector<poPatchSnapshot> parts;
    for (const wxXmlNode* element : PartElements(categoryElement))
    {
        poPatchSnapshot part;
        poPatchProperty::ReadFields(element, &part);
        part.m_PartName = element->GetName();
        part.m_PartIndex = static_cast<int>(parts.size());
        parts.push_back(part);
    }
    return parts;
}

bool poMultiPatchProperty::LoadXmlAttribute(wxXmlNode* categoryElement)
{
    if (!categoryElement)
        return false;
    // Read in part order, the k-th element of a name is the k-th part of
    // that name.
    const std::vector<wxXmlNode*> elements = PartElements(categoryElement);
    // A show without patch elements is no failure; the parts keep what they have.
    if (elements.empty())
        return true;
    BeginChange();
    std::map<wxString, int> seen;
    for (wxXmlNode* element : elements)
    {
        const wxString name = element->GetName();
        int skip = seen[name]++;
        for (poPatchProperty* item : m_Items)
        {
            // The name test comes first, so skip only counts down on parts of that name. For the
            // second "Head" element skip starts at 1: the first "Head" part uses it up and the
            // second one loads. An element with no matching part is passed over.
            if (item->GetElementName() != name || skip-- > 0)
                continue;
            item->LoadXmlAttribute(element);
            break;
        }
    }
    EndChange();
    return true;
}

// ---------------------------------------------------------------------------
// Grid

wxPGProperty* poMultiPatchProperty::AddPropertyToPropertyGrid(luPropertyGrid* grid)
{
    // The row is named m_Name, which is how edits find their way back here. Its value stays empty,
    // as the patch shows through its child rows.
    wxPGProperty* row = new wxStringProperty(m_Label, m_Name, wxEmptyString);
    row->SetHelpString(
        _("Type Universe.Address/Align to patch to a universe with a custom align\nType Node "
          "Id.Port.Address to patch the fixture to a port with the default align\nDivide Patch "
          "items with a comma"));
    if (grid)
        grid->Append(row);
    // The i-th child row must belong to the i-th item, because SetPatchFromText and
    // UpdateGridProperty pair them by position.
    for (poPatchProperty* item : m_Items)
        item->AddRowsToGrid(row);
    return row;
}

// Resolves a row by its full dotted name: with m_Name "Patch", the row "Patch" is this property,
// and "Patch.Head" and "Patch.Head.Port" both give the item "Head". Rows of other properties give
// null.
luProperty* poMultiPatchProperty::FindItemForGridProperty(wxPGProperty* row) const
{
    if (!row)
        return nullptr;
    const wxString name = row->GetName();
    if (name == m_Name)
        return const_cast<poMultiPatchProperty*>(this);
    const wxString prefix = m_Name + ".";
    if (!name.StartsWith(prefix))
        return nullptr;
    const wxString part = name.Mid(prefix.length()).BeforeFirst('.');
    for (poPatchProperty* item : m_Items)
    {
        if (item->GetRowName() == part)
            return item;
    }
    return nullptr;
}

// Returns false on every path, also after a successful edit, so the result says nothing about
// whether the patch changed.
bool poMultiPatchProperty::SetValueFromGrid(wxPGProperty* row, luProperty*)
{
    // The grid hands the property of the object before as the second
    // argument; a patch edited in the grid follows no other fixture.
    if (!row)
        return false;
    const wxArrayString parts = SplitString(row->GetName(), '.');
    if (parts.IsEmpty() || parts[0] != m_Name)
        return false;
    BeginChange();
    // The number of name pieces tells the row: one is the whole patch, two a part, three a detail
    // of a part. Deeper rows are ignored.
    if (parts.GetCount() == 1)
    {
        wxString refusal;
        const wxString typed = row->GetValueAsString();
        if (!SetPatchFromText(typed, nullptr, row, &refusal))
        {
            // The patch row holds no value of its own.
            row->SetValue(wxVariant(wxString()));
            luPrompt::Get().ShowMessage(nullptr, poPatchProperty::RefusalMessage(typed, refusal), _("Patch"),
                                        wxOK | wxICON_WARNING);
        }
    }
    else if (parts.GetCount() <= 3)
    {
        for (poPatchProperty* item : m_Items)
        {
            if (item->GetRowName() == parts[1])
                item->SetValueFromGrid(row, nullptr);
        }
    }
    EndChange();
    return false;
}

// Accepts the patch row or any row below it and climbs to the patch row first, then updates all
// parts rather than the one given. A row that is not of this patch ends it without a change.
void poMultiPatchProperty::UpdateGridProperty(wxPGProperty* row)
{
    wxPGProperty* patchRow = row;
    while (patchRow)
    {
        const luProperty* found = FindItemForGridProperty(patchRow);
        if (!found)
            return;
        if (found == this)
            break;
        patchRow = patchRow->GetParent();
    }
    if (!patchRow)
        return;
    for (size_t i = 0; i < m_Items.size() && i < patchRow->GetChildCount(); ++i)
        m_Items[i]->UpdateGridProperty(patchRow->Item(static_cast<unsigned>(i)));
}
