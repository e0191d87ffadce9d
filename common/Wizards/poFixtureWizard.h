#pragma once

#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "Library/Wizard/luWizard.h"

#include <wx/arrstr.h>
#include <wx/string.h>

class luPool;
class poFixture;
class poLibFixture;

// The wizard "Add Fixture": the user picks one mode of a library fixture
// (by manufacturer, fixture and mode, or with the library search), its
// name, the number of fixtures, the first fixture ID, a patch text and an
// optional group name. A template fixture is filled while the pages are
// built; the caller takes it with GetFixture and makes the show's fixtures
// from it (poAddFixture). In replace mode the wizard ends after the name
// and only delivers the template bound to the chosen mode. GUI thread.
class poFixtureWizard : public luWizard
{
public:
    enum
    {
        SearchOrPickPageId = 6001,
        ManufacturerPageId = 6002,
        TypePageId = 6003,
        ModePageId = 6004,
        SearchPageId = 6005,
        NamePageId = 6006,
        PatchPageId = 6007,
        IdPageId = 6008,
        GroupPageId = 6009,
    };
    enum
    {
        PickFixture = 0,
        SearchFixture = 1,
    };
    // The upper end of the number and ID spin controls.
    static constexpr int SpinMaximum = 16777215;

    poFixtureWizard(wxWindow* parent, bool replaceMode);
    // Deletes the template unless it was handed out.
    ~poFixtureWizard() override;

    luWizardPage* CreatePage(int afterId, luWizardPage* previous) override;

    // Stores the first ID in the template through its ID property (range,
    // then the lowest free ID at or above it) and hands the template out:
    // the caller owns it from then on. Null once handed out.
    poFixture* GetFixture();
    // The template, still owned by the wizard; null once handed out.
    poFixture* GetTemplate() const { return m_TemplateFixture; }
    // The library mode the last choice names; null when the library has
    // none (the template then must not become a fixture) or before the
    // name page asked for its successor.
    poLibFixture* GetChosenLibFixture() const { return m_ChosenLibFixture; }

    wxString GetPatchText() const { return m_PatchText.GetValue(); }
    wxString GetGroupName() const { return m_GroupName.GetValue(); }
    int GetNumberOfFixtures() const { return m_NumberOfFixtures; }
    int GetFirstID() const { return m_FirstID; }
    bool IsReplaceMode() const { return m_ReplaceMode; }
    const wxString& GetManufacturer() const { return m_Manufacturer; }
    const wxString& GetFixtureType() const { return m_FixtureType; }
    const wxString& GetFixtureMode() const { return m_FixtureMode; }
    const wxString& GetSearchItem() const { return m_SearchItem; }

    // The proposed first ID of new fixtures: 1 in a pool without
    // fixtures; else, with m the highest fixture ID, m + 1 when m is a
    // multiple of ten, otherwise the next multiple of ten above m, plus 1.
    static unsigned GetNextFixtureID(luPool* pool);
    // The title of the patch page: the hint, and for a mode of several
    // parts the list of its parts on a line of its own.
    static wxString BuildPatchHint(const wxArrayString& partNames);
    // A mode label ("Standard (16)") without its channel count; empty
    // when the label holds no blank.
    static wxString ModeFromLabel(const wxString& label);

private:
    luWizardPage* CreateNamePage(luWizardPage* previous);
    // The template's name, shown on the name page, becomes the type.
    void SetTemplateNames();

    poFixture* m_TemplateFixture;
    poLibFixture* m_ChosenLibFixture = nullptr;
    int m_PickOrSearch = SearchFixture;
    // Replace mode never reaches the ID page; its template keeps ID 1
    // unless the caller sets another.
    int m_FirstID = 1;
    int m_NumberOfFixtures = 1;
    bool m_ReplaceMode;
    wxString m_SearchItem;
    wxString m_Manufacturer;
    wxString m_FixtureType;
    wxString m_FixtureMode = "-";
    int m_ModeIndex = 0;
    wxArrayString m_Manufacturers;
    wxArrayString m_FixtureTypes;
    wxArrayString m_FixtureModes;
    luStringProperty m_PatchText;
    luStringProperty m_GroupName;
};
