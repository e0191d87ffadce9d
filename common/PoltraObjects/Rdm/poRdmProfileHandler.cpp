/*
 * Keeps RDM device settings in an XML tree of manufacturer, device type and PID elements, and
 * sends them back to devices later. Saving finds or creates the branch for the device's model,
 * replaces its PID elements with current values and rewrites the whole document. Loading finds a
 * branch for each device, applies most values at once and holds back mode and start address until
 * one question covering all devices is answered. Message boxes can delete devices, so a load keeps
 * asking the m_Devices watch whether a device is still there. Refusals and missing profiles are
 * gathered and shown at the end.
 */
#include "common/PoltraObjects/Rdm/poRdmProfileHandler.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luXmlSafeText.h"
#include "Library/object/luTrace.h"
#include "Platform/luAtomicFile.h"
#include "common/CustomProperties/Rdm/poRdmReadingProperty.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/PoltraObjects/Rdm/poRdmPidCodec.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <string>

namespace
{
using Pid = poRdmPidCodec;

// Element names shared by the reading and the writing side. Changing one leaves the elements of
// existing files unfound, so their profiles count as missing or their values are passed over.
const char* const kManufacturer = "Manufacturer";
const char* const kDeviceType = "DeviceType";
const char* const kPidElement = "PID";
const char* const kFieldElement = "Field";

// The standard settings a profile stores: the PID, the element's
// description and the device property that holds the current value.
struct StandardSetting
{
    int m_Pid;
    // Written to the element's Description and put before a refusal of the mode or address.
    // Loading picks the setting by its PID number, not by this text.
    const char* m_Description;
    // The key given to FindProperty. It must match the device's property exactly, or CurrentValue
    // finds nothing and the setting is left out of the profile.
    const char* m_Key;
};
// A row here is what lets a standard PID be saved; WriteDeviceProfile passes over a standard PID
// without one. Loading does not consult the table to accept a PID, so a row taken out still leaves
// old profiles applying that value.
const StandardSetting kStandardSettings[] = {
    {Pid::PID_DEVICE_LABEL, "Label", "GenericLabel"},
    {Pid::PID_DMX_PERSONALITY, "Personality", "InfoMode"},
    {Pid::PID_DMX_START_ADDRESS, "StartAddress", "InfoAddress"},
    {Pid::PID_LAMP_STATE, "LampState", "LampLamp State"},
    {Pid::PID_LAMP_ON_MODE, "LampOnMode", "LampLamp On Mode"},
    {Pid::PID_DISPLAY_INVERT, "DisplayInvert", "DisplayDisplay Invert"},
    {Pid::PID_DISPLAY_LEVEL, "DisplayLevel", "DisplayDisplay Level"},
    {Pid::PID_PAN_INVERT, "PanInvert", "ConfigurationPan Invert"},
    {Pid::PID_TILT_INVERT, "TiltInvert", "ConfigurationTilt Invert"},
    {Pid::PID_PAN_TILT_SWAP, "PanTiltSwap", "ConfigurationPan/Tilt Swap"},
};

const StandardSetting* FindStandard(int pid)
{
    for (const StandardSetting& setting : kStandardSettings)
    {
        if (setting.m_Pid == pid)
            return &setting;
    }
    return nullptr;
}

// Gives -1 for an absent or unreadable attribute. That lies below every real ID, so such an
// element neither matches nor ends an ordered search, and ApplyProfile passes over it as a PID.
// The text "0082" gives 130.
long ReadHex(const wxXmlNode* element, const char* name)
{
    unsigned long value = 0;
    if (!element->GetAttribute(name).ToULong(&value, 16))
        return -1;
    return static_cast<long>(value & 0xFFFFFFFFul);
}

// "All" is -1, a missing Version 0, a number that number.
long long ReadVersion(const wxXmlNode* element)
{
    // The result is wider than 32 bits so that a full unsigned 32-bit software version fits beside
    // the -1 of "All" without colliding with it.
    wxString text;
    if (!element->GetAttribute("Version", &text))
        return 0;
    if (text == "All")
        return -1;
    long long value = 0;
    text.ToLongLong(&value);
    return value;
}

// The counterpart of ReadVersion: -1 becomes "All" and 10 becomes "10". Version 0 is written out
// as "0", which reads back the same as an absent attribute.
wxString VersionText(long long version)
{
    return version == -1 ? wxString("All") : wxString::Format("%lld", version);
}

// Inserts the child before the element, or appends it when there is none.
void InsertBefore(wxXmlNode* parent, wxXmlNode* child, wxXmlNode* before)
{
    if (before)
        parent->InsertChild(child, before);
    else
        parent->AddChild(child);
}

// The caller owns the node until it is put into a tree; from then on the parent deletes it with
// the rest of the document.
wxXmlNode* NewElement(const char* name)
{
    return new wxXmlNode(wxXML_ELEMENT_NODE, name);
}

// The three values a profile is keyed by.
bool SameModel(const poRdmLibDevice* a, const poRdmLibDevice* b)
{
    // False when either model is null, so two devices whose models are both unknown do not count
    // as the same.
    return a && b && a->m_ManufacturerId == b->m_ManufacturerId && a->m_ModelId == b->m_ModelId &&
           a->m_SoftwareVersionId == b->m_SoftwareVersionId;
}
} // namespace

