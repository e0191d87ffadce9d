#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

class luFilterComboCtrl;
class luObjectWithPropertiesPool;
class poTabInfo;
class wxCommandEvent;
class wxWindow;

// What the plan view and the fixture view tabs share: the filter aliases of
// the kinds of objects they meet, the fixture view's fixture condition and
// the hand-over of a new tab's record to the parent. Pure functions but for
// the hand-over. GUI thread.
class poFilterViewSupport
{
public:
    // The condition every fixture-view filter holds.
    static const char* const kFixtureCondition;

    // For every object whose kind (XML name) is not among the known kinds:
    // the kind becomes known and each of its properties' labels an alias of
    // the property's key in the box, so that a filter may name a property
    // by the label the user sees.
    static void RegisterAliases(const luObjectWithPropertiesPool& objects, luFilterComboCtrl* box,
                                wxArrayString* knownKinds);
    // The filter with the fixture condition appended ("," between) unless
    // it already holds it (exact, case-sensitive text).
    static wxString WithFixtureCondition(const wxString& filter);
    // A new record, filled by fill, goes to the view's parent as the
    // event's client data. A receiver that takes the record over sets the
    // client data to null; one nobody took is deleted here.
    static void HandOverRecord(wxWindow* view, const wxCommandEvent& event, const std::function<void(poTabInfo&)>& fill);
};
