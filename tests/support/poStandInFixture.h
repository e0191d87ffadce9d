#pragma once

#include "Library/PropertyGridBaseClasses/luCategoryProperty.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/PropertyGridBaseClasses/luUIntProperty.h"
#include "common/CustomProperties/Patch/poMultiPatchProperty.h"
#include "common/CustomProperties/Patch/poPatchOwner.h"

#include <vector>

// A show object of kind "Fixture" that owns a patch, with the categories a
// fixture has ("Generic" with Description, FixtureID and Name, "Patch
// Information" with the patch): what the patch, the universes and the grid
// work with until the real fixture stands in its place.
class poStandInFixture : public luObjectWithProperties, public poPatchOwner
{
public:
    poStandInFixture(const wxArrayString& partNames, const std::vector<int>& footprints,
                     unsigned fixtureId = 1, luPropertyGrid* grid = nullptr);

    poMultiPatchProperty* GetPatch() override { return &m_Patch; }
    const poLibFixture* GetLibFixture() const override { return m_LibFixture; }
    // The library mode that names the channels of the parts (not owned).
    void SetLibFixture(const poLibFixture* libFixture) { m_LibFixture = libFixture; }
    // Binds the fixture to other parts, as a fixture given another mode.
    void SetParts(const wxArrayString& partNames, const std::vector<int>& footprints);

    // The object's element as a show file holds it, without indentation.
    static wxString SaveToText(luObjectWithProperties* object);
    // Part names from a text with ',' between them ("Cell,Cell,Dimmer").
    static wxArrayString Names(const wxString& names);

private:
    luCategoryProperty m_Generic;
    luStringProperty m_Description;
    luUIntProperty m_FixtureId;
    luStringProperty m_Name;
    luCategoryProperty m_PatchInformation;
    poMultiPatchProperty m_Patch;
    const poLibFixture* m_LibFixture = nullptr;
};