poRdmProfileHandler::poRdmProfileHandler(wxWindow* owner) : m_Parent(owner) {}

// ---------------------------------------------------------------------------
// The file

bool poRdmProfileHandler::ReadProfileFile(wxXmlDocument& document, const wxString& path)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return false;
    {
        // Keeps wxWidgets from showing its own error for a file that does not parse; the caller
        // learns of it from the false result. The inner block ends the silence right after the
        // load.
        wxLogNull quiet;
        if (!document.Load(path, "UTF-8"))
            return false;
    }
    // A well-formed XML file with another root name or another version text is refused too, so
    // saving never adds a profile to a foreign document.
    const wxXmlNode* root = document.GetRoot();
    return root && root->GetName() == kRootName && root->GetAttribute("version") == kVersion;
}

bool poRdmProfileHandler::WriteProfileFile(const wxXmlDocument& document, const wxString& path)
{
    wxLogNull quiet;
    // The document is first built in memory, so a failed Save returns before the file on disk is
    // touched.
    wxMemoryOutputStream out;
    if (!document.Save(out, 2))
        return false;
    // The stream's buffer can be larger than the text in it, so the write position, not the buffer
    // size, gives the number of bytes to write.
    const wxStreamBuffer* buffer = out.GetOutputStreamBuffer();
    return luAtomicFile::Write(std::string(path.fn_str()), static_cast<const char*>(buffer->GetBufferStart()),
                               buffer->GetIntPosition());
}

// Relies on manufacturers standing in ascending ID order, and keeps that order when it adds one.
// With 0001 and 0050 present, a search for 0020 stops at 0050, and with create set the new element
// goes before it. Without create, null means not found. A new element exists only in memory until
// WriteProfileFile runs.
wxXmlNode* poRdmProfileHandler::FindManufacturerElement(wxXmlNode* root, const poRdmLibDevice& model, bool create)
{
    if (!root)
        return nullptr;
    wxXmlNode* stop = nullptr;
    for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != kManufacturer)
            continue;
        const long id = ReadHex(child, "ID");
        if (id == model.m_ManufacturerId)
            return child;
        // A greater ID proves the wanted one is not further on, and marks the place for a new
        // element. When none is greater, stop stays null and the element is appended.
        if (id > model.m_ManufacturerId)
        {
            stop = child;
            break;
        }
    }
    if (!create)
        return nullptr;
    wxXmlNode* element = NewElement(kManufacturer);
    element->AddAttribute("ID", wxString::Format("%04X", model.m_ManufacturerId));
    element->AddAttribute("Name", luXmlSafeText::Clean(model.m_ManufacturerLabel));
    InsertBefore(root, element, stop);
    return element;
}

