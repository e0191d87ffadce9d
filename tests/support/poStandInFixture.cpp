/*
 * Builds a small property object around a patch, for tests that need a patch owner. The
 * constructor ties each property to the object and adds it, a category ahead of the properties
 * listed under it; SetParts later rebinds the patch alone.
 */
#include "tests/support/poStandInFixture.h"

#include <wx/sstream.h>
#include <wx/tokenzr.h>
#include <wx/xml/xml.h>

poStandInFixture::poStandInFixture(const wxArrayString& partNames, const std::vector<int>& footprints,
                                   unsigned fixtureId, luPropertyGrid* grid)
    : luObjectWithProperties(grid)
{
    SetXmlName("Fixture");
    m_Generic.Init(this, "Generic");
    AddProperty(&m_Generic);
    m_Description.Init(this, "Description", wxPG_LABEL, luPROPERTY_READONLY, "Fixture");
    AddProperty(&m_Description);
    m_FixtureId.Init(this, "FixtureID", wxPG_LABEL, 0, fixtureId);
    AddProperty(&m_FixtureId);
    m_Name.Init(this, "Name", wxPG_LABEL, 0, wxString::Format("Fixture %u", fixtureId));
    AddProperty(&m_Name);
    m_PatchInformation.Init(this, "Patch Information");
    AddProperty(&m_PatchInformation);
    m_Patch.Init(this, partNames, footprints, luPROPERTY_LIST_COLUMN | luPROPERTY_NOTIFY_OWNER);
    AddProperty(&m_Patch);
}

void poStandInFixture::SetParts(const wxArrayString& partNames, const std::vector<int>& footprints)
{
    // Hands the patch its own current flags, so a rebind keeps them. It is already in the property
    // list and is not added again.
    m_Patch.Init(this, partNames, footprints, m_Patch.GetFlags());
}

wxArrayString poStandInFixture::Names(const wxString& names)
{
    // Empty names are kept: "Cell,,Dimmer" gives three entries, the middle one empty, so positions
    // still line up with the footprints.
    return wxStringTokenize(names, ",", wxTOKEN_RET_EMPTY_ALL);
}

wxString poStandInFixture::SaveToText(luObjectWithProperties* object)
{
    wxXmlDocument document;
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Fixtures");
    // The document owns the root from here on and frees it on return.
    document.SetRoot(root);
    object->SaveToXml(root);
    wxStringOutputStream out;
    document.Save(out, wxXML_NO_INDENTATION);
    return out.GetString();
}
