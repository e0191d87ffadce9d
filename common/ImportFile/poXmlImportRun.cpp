/*
 * Turns the element tree of an XML patch list into import records. FindFixtureElement has to
 * succeed first: it picks the element that stands for one record and stores its name, depth and
 * path, together with the learned locations rewritten relative to it. CollectRecords then walks
 * the tree down to that depth, and ReadFixture fills one record from each matching element through
 * m_Relative. Until an element is found the depth stays -1 and nothing is collected.
 */
#include "common/ImportFile/poXmlImportRun.h"

#include "common/ImportFile/poXmlPatchTree.h"

#include <wx/intl.h>

poXmlImportRun::poXmlImportRun(const poXmlPatchTree& tree, poAdjustmentFile& settings, luPool* pool,
                               poFixtureLibrary* library, const luObjectWithPropertiesPool* universes)
    : poImportRun(settings, pool, library, universes), m_Tree(tree)
{
}

// Compares whole names with letter case, wherever they stand in a location. An empty list passes,
// so a field with no learned location does not rule an element out.
bool poXmlImportRun::IsInAllLocations(const wxString& name, const wxArrayString& locations) const
{
    for (const wxString& location : locations)
    {
        if (poXmlPatchTree::SplitLocation(location).Index(name, true) == wxNOT_FOUND)
            return false;
    }
    return true;
}

bool poXmlImportRun::FindFixtureElement(wxString* message)
{
    const wxArrayString& manufacturers = m_Settings.m_Attributes[poAdjustmentFile::FieldManufacturer];
    if (manufacturers.IsEmpty())
    {
        *message = "At least the Manufacturer should be identified in the adjustment file. Please update the "
                   "adjustment file.";
        return false;
    }
    const wxArrayString components = poXmlPatchTree::SplitLocation(manufacturers[0]);
    // Going from the last name upward makes the deepest shared element win. With
    // ~Patch~Fixture~Manufacturer and ~Patch~Fixture~Type, both attributes, k = 2 is dropped as an
    // attribute and k = 1 gives Fixture, depth 1 and path ~Patch~Fixture.
    for (int k = static_cast<int>(components.GetCount()) - 1; k >= 0; --k)
    {
        // Only an element of the file can hold records: not the attribute
        // the location ends in, though an element elsewhere has its name.
        wxString path;
        for (int i = 0; i <= k; ++i)
            path << "~" << components[static_cast<size_t>(i)];
        const poXmlTreeItem* item = m_Tree.FindItem(path);
        if (k + 1 == static_cast<int>(components.GetCount()) && item && !item->IsElement())
            continue;
        // Below the root FindItem returns only attributes and elements holding content, so null is
        // normal for an element that holds other elements and must not drop the name.
        if (k + 1 < static_cast<int>(components.GetCount()) && item && !m_Tree.FindElement(path))
            continue;
        const wxString& name = components[static_cast<size_t>(k)];
        bool everywhere = true;
        for (int f = 0; f < poAdjustmentFile::FieldCount && everywhere; ++f)
        {
            if (f != poAdjustmentFile::FieldManufacturer)
                everywhere = IsInAllLocations(name, m_Settings.m_Attributes[f]);
        }
        if (!everywhere)
            continue;
        m_ElementName = name;
        m_ElementDepth = k;
        m_ElementPath = path;
        for (int f = 0; f < poAdjustmentFile::FieldCount; ++f)
        {
            // Cleared so that a repeated call does not append to the locations of the one before.
            m_Relative[f].Clear();
            for (const wxString& location : m_Settings.m_Attributes[f])
                m_Relative[f].Add(MakeRelative(location));
        }
        return true;
    }
    *message = "Could not find the parent Node. Please update the adjustment file.";
    return false;
}

wxString poXmlImportRun::MakeRelative(const wxString& location) const
{
    // The empty result makes GetLocationValue read the fixture element's own content.
    if (location == m_ElementPath)
        return wxString();
    // The added "~" keeps longer names apart: ~Patch~FixtureInfo is not below ~Patch~Fixture,
    // while ~Patch~Fixture~Mode becomes ~Mode.
    if (location.StartsWith(m_ElementPath + "~"))
        return location.Mid(m_ElementPath.length());
    return location;
}