// Entries are ordered by model ID, and one model may have several, told apart by version. With
// versions 5, 10 and "All" stored for a model, a new 7 goes before 10, while a new 12 passes all
// three, since 12 is not below the -1 of "All", and lands after them. The null manufacturer check
// lets a failed manufacturer search be passed straight in.
wxXmlNode* poRdmProfileHandler::FindDeviceTypeElement(wxXmlNode* manufacturer, const poRdmLibDevice& model,
                                                      long long version, bool create)
{
    if (!manufacturer)
        return nullptr;
    wxXmlNode* stop = nullptr;
    for (wxXmlNode* child = manufacturer->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != kDeviceType)
            continue;
        const long id = ReadHex(child, "ID");
        if (id == model.m_ModelId)
        {
            const long long other = ReadVersion(child);
            if (other == version)
                return child;
            // A numbered version goes before the first greater number; "All"
            // and numbers after it go on to the end of the model's entries.
            if (version != -1 && version < other)
            {
                stop = child;
                break;
            }
        }
        else if (id > model.m_ModelId)
        {
            stop = child;
            break;
        }
    }
    if (!create)
        return nullptr;
    wxXmlNode* element = NewElement(kDeviceType);
    element->AddAttribute("ID", wxString::Format("%04X", model.m_ModelId));
    element->AddAttribute("Name", luXmlSafeText::Clean(model.m_ModelDescription));
    element->AddAttribute("Version", VersionText(version));
    InsertBefore(manufacturer, element, stop);
    return element;
}

// A profile for the device's exact software version wins over the one for "All". A profile of some
// other numbered version is never used. Nothing is created here, so a null result leaves the
// document as it was.
wxXmlNode* poRdmProfileHandler::FindDeviceProfile(wxXmlNode* root, const poRdmLibDevice& model)
{
    wxXmlNode* manufacturer = FindManufacturerElement(root, model, false);
    if (!manufacturer)
        return nullptr;
    if (wxXmlNode* own = FindDeviceTypeElement(manufacturer, model, model.m_SoftwareVersionId, false))
        return own;
    return FindDeviceTypeElement(manufacturer, model, -1, false);
}

// Puts the element before its siblings, so PIDs end up in the reverse of the order they were
// added: 0082, 0500, 0501 are stored as 0501, 0500, 0082, and a load applies them in that stored
// order. The overload with several fields depends on this placing to find its element again.
void poRdmProfileHandler::AddPidElement(wxXmlNode* parent, int pid, const wxString& description,
                                        const wxString& value)
{
    if (!parent)
        return;
    wxXmlNode* element = NewElement(kPidElement);
    element->AddAttribute("Description", luXmlSafeText::Clean(description));
    element->AddAttribute("Value", luXmlSafeText::Clean(value));
    element->AddAttribute("PID", wxString::Format("%04X", pid));
    InsertBefore(parent, element, parent->GetChildren());
}

// A value of several fields is stored twice over: the first field in the element's Value, and all
// of them, the first included, as Field children. For fields 3 and 7, Value is 3 and the children
// are 3 and 7. A single field gets no children.
void poRdmProfileHandler::AddPidElement(wxXmlNode* parent, int pid, const wxString& description,
                                        const std::vector<wxString>& fields)
{
    AddPidElement(parent, pid, description, fields.empty() ? wxString() : fields[0]);
    if (!parent || fields.size() < 2)
        return;
    // The element just added stands first.
    wxXmlNode* element = parent->GetChildren();
    for (const wxString& field : fields)
    {
        wxXmlNode* child = NewElement(kFieldElement);
        child->AddAttribute("Value", luXmlSafeText::Clean(field));
        element->AddChild(child);
    }
}

