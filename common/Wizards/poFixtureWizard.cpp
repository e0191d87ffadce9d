/*
 * Walks the user through choosing a library fixture mode and fills one template poFixture on the
 * way. CreatePage receives the id of the page before, acts on the answer stored there and builds
 * the page that follows, so later steps depend on members written by earlier ones. The picking and
 * the searching route meet at the name page; after it the template is bound to the library mode.
 * GetFixture hands the template out, and from then on no more pages are built.
 */
#include "common/Wizards/poFixtureWizard.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/Wizard/luWizardPageChoice.h"
#include "Library/Wizard/luWizardPageRadio.h"
#include "Library/Wizard/luWizardPageSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextAndSpinCtrl.h"
#include "Library/Wizard/luWizardPageTextCtrl.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/FixtureLibrary/poLibFixture.h"
#include "common/Wizards/poWizardPageSearchFixture.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"

#include <wx/intl.h>

#include <algorithm>

poFixtureWizard::poFixtureWizard(wxWindow* parent, bool replaceMode)
    : luWizard(parent, _("Add Fixture"), wxBitmap(GetWizardXpm())), m_TemplateFixture(new poFixture),
      m_ReplaceMode(replaceMode)
{
    // Only a starting value: SetTemplateNames replaces it before the name page is shown.
    m_TemplateFixture->SetName(_("Fixture"));
}

poFixtureWizard::~poFixtureWizard()
{
    delete m_TemplateFixture;
}

unsigned poFixtureWizard::GetNextFixtureID(luPool* pool)
{
    if (!pool)
        return 1;
    bool any = false;
    unsigned highest = 0;
    for (luObjectWithProperties* object : *pool->GetList())
    {
        // The pool may hold other kinds of object; those are passed over and leave the "any" flag
        // unset.
        if (const poFixture* fixture = dynamic_cast<const poFixture*>(object))
        {
            any = true;
            highest = std::max(highest, fixture->GetFixtureId());
        }
    }
    if (!any)
        return 1;
    // Highest 20 gives 21, and a lone fixture with ID 0 gives 1.
    if (highest % 10 == 0)
        return highest + 1;
    // Integer division drops the last digit: highest 14 gives (1 + 1) * 10 + 1 = 21, and 21 gives
    // 31, so new fixtures start in a fresh block of ten.
    return (highest / 10 + 1) * 10 + 1;
}

wxString poFixtureWizard::BuildPatchHint(const wxArrayString& partNames)
{
    wxString hint = _("This field can be left empty to patch the\nfixtures later");
    // With one part or none there is nothing to tell apart, so the list is left out.
    if (partNames.size() <= 1)
        return hint;
    hint += "\n";
    for (size_t i = 0; i < partNames.size(); ++i)
    {
        // The separator goes before every part but the first: parts A and B give "Patch A, Patch
        // B".
        if (i > 0)
            hint += ", ";
        hint += _("Patch ") + partNames[i];
    }
    return hint;
}

wxString poFixtureWizard::ModeFromLabel(const wxString& label)
{
    // Searches from the right, so a mode name with blanks of its own stays whole: "Wide Mode (16)"
    // gives "Wide Mode".
    const int blank = label.Find(' ', true);
    return blank == wxNOT_FOUND ? wxString() : label.Left(static_cast<size_t>(blank));
}

// Must run before CreateNamePage, which reads the template's name as the text to show. A name
// typed earlier is overwritten when the name page is built again.
void poFixtureWizard::SetTemplateNames()
{
    m_TemplateFixture->SetManufacturer(m_Manufacturer);
    m_TemplateFixture->SetType(m_FixtureType);
    m_TemplateFixture->SetMode(m_FixtureMode);
    m_TemplateFixture->SetName(m_FixtureType);
}

luWizardPage* poFixtureWizard::CreateNamePage(luWizardPage* previous)
{
    // The page gets the address of the template's own property, not of a member of the wizard, so
    // no later step copies the name over.
    luStringProperty* name = &m_TemplateFixture->GetNameProperty();
    if (m_ReplaceMode)
        return new luWizardPageTextCtrl(this, NamePageId, previous, _("Name"), name->GetValue(), name,
                                        wxString());
    return new luWizardPageTextAndSpinCtrl(this, NamePageId, previous, "Name", name->GetValue(), name,
                                           &m_NumberOfFixtures, _("Number of fixtures"), 0, SpinMaximum,
                                           wxString());
}

