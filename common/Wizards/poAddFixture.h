#pragma once

#include <wx/string.h>

#include <vector>

class luPool;
class poFixture;
class poFixtureWizard;
class wxWindow;

// The command "Add Fixture": runs the add-fixture wizard and makes the
// show's new fixtures from its answers: copies of the template, numbered
// and patched one after the other, placed on the plan view, selected and
// added to the pool, and a group of them when a group name was given.
// New fixtures never share an ID with each other or with the show's
// fixtures; when the IDs up to 10000 run out the remaining copies are not
// made and the user is told. A choice the fixture library does not hold
// makes nothing and says so. GUI thread.
class poAddFixture
{
public:
    // The whole command with the wizard as the parent's child. Nothing
    // happens without a fixture library or when the wizard is cancelled.
    static void Run(wxWindow* parent);

    // After the wizard ended with OK: makes the fixtures in the pool and
    // returns them in the order made (the template itself for a single
    // fixture). The wizard hands its template over.
    static std::vector<poFixture*> Apply(poFixtureWizard& wizard, luPool* pool, wxWindow* parent);

    // The same from the answers themselves, without a wizard: the
    // template (bound to its library mode, taken over), the number of
    // fixtures, the patch text and the group name (empty: no group).
    static std::vector<poFixture*> AddFixtures(poFixture* source, int count, const wxString& patchText,
                                               const wxString& groupName, luPool* pool, wxWindow* parent);
};