// Reads back both forms that AddPidElement writes. Field children win when there are some;
// otherwise Value becomes the only field. An existing element thus gives at least one field,
// possibly an empty text, and only a null element gives none.
std::vector<wxString> poRdmProfileHandler::ReadPidFields(const wxXmlNode* element)
{
    std::vector<wxString> fields;
    if (!element)
        return fields;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
    {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == kFieldElement)
            fields.push_back(child->GetAttribute("Value"));
    }
    if (fields.empty())
        fields.push_back(element->GetAttribute("Value"));
    return fields;
}

// The date and time follow the current locale, and each $DATE in the label is replaced. Profiles
// keep the placeholder, so a device gets the moment of the load, not that of the save.
wxString poRdmProfileHandler::FillDate(const wxString& label, const wxDateTime& when)
{
    wxString filled = label;
    filled.Replace("$DATE", when.Format("%x") + " " + when.Format("%X"));
    return filled;
}

wxString poRdmProfileHandler::DescribeStandardPid(int pid)
{
    const StandardSetting* setting = FindStandard(pid);
    return setting ? wxString(setting->m_Description) : wxString();
}

// An empty text means there is nothing to store: the PID is not in the table, the device has no
// such property, or the number was not read yet. WriteDeviceProfile then leaves the PID out
// instead of storing a made-up 0. The device must not be null.
wxString poRdmProfileHandler::CurrentValue(poRdmDevice* device, int pid)
{
    const StandardSetting* setting = FindStandard(pid);
    const luProperty* property = setting ? device->FindProperty(setting->m_Key) : nullptr;
    if (!property)
        return wxString();
    // A number the device has not reported is no value of it.
    const poRdmReadingProperty* reading = dynamic_cast<const poRdmReadingProperty*>(property);
    // Properties of other types give a null cast here and count as having a value.
    if (reading && !reading->IsRead())
        return wxString();
    return wxString::Format("%d", property->GetValueAsInt());
}

// True also when only an "All" profile fits, since the search is the one a load uses.
bool poRdmProfileHandler::HasProfile(const wxString& path, poRdmDevice* device)
{
    const poRdmLibDevice* model = device ? device->GetLibDevice() : nullptr;
    wxXmlDocument document;
    if (!model || !ReadProfileFile(document, path))
        return false;
    return FindDeviceProfile(document.GetRoot(), *model) != nullptr;
}

bool poRdmProfileHandler::CreateProfileFile()
{
    const wxString path = g_RdmFixtureProfilesLocation.EndsWith(kExtension)
                              ? g_RdmFixtureProfilesLocation
                              : g_RdmFixtureProfilesLocation + kExtension;
    wxXmlDocument document;
    // An empty root with the version attribute is the least that ReadProfileFile accepts, so
    // profiles can be added to the new file straight away.
    wxXmlNode* root = NewElement(kRootName);
    root->AddAttribute("version", kVersion);
    document.SetRoot(root);
    return WriteProfileFile(document, path);
}

// ---------------------------------------------------------------------------
// Saving

bool poRdmProfileHandler::SaveProfile(poRdmDevice* device, const std::vector<int>& pids, const wxString& label,
                                      bool allVersions)
{
    m_Device = device;
    m_LibDevice = device ? device->GetLibDevice() : nullptr;
    if (!m_LibDevice)
        return false;
    const wxString path = g_RdmFixtureProfilesLocation;
    wxXmlDocument document;
    // Saving needs a readable profile file to add to. When it cannot be read, nothing is written,
    // so a damaged file is not replaced by one holding a single profile.
    if (!ReadProfileFile(document, path))
        return false;
    const long long version = allVersions ? -1 : static_cast<long long>(m_LibDevice->m_SoftwareVersionId);
    // Both searches create what they do not find, so a first save for a model adds its branch, and
    // profiles of other models and versions are written back along with it.
    wxXmlNode* manufacturer = FindManufacturerElement(document.GetRoot(), *m_LibDevice, true);
    wxXmlNode* deviceType = FindDeviceTypeElement(manufacturer, *m_LibDevice, version, true);
    WriteDeviceProfile(deviceType, device, pids, label);
    return WriteProfileFile(document, path);
}

