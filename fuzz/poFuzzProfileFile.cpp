#include "Library/PropertyGridBaseClasses/luXmlSafeText.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/PoltraObjects/Rdm/poRdmPidCodec.h"
#include "common/PoltraObjects/Rdm/poRdmProfileHandler.h"
#include "fuzz/poFuzzTargets.h"

#include <wx/datetime.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <memory>

// An RDM fixture profile file as a user may hand-edit or damage it. Bytes:
// the device model (manufacturer ID, model ID, software version: two, two
// and one byte), then the file. The profile of the model is found, each of
// its PID elements read into its fields, and each field decoded as the
// load does: an accepted setting is a whole number of its range, and the
// fields written back into a PID element read back the same.
int poFuzzProfileFile(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const poRdmLibDevice model(static_cast<uint16_t>((data[0] << 8) | data[1]),
                               static_cast<uint16_t>((data[2] << 8) | data[3]), data[4], 1);
    wxXmlDocument document;
    {
        wxLogNull quiet;
        wxMemoryInputStream file(data + 5, size - 5);
        if (!document.Load(file, "UTF-8") || !document.GetRoot())
            return 0;
    }
    wxXmlNode* profile = poRdmProfileHandler::FindDeviceProfile(document.GetRoot(), model);
    if (!profile)
        return 0;
    wxXmlNode scratch(wxXML_ELEMENT_NODE, "DeviceType");
    for (const wxXmlNode* element = profile->GetChildren(); element; element = element->GetNext())
    {
        if (element->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const std::vector<wxString> fields = poRdmProfileHandler::ReadPidFields(element);
        long pid = 0;
        if (!element->GetAttribute("PID").ToLong(&pid, 16) || pid < 0 || pid > 0xFFFF)
            continue;
        for (const wxString& field : fields)
        {
            long value = -1;
            wxString refusal;
            const bool accepted =
                poRdmPidCodec::DecodeProfileSetting(static_cast<int>(pid), field, &value, &refusal);
            poFuzzCheck(accepted ? refusal.empty() : !refusal.empty(),
                        "profile file: a refusal without reason");
            poFuzzCheck(!accepted || (value >= 0 && value <= 65535),
                        "profile file: a setting outside 16 bits");
        }
        if (pid == 0x0082 && !fields.empty())
        {
            const wxString label =
                poRdmProfileHandler::FillDate(fields[0], wxDateTime(1, wxDateTime::Jan, 2027));
            poFuzzCheck(poRdmPidCodec::CutLabel(label).utf8_str().length() <= 32,
                        "profile file: a cut label longer than a device holds");
        }
        // Written back as the save writes a value, the fields read the same.
        std::vector<wxString> clean;
        for (const wxString& field : fields)
            clean.push_back(luXmlSafeText::Clean(field));
        poRdmProfileHandler::AddPidElement(&scratch, static_cast<int>(pid), "Fuzz", clean);
        const std::vector<wxString> again = poRdmProfileHandler::ReadPidFields(scratch.GetChildren());
        poFuzzCheck(clean.size() < 2 || again == clean, "profile file: fields that do not read back");
        poFuzzCheck(clean.empty() || again.front() == clean.front(),
                    "profile file: a first field that does not read back");
    }
    return 0;
}
