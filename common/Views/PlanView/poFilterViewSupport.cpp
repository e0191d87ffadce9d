/*
 * Supports tabs that filter pool objects: property labels become aliases of property keys in the
 * filter box, filter text gains the fixture condition, and a filled tab record is offered to the
 * parent window.
 */
#include "common/Views/PlanView/poFilterViewSupport.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luObjectWithPropertiesPool.h"
#include "Library/PropertyGridBaseClasses/luProperty.h"
#include "common/PoltraObjects/Layout/poTabInfo.h"

#include <wx/window.h>

const char* const poFilterViewSupport::kFixtureCondition = "GenericDescription==Fixture";

void poFilterViewSupport::RegisterAliases(const luObjectWithPropertiesPool& objects, luFilterComboCtrl* box,
                                          wxArrayString* knownKinds)
{
    if (!box || !knownKinds)
        return;
    for (luObjectWithProperties* object : objects)
    {
        if (!object)
            continue;
        const wxString kind = object->GetXmlName();
        // The first object met of a kind supplies the labels; later ones of that kind are skipped,
        // even if their property lists differ.
        if (knownKinds->Index(kind, true) != wxNOT_FOUND)
            continue;
        knownKinds->Add(kind);
        for (const luProperty* property : object->GetPropertyList())
        {
            if (property && !property->GetLabel().empty())
                box->AddAlias(property->GetLabel(), property->GetName());
        }
    }
}

wxString poFilterViewSupport::WithFixtureCondition(const wxString& filter)
{
    // A plain text search: "Name==A" becomes "Name==A,GenericDescription==Fixture", and passing
    // that result in again returns it unchanged.
    if (filter.Find(kFixtureCondition) != wxNOT_FOUND)
        return filter;
    if (filter.empty())
        return kFixtureCondition;
    return filter + "," + kFixtureCondition;
}

void poFilterViewSupport::HandOverRecord(wxWindow* view, const wxCommandEvent& event,
                                         const std::function<void(poTabInfo&)>& fill)
{
    poTabInfo* info = new poTabInfo;
    fill(*info);
    // A fresh event, so that the parent sees it as new: the box's text up
    // to the caret and the record.
    wxCommandEvent open(event.GetEventType(), view->GetId());
    open.SetString(event.GetString());
    open.SetClientData(info);
    open.SetEventObject(view);
    // ProcessEvent runs the handlers before it returns, so the client data can be checked right
    // after it. Without a parent nobody can take the record, and it is deleted below.
    if (wxWindow* parent = view->GetParent())
        parent->GetEventHandler()->ProcessEvent(open);
    // Nobody took it over.
    if (open.GetClientData() == info)
        delete info;
}