void poRdmProfileHandler::WriteDeviceProfile(wxXmlNode* deviceType, poRdmDevice* device,
                                             const std::vector<int>& pids, const wxString& label)
{
    if (!deviceType || !device)
        return;
    // A profile saved again replaces the old one.
    while (wxXmlNode* child = deviceType->GetChildren())
    {
        // RemoveChild only unlinks the node, so it has to be deleted as well. Deleting it while
        // still linked would leave the parent pointing at freed memory.
        deviceType->RemoveChild(child);
        delete child;
    }
    poRdmLibDevice* model = device->GetLibDevice();
    for (const int pid : pids)
    {
        // The label must be tested before the table, which lists it too: CurrentValue would store
        // it as a number. Its text comes from the caller, not from the device.
        if (pid == Pid::PID_DEVICE_LABEL)
            AddPidElement(deviceType, pid, DescribeStandardPid(pid), label);
        else if (FindStandard(pid))
        {
            const wxString value = CurrentValue(device, pid);
            if (!value.empty())
                AddPidElement(deviceType, pid, DescribeStandardPid(pid), value);
        }
        else if (pid >= Pid::kFirstManufacturerPid && pid <= 0xFFFF && model)
        {
            const poRdmManSpecificPid* entry = model->FindManSpecificPid(pid);
            const wxString value = device->GetPidValueText(pid);
            // A value the device never gave would be refused when applied.
            if (!entry || value.empty())
                continue;
            // One field or none is stored as the plain value text; only a value of several fields
            // gets Field children.
            const std::vector<wxString> fields = device->GetPidFieldValues(pid);
            if (fields.size() > 1)
                AddPidElement(deviceType, pid, entry->m_Description, fields);
            else
                AddPidElement(deviceType, pid, entry->m_Description, value);
        }
    }
}

// ---------------------------------------------------------------------------
// Loading

bool poRdmProfileHandler::AreAlike(const std::vector<poRdmDevice*>& devices)
{
    // Null entries are dropped by KeepLikeFirst, so a list with one is never alike, while an empty
    // list is. Models A, A, B keep two of three and give false.
    return KeepLikeFirst(devices).size() == devices.size();
}

std::vector<poRdmDevice*> poRdmProfileHandler::KeepLikeFirst(const std::vector<poRdmDevice*>& devices)
{
    std::vector<poRdmDevice*> alike;
    // When the list is empty or its first entry is null there is nothing to compare with, and the
    // result is empty.
    const poRdmLibDevice* first = devices.empty() || !devices[0] ? nullptr : devices[0]->GetLibDevice();
    for (poRdmDevice* device : devices)
    {
        const poRdmLibDevice* model = device ? device->GetLibDevice() : nullptr;
        // A device whose model is not known yet is alike only to itself.
        if (device && (device == devices[0] || SameModel(model, first)))
            alike.push_back(device);
    }
    return alike;
}

