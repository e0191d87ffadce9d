/*
 * Shows unmatched RDM devices beside fixtures without a device, and pairs one of each on request
 * or creates fixtures for the devices. Two private pools are filled once from g_Pool; the filter
 * boxes query those pools and the lists are rebuilt from the result. List rows, the work list and
 * m_IdentifiedDevice hold plain pointers, so the pooled objects are watched and Forget clears
 * these places when one is deleted. Manual matching and fixture creation both end in Match, which
 * drops the pair from the pools and refills the lists. Pools must exist before the controls, and
 * the controls before the lists are filled.
 */
#include "common/Dialogs/Rdm/poRDMManualMatch.h"

#include "Library/Controls/luFilterComboCtrl.h"
#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Dialogs/Pickers/poPickFixtures.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseHooks.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"
#include "common/Wizards/poFixtureWizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <set>

namespace
{
// A list column: its heading, width, the property label it sorts by and
// the property key its heading stands for in the filter box.
struct Column
{
    const char* m_Heading;
    int m_Width;
    const char* m_SortLabel;
    const char* m_FilterKey;
};

const Column kDeviceColumns[] = {
    {"UID", 110, "UID", "GenericUID"},         {"Description", 200, "Type", "GenericType"},
    {"Node", 90, "Node", "InfoNode"},          {"Port", 60, "Port", "InfoPort"},
    {"Address", 60, "Address", "InfoAddress"},
};
const Column kFixtureColumns[] = {
    {"ID", 40, "ID", "GenericFixtureID"},
    {"Manufacturer", 140, "Manufacturer", "GenericManufacturer"},
    {"Type", 140, "Type", "GenericType"},
};

// Passed by address through SortItems as its data value. It lives on SortList's stack, which is
// enough because the sort finishes before the call returns.
struct SortKey
{
    wxString m_Label;
    bool m_Ascending;
};

// Both pointers come from the rows' item data. A pair in which either object lacks the property
// counts as equal, and descending order is the same comparison with its sign turned.
int wxCALLBACK CompareItems(wxIntPtr first, wxIntPtr second, wxIntPtr data)
{
    const SortKey* key = reinterpret_cast<const SortKey*>(data);
    const luProperty* a = reinterpret_cast<luObjectWithProperties*>(first)->FindPropertyByLabel(key->m_Label);
    const luProperty* b =
        reinterpret_cast<luObjectWithProperties*>(second)->FindPropertyByLabel(key->m_Label);
    if (!a || !b)
        return 0;
    const int result = a->Compare(b);
    return key->m_Ascending ? result : -result;
}

// A missing property reads as 0. For "Fixture ID" the callers take 0 as "not matched yet", so a
// device without that property still counts as unmatched.
int PropertyInt(const luObjectWithProperties* object, const char* label)
{
    const luProperty* property = object->FindPropertyByLabel(label);
    return property ? property->GetValueAsInt() : 0;
}

wxString ModelDescription(const poRdmDevice* device)
{
    const poRdmLibDevice* record = device->GetLibDevice();
    return record ? record->m_ModelDescription : wxString();
}

void BuildColumns(wxListCtrl* list, const Column* columns, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        list->InsertColumn(static_cast<long>(i), wxGetTranslation(columns[i].m_Heading), wxLIST_FORMAT_LEFT,
                           columns[i].m_Width);
}

void AddAliases(luFilterComboCtrl* filter, const Column* columns, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        filter->AddAlias(wxGetTranslation(columns[i].m_Heading), columns[i].m_FilterKey);
}

// A row's item data is its object as luObjectWithProperties.
luObjectWithProperties* RowObject(const wxListCtrl* list, long row)
{
    return reinterpret_cast<luObjectWithProperties*>(list->GetItemData(row));
}

// The parameter type matters: the object is converted to luObjectWithProperties before its address
// becomes a number, and RowObject casts back to exactly that type. Storing a derived pointer
// directly could give another address. cells needs at least one entry, since the first creates the
// row and the rest fill its columns.
void AppendRow(wxListCtrl* list, luObjectWithProperties* object, const wxArrayString& cells)
{
    const long row = list->InsertItem(list->GetItemCount(), cells[0]);
    for (size_t i = 1; i < cells.GetCount(); ++i)
        list->SetItem(row, static_cast<int>(i), cells[i]);
    list->SetItemTextColour(row, GetLightGreyColour());
    list->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(object));
}
} // namespace

