#pragma once

#include "Library/PropertyGridBaseClasses/luPool.h"

#include <wx/dialog.h>

#include <map>
#include <vector>

class luFilterComboCtrl;
class poFixture;
class poRdmDevice;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;

// The modal dialog in which the user pairs RDM devices and fixtures by
// hand: on the left the RDM devices without a fixture, on the right the
// fixtures without an RDM device, each list with its filter box. "Match"
// (or a double click) links the selected pair; while "Identify On" is
// checked the selected device identifies itself; "Create Fixtures" makes a
// library fixture for every listed device of a model the user picks,
// patched where the device sits, and matches the two.
//
// The dialog holds the devices and fixtures in pools of its own without
// owning them, and watches each of them: one deleted while the dialog is
// open (the main timer runs on under a modal dialog) leaves its pool and
// its row at once. GUI thread.
class poRDMManualMatch : public wxDialog
{
public:
    enum
    {
        poID_DEVICE_FILTER = 6002,
        poID_FIXTURE_FILTER = 6003,
        poID_IDENTIFY = 6004,
        poID_CREATE_FIXTURES = 6005,
        poID_MATCH = 6006,
        poID_DEVICE_LIST = 6007,
        poID_FIXTURE_LIST = 6008,
    };
    // Identify times: on while selected, off when let go.
    static constexpr int kIdentifyOnTime = 30000;
    static constexpr int kIdentifyOffTime = 10000;
    // Devices of these product categories and above (power, scenic, data,
    // AV, monitor, control, test) are no fixtures.
    static constexpr int kFirstNonFixtureCategory = 0x0600;

    poRDMManualMatch(wxWindow* parent, const wxString& title);
    ~poRDMManualMatch() override;

    void FillDeviceList();
    void FillFixtureList();
    void SortList(wxListCtrl* list, int column, bool ascending);
    // Links the pair (with the device's questions), takes both out of the
    // lists and selects the first rows left. A missing side only brings a
    // message.
    void Match(poFixture* fixture, poRdmDevice* device);
    void MatchSelected();
    // Makes and matches fixtures for the listed devices (see the class).
    void CreateFixtures();

    // The first ID of a fresh block of fixture IDs: 1 in a show without
    // fixtures, else the next multiple of ten above the highest ID, plus
    // one (20 gives 21, 23 gives 31).
    static unsigned GetNextFixtureID();
    // A device the dialog works on: one with a model record of a fixture
    // category.
    static bool IsCandidate(const poRdmDevice* device);
    // Puts the device at its place in the work list of "Create Fixtures":
    // by model description (case ignored), the ID of its port's universe,
    // its address. A device without a port or universe, or with the same
    // three keys as one already listed, is left out; false then.
    static bool InsertSorted(poRdmDevice* device, std::vector<poRdmDevice*>& work);

    // --- Views and state (tests) ---
    wxListCtrl* GetDeviceList() const { return m_DeviceList; }
    wxListCtrl* GetFixtureList() const { return m_FixtureList; }
    luFilterComboCtrl* GetDeviceFilter() const { return m_DeviceFilter; }
    luFilterComboCtrl* GetFixtureFilter() const { return m_FixtureFilter; }
    wxCheckBox* GetIdentifyCheck() const { return m_IdentifyCheck; }
    const luPool& GetDevicePool() const { return m_DevicePool; }
    const luPool& GetFixturePool() const { return m_FixturePool; }
    poRdmDevice* GetIdentifiedDevice() const { return m_IdentifiedDevice; }
    poRdmDevice* GetDeviceAt(long row) const;
    poFixture* GetFixtureAt(long row) const;
    poRdmDevice* GetSelectedDevice() const;
    poFixture* GetSelectedFixture() const;
    bool IsSortAscending(bool deviceList) const
    {
        return deviceList ? m_DeviceSortAscending : m_FixtureSortAscending;
    }
    int GetSortColumn(bool deviceList) const { return deviceList ? m_DeviceSortColumn : m_FixtureSortColumn; }

protected:
    void OnColumnClick(wxListEvent& event);
    void OnFilterApply(wxCommandEvent& event);
    void OnDeviceSelected(wxListEvent& event);
    void OnDeviceDeselected(wxListEvent& event);
    void OnMatch(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnCreateFixtures(wxCommandEvent& event);
    void OnIdentifyToggled(wxCommandEvent& event);

private:
    // Receives the deletion notices of the watched objects; a plain
    // handler, so that the objects' other notices go nowhere else.
    class Watcher : public wxEvtHandler
    {
    public:
        explicit Watcher(poRDMManualMatch* owner);

    private:
        void OnDeleted(wxCommandEvent& event);
        poRDMManualMatch* m_Owner;
    };

    void BuildControls();
    void FillPools();
    // device: the object as a device, null for a fixture.
    void Watch(luObjectWithProperties* object, poRdmDevice* device);
    // The watched object that sent the notice is being deleted.
    void Forget(const wxObject* sender);
    bool IsWatched(const luObjectWithProperties* object) const;
    static void RemoveRowsOf(wxListCtrl* list, const luObjectWithProperties* object);
    // The devices "Create Fixtures" works on: those the device list shows
    // with an empty filter, in pool order.
    std::vector<poRdmDevice*> UnmatchedDevices() const;
    void SelectRow(wxListCtrl* list, long row, bool selected);
    bool IsIdentifyChecked() const;

    luPool m_DevicePool;
    luPool m_FixturePool;
    luFilterComboCtrl* m_DeviceFilter = nullptr;
    luFilterComboCtrl* m_FixtureFilter = nullptr;
    wxListCtrl* m_DeviceList = nullptr;
    wxListCtrl* m_FixtureList = nullptr;
    wxCheckBox* m_IdentifyCheck = nullptr;
    poRdmDevice* m_IdentifiedDevice = nullptr;
    int m_DeviceSortColumn = 0;
    bool m_DeviceSortAscending = true;
    int m_FixtureSortColumn = 0;
    bool m_FixtureSortAscending = true;
    Watcher m_Watcher;
    struct Watched
    {
        luObjectWithProperties* m_Object;
        poRdmDevice* m_Device;
    };
    std::map<const luObjectWithReference*, Watched> m_Watched;
    // The devices "Create Fixtures" still has to go through.
    std::vector<poRdmDevice*> m_WorkList;

    wxDECLARE_EVENT_TABLE();
};