// Returns true when a value was accepted that calls for reloading the device's properties. The
// label does not count, as it is read back on its own. Mode and start address are only noted in
// pending, because LoadProfiles must ask before sending them; if one occurs twice, the later
// element wins.
bool poRdmProfileHandler::ApplyProfile(const wxXmlNode* deviceType, poRdmDevice* device, Pending* pending)
{
    bool queued = false;
    for (const wxXmlNode* child = deviceType->GetChildren(); child; child = child->GetNext())
    {
        // A message box of a refused value runs the event loop: the device
        // may be gone after any step.
        if (!m_Devices.Has(device))
            return false;
        if (child->GetType() != wxXML_ELEMENT_NODE || child->GetName() != kPidElement)
            continue;
        const long pid = ReadHex(child, "PID");
        wxString value = child->GetAttribute("Value");
        wxString refusal;
        if (pid == Pid::PID_DEVICE_LABEL)
        {
            // Kept because value is overwritten with the filled-in text, which holds the time of
            // the load and could differ from device to device. Refusal lines built from it would
            // not match, and NoteRefusal could not drop the duplicates.
            const wxString stored = value;
            value = FillDate(value, wxDateTime::Now());
            // The device's label is read back, so the panel shows what it
            // took.
            if (device->ApplyProfileValue(static_cast<int>(pid), value, &refusal) && m_Devices.Has(device))
                device->SendGet(Pid::PID_DEVICE_LABEL);
            // Told as the file holds it, so every device of the load says
            // the same.
            if (!refusal.empty())
                refusal = wxString::Format(stored.Contains("$DATE")
                                               ? _("\"%s\" with the date filled in is longer than the %d bytes a "
                                                   "device label holds")
                                               : _("\"%s\" is longer than the %d bytes a device label holds"),
                                           stored, static_cast<int>(Pid::kMaxLabelBytes));
        }
        else if (pid == Pid::PID_DMX_PERSONALITY)
        {
            pending->m_HasMode = true;
            pending->m_Mode = value;
        }
        else if (pid == Pid::PID_DMX_START_ADDRESS)
        {
            pending->m_HasAddress = true;
            pending->m_Address = value;
        }
        else if (pid >= Pid::kFirstManufacturerPid && pid <= 0xFFFF)
        {
            if (device->ApplyProfileFieldValues(static_cast<int>(pid), ReadPidFields(child), &refusal))
                queued = true;
        }
        else if (pid >= 0 && device->ApplyProfileValue(static_cast<int>(pid), value, &refusal))
            queued = true;
        if (!refusal.empty())
            NoteRefusal(child, refusal);
    }
    return queued;
}