// Both lists share the wxID_ANY list entries, so each of those handlers tells them apart by the
// event object. The filter event also arrives for any id and is sorted out by id in its handler.
wxBEGIN_EVENT_TABLE(poRDMManualMatch, wxDialog) EVT_LIST_COL_CLICK(wxID_ANY, poRDMManualMatch::OnColumnClick)
    EVT_COMMAND(wxID_ANY, luEVT_FILTER_APPLY, poRDMManualMatch::OnFilterApply)
        EVT_LIST_ITEM_SELECTED(wxID_ANY, poRDMManualMatch::OnDeviceSelected)
            EVT_LIST_ITEM_DESELECTED(wxID_ANY, poRDMManualMatch::OnDeviceDeselected)
                EVT_LIST_ITEM_ACTIVATED(wxID_ANY, poRDMManualMatch::OnItemActivated)
                    EVT_BUTTON(poRDMManualMatch::poID_MATCH, poRDMManualMatch::OnMatch)
                        EVT_BUTTON(poRDMManualMatch::poID_CREATE_FIXTURES, poRDMManualMatch::OnCreateFixtures)
                            EVT_CHECKBOX(poRDMManualMatch::poID_IDENTIFY, poRDMManualMatch::OnIdentifyToggled)
                                wxEND_EVENT_TABLE()

                                    poRDMManualMatch::Watcher::Watcher(poRDMManualMatch* owner)
    : m_Owner(owner)
{
    // Objects given a reference to this watcher send the deletion event here. The watcher holds no
    // state but its owner, which does the cleaning up in Forget.
    Bind(luEVT_OBJECT_DELETED, &Watcher::OnDeleted, this);
}

void poRDMManualMatch::Watcher::OnDeleted(wxCommandEvent& event)
{
    m_Owner->Forget(event.GetEventObject());
}