luWizardPage* poFixtureWizard::CreatePage(int afterId, luWizardPage* previous)
{
    // The template goes to the caller with GetFixture; no page is built for
    // a wizard that handed it out.
    if (!m_TemplateFixture)
        return nullptr;
    // May be null; each use below then falls back to an empty list or a null fixture.
    poFixtureLibrary* library = g_FixtureLibrary;
    switch (afterId)
    {
    case StartId:
    {
        wxArrayString choices;
        choices.Add(_("Pick a fixture"));
        choices.Add(_("Search a fixture"));
        return new luWizardPageRadio(this, SearchOrPickPageId, previous, &m_PickOrSearch,
                                     _("Search or Pick a fixture"), choices, wxString());
    }
    case SearchOrPickPageId:
        if (m_PickOrSearch == SearchFixture)
        {
            // A new search page chooses its own first row; a name chosen on
            // an earlier page must not stand when this one lists nothing.
            m_SearchItem.clear();
            return new poWizardPageSearchFixture(
                this, SearchPageId, previous, &m_SearchItem, _("Search for a fixture"),
                library ? library->GetSearchList() : wxArrayString(), wxString());
        }
        m_Manufacturers = library ? library->GetManufacturers() : wxArrayString();
        // Nothing to pick from, so no page follows.
        if (m_Manufacturers.empty())
            return nullptr;
        return new luWizardPageChoice(this, ManufacturerPageId, previous, &m_Manufacturer, _("Manufacturer"),
                                      m_Manufacturers, wxString());
    case ManufacturerPageId:
        // The choice page shows the first manufacturer for a value it does
        // not list; the types must be that manufacturer's.
        if (m_Manufacturers.Index(m_Manufacturer, true) == wxNOT_FOUND && !m_Manufacturers.empty())
            m_Manufacturer = m_Manufacturers[0];
        m_TemplateFixture->SetManufacturer(m_Manufacturer);
        m_FixtureTypes = library ? library->GetFixtureTypes(m_Manufacturer) : wxArrayString();
        // One empty entry keeps the list from being empty, since its first element is read next.
        if (m_FixtureTypes.empty())
            m_FixtureTypes.Add(wxString());
        // A type chosen earlier may belong to another manufacturer, so the choice starts again at
        // the first one.
        m_FixtureType = m_FixtureTypes[0];
        return new luWizardPageChoice(this, TypePageId, previous, &m_FixtureType, _("Type"), m_FixtureTypes,
                                      wxString());
    case TypePageId:
        m_TemplateFixture->SetType(m_FixtureType);
        // An index left from another type could point past the end of the new mode list.
        m_ModeIndex = 0;
        m_FixtureModes = library ? library->GetModeLabels(m_Manufacturer, m_FixtureType) : wxArrayString();
        // The mode page appears only when there is a real choice; a single mode is taken directly
        // and the name page comes next.
        if (m_FixtureModes.size() > 1)
            return new luWizardPageRadio(this, ModePageId, previous, &m_ModeIndex, _("Fixture Modes"),
                                         m_FixtureModes, wxString());
        m_FixtureMode = m_FixtureModes.empty() ? wxString() : ModeFromLabel(m_FixtureModes[0]);
        SetTemplateNames();
        return CreateNamePage(previous);
    case ModePageId:
        // The index is checked before it is used as a subscript below.
        if (m_ModeIndex < 0 || static_cast<size_t>(m_ModeIndex) >= m_FixtureModes.size())
            m_ModeIndex = 0;
        m_FixtureMode = m_FixtureModes.empty() ? wxString() : ModeFromLabel(m_FixtureModes[m_ModeIndex]);
        SetTemplateNames();
        return CreateNamePage(previous);
    case SearchPageId:
    {
        poLibFixture* found =
            library && !m_SearchItem.empty() ? library->GetLibFixtureByEntry(m_SearchItem) : nullptr;
        // The entry found supplies all three names, which the picking route collects page by page.
        if (found)
        {
            m_Manufacturer = found->m_Manufacturer;
            m_FixtureType = found->m_Fixture;
            m_FixtureMode = found->m_Mode;
        }
        else
        {
            m_Manufacturer = "Generic";
            m_FixtureType = "Profile";
            m_FixtureMode.clear();
        }
        SetTemplateNames();
        return CreateNamePage(previous);
    }
    case NamePageId:
        // Looks the mode up by the wizard's three members, which both routes have set. Changing
        // the name on the name page therefore does not change which mode is found.
        m_ChosenLibFixture =
            library ? library->GetLibFixture(m_Manufacturer, m_FixtureType, m_FixtureMode) : nullptr;
        m_TemplateFixture->SetLibFixture(m_ChosenLibFixture);
        m_TemplateFixture->ApplyLibraryColour(m_ChosenLibFixture);
        if (m_ReplaceMode)
            return nullptr;
        // Limited while still unsigned, so the value fits both the int and the range of the spin
        // control.
        m_FirstID = static_cast<int>(std::min<unsigned>(GetNextFixtureID(g_Pool), SpinMaximum));
        return new luWizardPageSpinCtrl(this, IdPageId, previous, &m_FirstID, _("ID"), 1, SpinMaximum,
                                        wxString());
    case IdPageId:
    {
        const wxArrayString parts = m_ChosenLibFixture ? m_ChosenLibFixture->GetPartNames() : wxArrayString();
        // The text typed before stays when an earlier page changes.
        return new luWizardPageTextCtrl(this, PatchPageId, previous, _("Patch fixtures"),
                                        m_PatchText.GetValue(), &m_PatchText, BuildPatchHint(parts));
    }
    case PatchPageId:
        // Unlike the patch text, the group name starts empty whenever this page is built.
        m_GroupName.SetValue(wxEmptyString);
        return new luWizardPageTextCtrl(this, GroupPageId, previous, _("Group fixtures"), wxEmptyString,
                                        &m_GroupName,
                                        "Fill in a Group name here.\nLeave it empty if you do not want to\n"
                                        "create a group.");
    default:
        // The group page ends up here, as the last one.
        return nullptr;
    }
}

poFixture* poFixtureWizard::GetFixture()
{
    poFixture* fixture = m_TemplateFixture;
    if (!fixture)
        return nullptr;
    // A negative value becomes 0 before the cast; -1 would otherwise turn into a huge unsigned ID.
    fixture->SetFixtureId(static_cast<unsigned>(std::max(m_FirstID, 0)));
    // Clearing the member passes ownership on: the destructor then deletes null, which does
    // nothing.
    m_TemplateFixture = nullptr;
    return fixture;
}