void poXmlImportRun::CollectRecords()
{
    if (m_ElementDepth < 0 || !m_Tree.GetRoot())
        return;
    FindFixtures(m_Tree.GetRoot(), 0);
}

void poXmlImportRun::FindFixtures(const poXmlTreeItem* item, int depth)
{
    if (depth > m_ElementDepth)
        return;
    if (depth == m_ElementDepth)
    {
        // Name and depth decide, not the path, so a match under a differently named parent is a
        // record too.
        if (!item->IsElement() || item->GetName() != m_ElementName)
            return;
        ++m_RowsRead;
        poImportRecord record = ReadFixture(item);
        // Without a manufacturer a record names no fixture.
        if (!record.m_Key.empty())
            ListFixtureKey(record.m_Key);
        ListUniverse(record.m_Universe);
        // Moved last, because the calls above still read the record.
        m_Records.push_back(std::move(record));
        return;
    }
    for (const std::unique_ptr<poXmlTreeItem>& child : item->GetChildren())
    {
        if (child->IsElement())
            FindFixtures(child.get(), depth + 1);
    }
}

wxString poXmlImportRun::GetFieldValue(const poXmlTreeItem* item, poAdjustmentFile::Field field) const
{
    wxString value;
    bool first = true;
    // Several locations are joined in learned order: the values A and B give "A B", and B alone
    // gives "B".
    for (const wxString& location : m_Relative[field])
    {
        if (!first)
            value << " ";
        first = false;
        value << poXmlPatchTree::GetLocationValue(item, location.Strip(wxString::both));
    }
    // A part that is missing in this record leaves no blank behind.
    return value.Strip(wxString::both);
}

poImportRecord poXmlImportRun::ReadFixture(const poXmlTreeItem* item) const
{
    poImportRecord record;
    record.m_Id = GetFieldValue(item, poAdjustmentFile::FieldId);
    record.m_Manufacturer = GetFieldValue(item, poAdjustmentFile::FieldManufacturer);
    record.m_Type = GetFieldValue(item, poAdjustmentFile::FieldType);
    record.m_Mode = GetFieldValue(item, poAdjustmentFile::FieldMode);
    record.m_Name = GetFieldValue(item, poAdjustmentFile::FieldName);
    record.m_Location = GetFieldValue(item, poAdjustmentFile::FieldLocation);
    record.m_Info = GetFieldValue(item, poAdjustmentFile::FieldInfo);
    record.m_Key = record.m_Manufacturer.empty()
                       ? wxString()
                       : MakeFixtureKey(record.m_Manufacturer, record.m_Type, record.m_Mode);
    const wxArrayString& universes = m_Settings.m_Attributes[poAdjustmentFile::FieldUniverse];
    const wxArrayString& addresses = m_Settings.m_Attributes[poAdjustmentFile::FieldAddress];
    const wxString universe = GetFieldValue(item, poAdjustmentFile::FieldUniverse);
    const wxString address = GetFieldValue(item, poAdjustmentFile::FieldAddress);
    // The first location of each field decides whether they share an attribute. The combined text
    // is then split, and an empty one leaves both fields as the record was constructed.
    if (!universes.IsEmpty() && !addresses.IsEmpty() && universes[0] == addresses[0])
    {
        // One attribute holds both.
        if (!universe.empty())
            SplitUniverseAndAddress(universe, &record.m_Universe, &record.m_Address);
    }
    else
    {
        record.m_Universe = universe;
        record.m_Address = address;
    }
    return record;
}

wxString poXmlImportRun::GetNoUniverseReason() const
{
    // One of the two fields without a location is enough; an empty string means there is no such
    // reason.
    if (m_Settings.m_Attributes[poAdjustmentFile::FieldUniverse].IsEmpty() ||
        m_Settings.m_Attributes[poAdjustmentFile::FieldAddress].IsEmpty())
        return _("no universe attribute and address attribute are learned");
    return wxString();
}