poRDMManualMatch::poRDMManualMatch(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(1000, 500),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialog"),
      m_DevicePool(luPool::MaxCapacity), m_FixturePool(luPool::MaxCapacity), m_Watcher(this)
{
    // The order is fixed: BuildControls hands the pools' lists to the filter boxes, and the two
    // fill calls at the end need both the filters and the list controls.
    FillPools();
    BuildControls();
    SetSize(wxSize(1000, 500));
    Centre(wxBOTH);
    FillDeviceList();
    FillFixtureList();
}

poRDMManualMatch::~poRDMManualMatch()
{
    // A device left identifying would go on until its own time runs out.
    if (poRdmDevice* device = GetSelectedDevice())
        device->SetIdentify(false, kIdentifyOffTime);
    // The map holds objects that still live, because Forget erases an entry when its object goes.
    // The references are given back here while m_Watcher still exists; otherwise a later deletion
    // would notify a destroyed watcher.
    for (const auto& entry : m_Watched)
        entry.second.m_Object->RemoveReference(&m_Watcher);
    m_Watched.clear();
    // The filter boxes query the pools: they go first.
    DestroyChildren();
}

// Runs once, from the constructor, so objects added to g_Pool later do not appear by themselves.
// Without g_Pool both pools stay empty and the dialog opens with empty lists.
void poRDMManualMatch::FillPools()
{
    if (!g_Pool)
        return;
    for (luObjectWithProperties* object : g_Pool->GetList()->GetVector())
    {
        poRdmDevice* device = dynamic_cast<poRdmDevice*>(object);
        if (device && IsCandidate(device))
        {
            m_DevicePool.Add(device, false);
            // The second argument marks the entry as a device. Forget then compares that stored
            // pointer with m_IdentifiedDevice and the work list without casting the dying object;
            // fixtures pass null and skip that step.
            Watch(device, device);
        }
    }
    // The result is copied into a local vector, so the loop does not depend on the query's own
    // list staying unchanged.
    const std::vector<luObjectWithProperties*> fixtures =
        g_Pool->Query("GenericDescription==Fixture")->GetVector();
    for (luObjectWithProperties* object : fixtures)
    {
        poFixture* fixture = dynamic_cast<poFixture*>(object);
        if (fixture && !fixture->GetRdmDevice())
        {
            m_FixturePool.Add(fixture, false);
            Watch(fixture, nullptr);
        }
    }
}

void poRDMManualMatch::BuildControls()
{
    wxPanel* panel = new wxPanel(this, wxID_ANY);
    SetDarkBackground(panel);
    SetLightForeground(panel);

    m_DeviceFilter =
        new luFilterComboCtrl(panel, poID_DEVICE_FILTER, m_DevicePool.GetList(), wxEmptyString, true, true);
    m_FixtureFilter =
        new luFilterComboCtrl(panel, poID_FIXTURE_FILTER, m_FixturePool.GetList(), wxEmptyString, true, true);
    AddAliases(m_DeviceFilter, kDeviceColumns, WXSIZEOF(kDeviceColumns));
    AddAliases(m_FixtureFilter, kFixtureColumns, WXSIZEOF(kFixtureColumns));
    // Single selection in both lists is what lets GetSelectedDevice and GetSelectedFixture stop at
    // the first selected row.
    m_DeviceList = new wxListCtrl(panel, poID_DEVICE_LIST, wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL);
    m_FixtureList = new wxListCtrl(panel, poID_FIXTURE_LIST, wxDefaultPosition, wxDefaultSize,
                                   wxLC_REPORT | wxLC_SINGLE_SEL);
    BuildColumns(m_DeviceList, kDeviceColumns, WXSIZEOF(kDeviceColumns));
    BuildColumns(m_FixtureList, kFixtureColumns, WXSIZEOF(kFixtureColumns));
    for (luFilterComboCtrl* filter : {m_DeviceFilter, m_FixtureFilter})
    {
        SetDarkBackground(filter);
        SetLightForeground(filter);
    }
    for (wxListCtrl* list : {m_DeviceList, m_FixtureList})
    {
        SetDarkBackground(list);
        list->SetTextColour(GetLightGreyColour());
    }

    m_IdentifyCheck = new wxCheckBox(panel, poID_IDENTIFY, _("Identify On"));
    SetLightForeground(m_IdentifyCheck);
    wxButton* create = new wxButton(panel, poID_CREATE_FIXTURES, _("Create Fixtures"));
    wxButton* match = new wxButton(panel, poID_MATCH, _("Match"));

    wxBoxSizer* devices = new wxBoxSizer(wxVERTICAL);
    devices->Add(m_DeviceFilter, 0, wxEXPAND | wxALL, 5);
    devices->Add(m_DeviceList, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* fixtures = new wxBoxSizer(wxVERTICAL);
    fixtures->Add(m_FixtureFilter, 0, wxEXPAND | wxALL, 5);
    fixtures->Add(m_FixtureList, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* lists = new wxBoxSizer(wxHORIZONTAL);
    // Both halves have proportion 1, so the device and fixture sides share the width equally when
    // the dialog is resized.
    lists->Add(devices, 1, wxEXPAND);
    lists->Add(fixtures, 1, wxEXPAND);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_IdentifyCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    // The spacer takes the free width, keeping the identify box at the left and the two buttons at
    // the right.
    buttons->AddStretchSpacer();
    buttons->Add(create, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(match, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(lists, 1, wxEXPAND);
    column->Add(buttons, 0, wxEXPAND);
    panel->SetSizer(column);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(panel, 1, wxEXPAND);
    SetSizer(top);
    Layout();
}

// ---------------------------------------------------------------------------
// Watching the objects

void poRDMManualMatch::Watch(luObjectWithProperties* object, poRdmDevice* device)
{
    // The deletion notice names the object by its base; the key is taken
    // while the object lives.
    const luObjectWithReference* key = object;
    // emplace refuses a key that is already present, so an object watched twice still gets one
    // reference. That matches the single RemoveReference per entry in the destructor.
    if (m_Watched.emplace(key, Watched{object, device}).second)
        object->AddReference(&m_Watcher);
}

void poRDMManualMatch::Forget(const wxObject* sender)
{
    // Called from the object's destructor: pointers are compared, never
    // followed or cast.
    const auto found = std::find_if(m_Watched.begin(), m_Watched.end(),
                                    [sender](const auto& entry)
                                    { return static_cast<const wxObject*>(entry.first) == sender; });
    // A sender that is not in the map has nothing stored here, so there is nothing to clear.
    if (found == m_Watched.end())
        return;
    // Copied before the erase, which destroys the map entry that found points to; the rest of the
    // method works from the copy.
    const Watched gone = found->second;
    m_Watched.erase(found);
    m_DevicePool.Remove(gone.m_Object, false, false, false);
    m_FixturePool.Remove(gone.m_Object, false, false, false);
    if (gone.m_Device)
    {
        if (m_IdentifiedDevice == gone.m_Device)
            m_IdentifiedDevice = nullptr;
        // The slot is set to null instead of being erased, because CreateFixtures may be in the
        // middle of walking this vector by index. Erasing would shift the later devices down and
        // make the loop pass over one.
        for (poRdmDevice*& device : m_WorkList)
        {
            if (device == gone.m_Device)
                device = nullptr;
        }
    }
    // The rows carry the raw pointer as item data. They must go now, before a sort or a selection
    // reads a destroyed object through them.
    RemoveRowsOf(m_DeviceList, gone.m_Object);
    RemoveRowsOf(m_FixtureList, gone.m_Object);
}

// Compares addresses without following them, so Match can ask about a device that may have been
// deleted during its call. Once Forget has erased the entry the answer is false.
bool poRDMManualMatch::IsWatched(const luObjectWithProperties* object) const
{
    for (const auto& entry : m_Watched)
    {
        if (entry.second.m_Object == object)
            return true;
    }
    return false;
}

void poRDMManualMatch::RemoveRowsOf(wxListCtrl* list, const luObjectWithProperties* object)
{
    if (!list)
        return;
    // Walks from the last row up, since deleting a row moves the later ones down. With rows 0 to
    // 4, deleting row 3 turns row 4 into row 3, which has already been looked at.
    for (long row = list->GetItemCount() - 1; row >= 0; --row)
    {
        if (RowObject(list, row) == object)
            list->DeleteItem(row);
    }
}

// ---------------------------------------------------------------------------
// Lists

bool poRDMManualMatch::IsCandidate(const poRdmDevice* device)
{
    // A device without a library record has no known category and is refused, as is a null device.
    // The limit itself is excluded: a category equal to kFirstNonFixtureCategory does not qualify.
    const poRdmLibDevice* record = device ? device->GetLibDevice() : nullptr;
    return record && record->m_ProductCategory < kFirstNonFixtureCategory;
}

poRdmDevice* poRDMManualMatch::GetDeviceAt(long row) const
{
    // GetNextItem returns -1 when nothing is selected, and this range check turns that into null
    // for GetSelectedDevice.
    if (row < 0 || row >= m_DeviceList->GetItemCount())
        return nullptr;
    // The unchecked downcast holds because FillDeviceList appends only objects that passed a
    // dynamic_cast to poRdmDevice. Any other code adding rows to this list must keep to that.
    return static_cast<poRdmDevice*>(RowObject(m_DeviceList, row));
}

poFixture* poRDMManualMatch::GetFixtureAt(long row) const
{
    if (row < 0 || row >= m_FixtureList->GetItemCount())
        return nullptr;
    // Relies on FillFixtureList in the same way: every row it appends is a poFixture.
    return static_cast<poFixture*>(RowObject(m_FixtureList, row));
}

poRdmDevice* poRDMManualMatch::GetSelectedDevice() const
{
    // The destructor and Forget's callers can run at times when no list has been built, so a
    // missing list simply means no selection.
    if (!m_DeviceList)
        return nullptr;
    return GetDeviceAt(m_DeviceList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

poFixture* poRDMManualMatch::GetSelectedFixture() const
{
    if (!m_FixtureList)
        return nullptr;
    return GetFixtureAt(m_FixtureList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// Rebuilds the list from what the filter lets through, so the previous selection is lost and
// callers that want one must set it afterwards. Devices that have gained a fixture ID since the
// pool was filled are left out even if they are still in the pool.
void poRDMManualMatch::FillDeviceList()
{
    m_DeviceList->DeleteAllItems();
    luObjectWithPropertiesPool shown;
    m_DeviceFilter->FilterInto(&shown);
    for (luObjectWithProperties* object : shown)
    {
        poRdmDevice* device = dynamic_cast<poRdmDevice*>(object);
        if (!device || PropertyInt(device, "Fixture ID") != 0)
            continue;
        // The cells must follow the order of kDeviceColumns, as AppendRow places them by position
        // and a header click picks the sort property by the same index.
        wxArrayString cells;
        cells.Add(device->GetValueString("GenericUID"));
        cells.Add(ModelDescription(device));
        cells.Add(device->GetValueString("InfoNode"));
        cells.Add(device->GetDisplayString("InfoPort"));
        cells.Add(device->GetValueString("InfoAddress"));
        AppendRow(m_DeviceList, device, cells);
    }
    // Rows were appended in the filter's order, so the last chosen sort is applied again after
    // each refill.
    SortList(m_DeviceList, m_DeviceSortColumn, m_DeviceSortAscending);
}

void poRDMManualMatch::FillFixtureList()
{
    m_FixtureList->DeleteAllItems();
    luObjectWithPropertiesPool shown;
    m_FixtureFilter->FilterInto(&shown);
    for (luObjectWithProperties* object : shown)
    {
        poFixture* fixture = dynamic_cast<poFixture*>(object);
        // Checked again here although FillPools did so too, because a fixture may have been given
        // a device since then.
        if (!fixture || fixture->GetRdmDevice())
            continue;
        wxArrayString cells;
        cells.Add(fixture->GetValueString("GenericFixtureID"));
        cells.Add(fixture->GetValueString("GenericManufacturer"));
        cells.Add(fixture->GetValueString("GenericType"));
        AppendRow(m_FixtureList, fixture, cells);
    }
    SortList(m_FixtureList, m_FixtureSortColumn, m_FixtureSortAscending);
}

void poRDMManualMatch::SortList(wxListCtrl* list, int column, bool ascending)
{
    const bool devices = list == m_DeviceList;
    const Column* columns = devices ? kDeviceColumns : kFixtureColumns;
    const int count =
        devices ? static_cast<int>(WXSIZEOF(kDeviceColumns)) : static_cast<int>(WXSIZEOF(kFixtureColumns));
    // A column outside the table, such as -1, leaves the rows in the order they have.
    if (!list || column < 0 || column >= count)
        return;
    // The selection is remembered by item data, not by row number: sorting moves the rows, but
    // each keeps its object pointer.
    std::set<wxUIntPtr> selected;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        selected.insert(list->GetItemData(row));
    SortKey key{columns[column].m_SortLabel, ascending};
    list->SortItems(CompareItems, reinterpret_cast<wxIntPtr>(&key));
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        // Only rows whose state differs are changed. A state change can raise selection events,
        // and those handlers switch identify on the devices.
        const bool wanted = selected.count(list->GetItemData(row)) != 0;
        if (wanted != (list->GetItemState(row, wxLIST_STATE_SELECTED) != 0))
            SelectRow(list, row, wanted);
    }
}

void poRDMManualMatch::SelectRow(wxListCtrl* list, long row, bool selected)
{
    // The last argument is the mask: it limits the change to the selected bit, so the row's focus
    // state stays as it was.
    list->SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

void poRDMManualMatch::OnColumnClick(wxListEvent& event)
{
    if (event.GetEventObject() == m_DeviceList)
    {
        // The direction flips at every header click, including a click on a different column.
        // FillDeviceList reuses both stored values when it sorts again.
        m_DeviceSortAscending = !m_DeviceSortAscending;
        m_DeviceSortColumn = event.GetColumn();
        SortList(m_DeviceList, m_DeviceSortColumn, m_DeviceSortAscending);
    }
    else if (event.GetEventObject() == m_FixtureList)
    {
        m_FixtureSortAscending = !m_FixtureSortAscending;
        m_FixtureSortColumn = event.GetColumn();
        SortList(m_FixtureList, m_FixtureSortColumn, m_FixtureSortAscending);
    }
    else
        event.Skip();
}

void poRDMManualMatch::OnFilterApply(wxCommandEvent& event)
{
    if (event.GetId() == poID_DEVICE_FILTER)
        FillDeviceList();
    else if (event.GetId() == poID_FIXTURE_FILTER)
        FillFixtureList();
}

// ---------------------------------------------------------------------------
// Identify

bool poRDMManualMatch::IsIdentifyChecked() const
{
    return m_IdentifyCheck && m_IdentifyCheck->GetValue();
}

void poRDMManualMatch::OnDeviceSelected(wxListEvent& event)
{
    if (event.GetEventObject() != m_DeviceList)
    {
        event.Skip();
        return;
    }
    poRdmDevice* device = GetDeviceAt(event.GetIndex());
    // The row left behind may not report its deselection (a refill drops
    // rows without a notice): it stops identifying here.
    if (IsIdentifyChecked() && m_IdentifiedDevice && m_IdentifiedDevice != device)
        m_IdentifiedDevice->SetIdentify(false, kIdentifyOffTime);
    // Remembered even while the box is unticked, so a later deselection or selection knows which
    // device to switch off once the box is ticked. Going from device A to B with the box ticked
    // sends off to A, then on to B; if A's deselection came first, this pointer was already null
    // and the off is not sent twice.
    m_IdentifiedDevice = device;
    if (device && IsIdentifyChecked())
        device->SetIdentify(true, kIdentifyOnTime);
}

void poRDMManualMatch::OnDeviceDeselected(wxListEvent& event)
{
    if (event.GetEventObject() != m_DeviceList)
    {
        event.Skip();
        return;
    }
    // Nothing is remembered when Match or Forget has already cleared the pointer, so no off
    // command is sent.
    if (!m_IdentifiedDevice)
        return;
    if (IsIdentifyChecked())
        m_IdentifiedDevice->SetIdentify(false, kIdentifyOffTime);
    m_IdentifiedDevice = nullptr;
}

void poRDMManualMatch::OnIdentifyToggled(wxCommandEvent&)
{
    // Works from the list's selection, not from m_IdentifiedDevice. Without a selected device the
    // box merely changes state, and OnDeviceSelected reads it at the next selection.
    poRdmDevice* device = GetSelectedDevice();
    if (!device)
        return;
    if (IsIdentifyChecked())
        device->SetIdentify(true, kIdentifyOnTime);
    else
        device->SetIdentify(false, kIdentifyOffTime);
}

// ---------------------------------------------------------------------------
// Matching

void poRDMManualMatch::OnMatch(wxCommandEvent&)
{
    MatchSelected();
}

void poRDMManualMatch::OnItemActivated(wxListEvent& event)
{
    if (event.GetEventObject() != m_DeviceList && event.GetEventObject() != m_FixtureList)
    {
        event.Skip();
        return;
    }
    // Activating a row in either list matches the current selection of both, so the other list
    // must have a selected row too; otherwise Match shows its message.
    MatchSelected();
}

void poRDMManualMatch::MatchSelected()
{
    Match(GetSelectedFixture(), GetSelectedDevice());
}

void poRDMManualMatch::Match(poFixture* fixture, poRdmDevice* device)
{
    if (!fixture || !device)
    {
        luPrompt::Get().ShowMessage(this, _("Please make sure you have selected a RDM Device and a Fixture"),
                                    _("Message"), wxOK | wxCENTRE);
        return;
    }
    device->MatchFixture(fixture, true);
    // The match may have asked the user; the device may have gone
    // meanwhile.
    if (IsWatched(device))
    {
        // The matched device is about to leave the list, and the refill reports no deselection for
        // it. Identify is therefore ended here and the pointer cleared, so that selecting the next
        // row does not switch the same device off again.
        if (IsIdentifyChecked())
            device->SetIdentify(false, kIdentifyOffTime);
        if (m_IdentifiedDevice == device)
            m_IdentifiedDevice = nullptr;
    }
    // Both go out of the pools before the refill, because the filters draw the new rows from
    // there.
    m_DevicePool.Remove(device, false, false, false);
    m_FixturePool.Remove(fixture, false, false, false);
    FillDeviceList();
    FillFixtureList();
    // Selecting the first row of each list lets the user go on to the next pair at once. For the
    // device list this can also run OnDeviceSelected, which starts identify on the new device when
    // the box is ticked.
    if (m_DeviceList->GetItemCount() > 0)
        SelectRow(m_DeviceList, 0, true);
    if (m_FixtureList->GetItemCount() > 0)
        SelectRow(m_FixtureList, 0, true);
}

unsigned poRDMManualMatch::GetNextFixtureID()
{
    // New fixtures start a fresh block of ten, as the add-fixture wizard's
    // first ID does.
    return poFixtureWizard::GetNextFixtureID(g_Pool);
}

// ---------------------------------------------------------------------------
// Creating fixtures

std::vector<poRdmDevice*> poRDMManualMatch::UnmatchedDevices() const
{
    std::vector<poRdmDevice*> devices;
    // Goes through the whole pool, not the visible rows, so a filter text does not limit which
    // devices get fixtures. The library record is required because CreateFixtures reads the model
    // from it without another check.
    for (luObjectWithProperties* object : m_DevicePool.GetList()->GetVector())
    {
        poRdmDevice* device = dynamic_cast<poRdmDevice*>(object);
        if (device && device->GetLibDevice() && PropertyInt(device, "Fixture ID") == 0)
            devices.push_back(device);
    }
    return devices;
}

// Inserts the device so that work stays ordered by model (ignoring case), then universe, then
// address. Returns false and leaves work unchanged when the device has no port or source universe,
// or when an entry has the same three keys.
bool poRDMManualMatch::InsertSorted(poRdmDevice* device, std::vector<poRdmDevice*>& work)
{
    struct Keys
    {
        wxString m_Model;
        unsigned m_Universe = 0;
        unsigned m_Address = 0;
    };
    const auto keysOf = [](poRdmDevice* of, Keys* keys)
    {
        poBasePortProperty* port = of ? of->GetPort() : nullptr;
        poUniverse* universe = port ? port->GetSourceUniverse(0) : nullptr;
        if (!universe)
            return false;
        keys->m_Model = ModelDescription(of);
        keys->m_Universe = universe->GetUniverseId();
        keys->m_Address = static_cast<unsigned>(PropertyInt(of, "Address"));
        return true;
    };
    const auto compare = [](const Keys& a, const Keys& b)
    {
        if (const int model = a.m_Model.CmpNoCase(b.m_Model))
            return model;
        if (a.m_Universe != b.m_Universe)
            return a.m_Universe < b.m_Universe ? -1 : 1;
        if (a.m_Address != b.m_Address)
            return a.m_Address < b.m_Address ? -1 : 1;
        return 0;
    };
    Keys keys;
    if (!keysOf(device, &keys))
        return false;
    size_t at = work.size();
    for (size_t i = 0; i < work.size(); ++i)
    {
        Keys other;
        // An entry that is null or has lost its universe cannot be compared; it is passed over and
        // stays where it is.
        if (!keysOf(work[i], &other))
            continue;
        const int order = compare(keys, other);
        if (order == 0)
            return false;
        // Keeps the first entry that sorts after the new device; the end of the list is the
        // default. With addresses 1 and 20 of one model and universe in work, address 10 sorts
        // after 1 and before 20, so at becomes 1 and it goes between them. The loop still runs on
        // to look for an equal entry.
        if (order < 0 && at == work.size())
            at = i;
    }
    work.insert(work.begin() + static_cast<std::ptrdiff_t>(at), device);
    return true;
}

void poRDMManualMatch::OnCreateFixtures(wxCommandEvent&)
{
    CreateFixtures();
}

void poRDMManualMatch::CreateFixtures()
{
    if (!g_Pool || !g_FixtureLibrary)
        return;
    const std::vector<poRdmDevice*> devices = UnmatchedDevices();
    std::vector<int> modelIds;
    wxArrayString modelNames;
    for (poRdmDevice* device : devices)
    {
        const poRdmLibDevice* record = device->GetLibDevice();
        // One entry per model, however many devices share it. modelIds and modelNames grow
        // together, so an index is valid in both: model IDs 5, 5 and 9 give {5, 9}, and a device
        // of model 9 later uses index 1 in picks.
        if (std::find(modelIds.begin(), modelIds.end(), record->m_ModelId) != modelIds.end())
            continue;
        modelIds.push_back(record->m_ModelId);
        modelNames.Add(record->m_ModelDescription);
    }
    if (modelIds.empty())
        return;

    wxArrayString picks;
    {
        poPickFixtures pick(this, "Pick Fixtures", modelNames, wxArrayString(modelNames.GetCount(), ""));
        if (luPrompt::Get().ShowModal(&pick) != wxID_OK)
            return;
        picks = pick.GetPickedFixtures();
    }

    // The list is a member, not a local, so that Forget can reach it while the loop below runs.
    m_WorkList.clear();
    for (poRdmDevice* device : devices)
        InsertSorted(device, m_WorkList);

    // From here to EndUpdate the loop skips a device with continue and does not return, which
    // keeps the two calls paired. A new early return would leave the pool in its update state.
    g_Pool->BeginUpdate();
    const poLibFixture* previous = nullptr;
    unsigned id = 0;
    // Each match may ask the user, while the main timer runs on: devices
    // deleted meanwhile are nulled in the work list.
    for (size_t i = 0; i < m_WorkList.size(); ++i)
    {
        poRdmDevice* device = m_WorkList[i];
        if (!device || !device->GetLibDevice())
            continue;
        const auto model = std::find(modelIds.begin(), modelIds.end(), device->GetLibDevice()->m_ModelId);
        if (model == modelIds.end())
            continue;
        const size_t index = static_cast<size_t>(model - modelIds.begin());
        wxString manufacturer, fixtureName, mode;
        // A model whose pick is missing or cannot be split gets no fixtures; the other models
        // carry on.
        if (index >= picks.GetCount() ||
            !poPickFixtures::SplitPick(picks[index], &manufacturer, &fixtureName, &mode))
            continue;
        poLibFixture* library = g_FixtureLibrary->GetLibFixture(manufacturer, fixtureName, mode);
        if (!library)
            continue;
        // Read again although InsertSorted needed it too: earlier matches in this loop may have
        // taken time, and the port or its universe may no longer be there.
        poBasePortProperty* port = device->GetPort();
        poUniverse* universe = port ? port->GetSourceUniverse(0) : nullptr;
        if (!universe)
            continue;

        // Devices of one model lie next to each other in the sorted list, so they get consecutive
        // IDs. If GetNextFixtureID gives 21, three devices with the same library fixture get 21,
        // 22 and 23; a change of library fixture asks for a new start. The first pass always asks,
        // since previous is null.
        id = library == previous ? id + 1 : GetNextFixtureID();
        previous = library;
        poFixture* fixture = new poFixture;
        fixture->SetLibFixture(library);
        fixture->ApplyLibraryColour(library);
        fixture->SetName(library->m_Fixture);
        fixture->SetFixtureId(id);
        // The universe's short name is always hexadecimal; read back with
        // Art-Net numbers in decimal it would name another universe.
        fixture->GetPatch()->SetPatchFromText(
            poUniverseRef::FormatShort(universe->GetUniverseType(),
                                       static_cast<int>(universe->GetUniverseId())) +
                wxString::Format(".%d", PropertyInt(device, "Address")),
            nullptr, nullptr);
        // Follows the patch text set above, in which the universe's short name is followed by a
        // dot and the device's address, for example ".17" for address 17.
        fixture->RefreshPatch();
        // A fixture that the pool does not accept still belongs to this loop and is deleted here.
        // Its ID is not handed out again within the run, so a gap remains.
        if (!g_Pool->Add(fixture, true))
        {
            delete fixture;
            continue;
        }
        // The hook is optional; when none is set the fixture is left without this placing step.
        if (poUniverseHooks::s_PlaceNewObject)
            poUniverseHooks::s_PlaceNewObject(fixture);
        // Uses the same path as the Match button, so both lists are refilled after each device. It
        // comes after the fixture has entered g_Pool, and it may wait for the user, which is why
        // the device is taken afresh from m_WorkList in each pass.
        Match(fixture, device);
    }
    // Emptied so that no device pointers stay behind between runs.
    m_WorkList.clear();
    g_Pool->EndUpdate();
}
