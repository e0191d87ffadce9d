#pragma once

#include "common/PoltraObjects/Rdm/poRdmDeviceWatch.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class poRdmDevice;
class poRdmLibDevice;
class wxDateTime;
class wxWindow;
class wxXmlDocument;
class wxXmlNode;

// RDM fixture profiles: the stored RDM settings of a device model (start
// address, personality, label, lamp, display, pan/tilt and manufacturer-
// specific values) in one XML file (".rqv", root
// "Poltra_RDM_Fixture_Profiles" version "1.0") at the path setting
// g_RdmFixtureProfilesLocation. Manufacturer elements stand ordered by ID,
// DeviceType elements by model ID and, within a model, numbered versions
// ascending with an "All" entry after those present when it was added; the
// PID elements of a profile stand in the reverse of the order they were
// saved in and are applied in the order they stand.
//
// Loading applies each device's profile through the device's settings; a
// change of start address or personality is asked first (one question for
// the whole load, through the prompt) and on Yes each device gets the
// values of its own profile. Devices deleted from the show while the
// handler works (a question is open) are skipped. GUI thread.
class poRdmProfileHandler
{
public:
    static constexpr const char* kRootName = "Poltra_RDM_Fixture_Profiles";
    static constexpr const char* kVersion = "1.0";
    static constexpr const char* kExtension = ".rqv";
    static constexpr const char* kWildcard = "RDM Fixture Profile(*.rqv)|*.rqv";

    // owner: the window whose questions and messages these are (also
    // their parent); may be null.
    explicit poRdmProfileHandler(wxWindow* owner);

    // Whether the file at the path is a profile file holding a profile for
    // the device.
    static bool HasProfile(const wxString& path, poRdmDevice* device);
    // Applies the matching profile to each device and tells the user which
    // device models have none.
    void LoadProfiles(const std::vector<poRdmDevice*>& devices);
    // Writes a new profile file holding only its root at the path setting
    // (".rqv" added when it does not end in it); false when the write
    // failed.
    bool CreateProfileFile();
    // Stores the device's current values of the PIDs as the profile of its
    // model, for its own software version or all versions, replacing an
    // earlier profile of the same entry. False, with nothing written, when
    // the device has no model record, the file at the path setting cannot
    // be read or is no profile file, or the write failed.
    bool SaveProfile(poRdmDevice* device, const std::vector<int>& pids, const wxString& label, bool allVersions);

    // --- The file (public for tests) ---
    // False when the file is missing or not UTF-8 XML; otherwise whether
    // its root is a profile file's.
    static bool ReadProfileFile(wxXmlDocument& document, const wxString& path);
    // Writes the document with an indentation of 2, whole or not at all.
    static bool WriteProfileFile(const wxXmlDocument& document, const wxString& path);
    static wxXmlNode* FindManufacturerElement(wxXmlNode* root, const poRdmLibDevice& model, bool create);
    // version: the software version id, or -1 for "All".
    static wxXmlNode* FindDeviceTypeElement(wxXmlNode* manufacturer, const poRdmLibDevice& model, long long version,
                                            bool create);
    // The device's profile: for its own software version, else for "All".
    static wxXmlNode* FindDeviceProfile(wxXmlNode* root, const poRdmLibDevice& model);
    // Adds a PID element before the other children of the parent.
    static void AddPidElement(wxXmlNode* parent, int pid, const wxString& description, const wxString& value);
    // The same for a value of several fields: "Value" holds the first (as a
    // one-field value is stored) and one "Field" child per field holds
    // each in order.
    static void AddPidElement(wxXmlNode* parent, int pid, const wxString& description,
                              const std::vector<wxString>& fields);
    // The fields a PID element holds: its "Field" children, else its
    // "Value" alone.
    static std::vector<wxString> ReadPidFields(const wxXmlNode* element);
    // The label with every "$DATE" replaced by the date and time.
    static wxString FillDate(const wxString& label, const wxDateTime& when);
    // The text a PID element holds for a standard setting ("Personality",
    // "StartAddress" ...); empty for PIDs a profile does not store this way.
    static wxString DescribeStandardPid(int pid);

    // Whether every device has the manufacturer, model and software
    // version of the first (a load of mixed devices is asked first).
    static bool AreAlike(const std::vector<poRdmDevice*>& devices);
    // The devices like the first, in their order.
    static std::vector<poRdmDevice*> KeepLikeFirst(const std::vector<poRdmDevice*>& devices);

    // The device models the last load found no profile for, one line each.
    const wxArrayString& GetMissingProfiles() const { return m_MissingProfiles; }
    // The values the last load did not send (not a number of the
    // setting's range, a label too long, fields missing), one line each.
    const wxArrayString& GetRefusedValues() const { return m_RefusedValues; }

private:
    // What a profile would change only after the user agreed.
    struct Pending
    {
        poRdmDevice* m_Device = nullptr;
        bool m_HasAddress = false;
        bool m_HasMode = false;
        wxString m_Address;
        wxString m_Mode;
    };

    // Notes a value the device did not take, once per load.
    void NoteRefusal(const wxXmlNode* element, const wxString& reason);

    // Sends the profile's settings but start address and personality,
    // which it notes in pending. True when a SET was queued.
    bool ApplyProfile(const wxXmlNode* deviceType, poRdmDevice* device, Pending* pending);
    void WriteDeviceProfile(wxXmlNode* deviceType, poRdmDevice* device, const std::vector<int>& pids,
                            const wxString& label);
    // The device's current value of a standard setting as a profile holds it.
    static wxString CurrentValue(poRdmDevice* device, int pid);

    // The owner window, parent of the handler's questions.
    wxWindow* m_Parent;
    poRdmDevice* m_Device = nullptr;
    poRdmLibDevice* m_LibDevice = nullptr;
    wxArrayString m_MissingProfiles;
    wxArrayString m_RefusedValues;
    // The devices of the load in progress.
    poRdmDeviceWatch m_Devices;
};