// Runs in a fixed order: apply each profile, ask about mode and address, reload the devices
// concerned, then report what was not found or not sent. The reports come last, so the user
// answers one question and sees each list once, however many devices were selected.
void poRdmProfileHandler::LoadProfiles(const std::vector<poRdmDevice*>& devices)
{
    // The watch and both lists are members that outlive a call, so leftovers of an earlier load
    // must go first.
    m_Devices.Clear();
    for (poRdmDevice* device : devices)
        m_Devices.Watch(device);
    m_MissingProfiles.Clear();
    m_RefusedValues.Clear();
    wxXmlDocument document;
    if (!ReadProfileFile(document, g_RdmFixtureProfilesLocation))
    {
        m_Devices.Clear();
        return;
    }
    std::vector<Pending> pendings;
    std::vector<poRdmDevice*> reload;
    const poRdmLibDevice* previousModel = nullptr;
    const wxXmlNode* previousProfile = nullptr;
    // Over a copy: the watch forgets devices deleted meanwhile.
    const std::vector<poRdmDevice*> order = m_Devices.GetDevices();
    for (poRdmDevice* device : order)
    {
        if (!m_Devices.Has(device))
            continue;
        const poRdmLibDevice* model = device->GetLibDevice();
        const wxXmlNode* profile = nullptr;
        // Neighbouring devices of one model share a single search, and its result may be null too.
        // A device with an unknown model is searched for afresh, as SameModel is false for it.
        if (previousModel && SameModel(model, previousModel))
            profile = previousProfile;
        else
        {
            profile = model ? FindDeviceProfile(document.GetRoot(), *model) : nullptr;
            if (!profile)
            {
                const wxString line = model ? model->m_ManufacturerLabel + " - " + model->m_ModelDescription +
                                                  " - " + model->m_SoftwareVersionLabel
                                            : device->GetUidText();
                // Devices of one model need not stand together, so the same line can come up
                // again; it is listed once.
                if (m_MissingProfiles.Index(line) == wxNOT_FOUND)
                    m_MissingProfiles.Add(line);
            }
        }
        previousModel = model;
        previousProfile = profile;
        if (!profile)
            continue;
        Pending pending;
        pending.m_Device = device;
        if (ApplyProfile(profile, device, &pending))
            reload.push_back(device);
        if (pending.m_HasAddress || pending.m_HasMode)
            pendings.push_back(pending);
    }
    if (!pendings.empty())
    {
        // One question covers all devices. No is the default button, so confirming by habit
        // changes no mode or address.
        const int answer = luPrompt::Get().ShowMessage(
            m_Parent,
            _("The selected RDM Fixture Profile will change the Mode and/or DMX Start Address. Are you sure you "
              "want to change the Mode and/or Address?"),
            _("Warning, Mode or Address will be changed!"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
        // Each device gets the values of its own profile; one deleted
        // while the question was open gets nothing.
        if (answer == wxID_YES)
        {
            for (const Pending& pending : pendings)
            {
                wxString refusal;
                if (pending.m_HasAddress && m_Devices.Has(pending.m_Device) &&
                    !pending.m_Device->ApplyProfileValue(Pid::PID_DMX_START_ADDRESS, pending.m_Address, &refusal) &&
                    !refusal.empty())
                    NoteRefusal(nullptr, DescribeStandardPid(Pid::PID_DMX_START_ADDRESS) + ": " + refusal);
                // Without this, a mode that fails without giving a reason would be reported with
                // the reason left from the address.
                refusal.clear();
                if (pending.m_HasMode && m_Devices.Has(pending.m_Device) &&
                    !pending.m_Device->ApplyProfileValue(Pid::PID_DMX_PERSONALITY, pending.m_Mode, &refusal) &&
                    !refusal.empty())
                    NoteRefusal(nullptr, DescribeStandardPid(Pid::PID_DMX_PERSONALITY) + ": " + refusal);
            }
        }
        // Whatever the answer, every device of the load reads its settings
        // again.
        reload = m_Devices.GetDevices();
    }
    for (poRdmDevice* device : reload)
    {
        // Asked before each reload, as a device in the list may have been deleted since it was
        // added.
        if (m_Devices.Has(device))
            device->ReloadProperties();
    }
    if (!m_MissingProfiles.IsEmpty())
    {
        wxString message = _("Could not find a RDM Fixture Profile for:\n");
        for (const wxString& line : m_MissingProfiles)
            message += line + "\n";
        luPrompt::Get().ShowMessage(m_Parent, message, _("Message"), wxOK);
    }
    if (!m_RefusedValues.IsEmpty())
    {
        wxString message = _("These values of the RDM Fixture Profile were not sent:\n");
        for (const wxString& line : m_RefusedValues)
            message += line + "\n";
        luPrompt::Get().ShowMessage(m_Parent, message, _("Message"), wxOK | wxICON_WARNING);
    }
    m_Devices.Clear();
}

void poRdmProfileHandler::NoteRefusal(const wxXmlNode* element, const wxString& reason)
{
    // Without an element the reason stands alone, so callers that pass null put the setting's name
    // in front themselves. An element with no Description is named by its PID, as in "PID 8001:
    // reason".
    wxString line = reason;
    if (element)
    {
        wxString name = element->GetAttribute("Description");
        if (name.empty())
            name = "PID " + element->GetAttribute("PID");
        line = name + ": " + reason;
    }
    luTrace("Profile value not sent: %s\n", static_cast<const char*>(line.utf8_str()));
    // The trace gets each refusal, but the list shown to the user holds equal lines once, so ten
    // devices refusing the same value give one line.
    if (m_RefusedValues.Index(line) == wxNOT_FOUND)
        m_RefusedValues.Add(line);
}
