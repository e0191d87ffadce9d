#pragma once

#include "common/ImportFile/poImportRun.h"

class poXmlPatchTree;
class poXmlTreeItem;

// The import run of an XML patch list: the fixture element is found from
// the learned locations (the element that every location passes through,
// looked for from the Manufacturer's attribute upward; an attribute is
// never one), and each element of that name at that depth is one record,
// its fields read at the locations below it. Every fixture key goes to
// the pick dialog.
class poXmlImportRun : public poImportRun
{
public:
    poXmlImportRun(const poXmlPatchTree& tree, poAdjustmentFile& settings, luPool* pool,
                   poFixtureLibrary* library, const luObjectWithPropertiesPool* universes);

    // Finds the fixture element; false, with the message the user sees in
    // *message, when the locations do not give one.
    bool FindFixtureElement(wxString* message);
    const wxString& GetFixtureElementName() const { return m_ElementName; }
    int GetFixtureElementDepth() const { return m_ElementDepth; }
    const wxString& GetFixtureElementPath() const { return m_ElementPath; }
    // The location below the fixture element; unchanged when it does not
    // start with the fixture element's path.
    wxString MakeRelative(const wxString& location) const;

protected:
    void CollectRecords() override;
    wxString GetNoUniverseReason() const override;

private:
    bool IsInAllLocations(const wxString& name, const wxArrayString& locations) const;
    void FindFixtures(const poXmlTreeItem* item, int depth);
    poImportRecord ReadFixture(const poXmlTreeItem* item) const;
    wxString GetFieldValue(const poXmlTreeItem* item, poAdjustmentFile::Field field) const;

    const poXmlPatchTree& m_Tree;
    wxString m_ElementName;
    int m_ElementDepth = -1;
    wxString m_ElementPath;
    wxArrayString m_Relative[poAdjustmentFile::FieldCount];
};
