/*
 * Runs a library file of arbitrary content through the manufacturer-specific loader and checks
 * whatever entry comes back. The entry point takes the wanted manufacturer off the front of the
 * input and parses the rest. A null entry ends the run as a normal outcome. Otherwise each
 * parameter is checked, with CheckFields going over its four request and response lists.
 */
#include "common/RDM/poRdmManSpecificLoader.h"
#include "fuzz/poFuzzTargets.h"

#include <wx/log.h>

namespace
{
void CheckFields(const poRdmLibManSpecificParameterFieldList& fields)
{
    for (const auto& field : fields)
    {
        // Has to come before the checks below, which all dereference the entry.
        poFuzzCheck(field != nullptr, "PID library: an empty field entry");
        poFuzzCheck(field->m_Type >= poRDM_FIELD_NONE && field->m_Type <= poRDM_FIELD_INT32,
                    "PID library: a field type outside the data-type codes");
        // Labels are held as two parallel lists, so three values need three names.
        poFuzzCheck(field->m_LabelValues.size() == field->m_LabelNames.GetCount(),
                    "PID library: label values and names out of step");
        // Fields with a known type are done here; the rest of the loop concerns only
        // poRDM_FIELD_NONE.
        if (field->m_Type != poRDM_FIELD_NONE)
            continue;
        // A field of no known type describes nothing.
        poFuzzCheck(field->m_Name.empty() && field->m_LabelValues.empty() && field->m_RangeMin == -1 &&
                        field->m_RangeMax == -1 && field->m_MaxSize == -1 && field->m_MinSize == -1 &&
                        field->m_Multiplier == 0,
                    "PID library: a field without type kept a value");
    }
}
} // namespace

// A library file as a user may put beside the fixture library: two bytes
// name the manufacturer asked for (high byte first), the rest is the file.
int poFuzzPidLibrary(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    const int high = poFuzzTakeByte(&data, &size);
    // The high byte is read in a statement of its own because the operands of | have no fixed
    // order of evaluation. Bytes 0x4C, 0x53 give 0x4C53.
    const int manufacturerId = high << 8 | poFuzzTakeByte(&data, &size);
    std::unique_ptr<poRdmLibManSpecific> entry = poRdmManSpecificLoader::Parse(data, size, manufacturerId);
    if (!entry)
        return 0;
    poFuzzCheck(entry->m_ManufacturerID == manufacturerId, "PID library: the entry of another manufacturer");
    for (const auto& parameter : entry->m_Parameters)
    {
        poFuzzCheck(parameter != nullptr, "PID library: an empty parameter entry");
        poFuzzCheck(parameter->m_GetSubDeviceRange >= ROOT_DEVICE &&
                        parameter->m_GetSubDeviceRange <= ONLY_SUBDEVICES &&
                        parameter->m_SetSubDeviceRange >= ROOT_DEVICE &&
                        parameter->m_SetSubDeviceRange <= ONLY_SUBDEVICES,
                    "PID library: a sub-device range outside the keywords");
        CheckFields(parameter->m_GetRequest);
        CheckFields(parameter->m_GetResponse);
        CheckFields(parameter->m_SetRequest);
        CheckFields(parameter->m_SetResponse);
        // This asks only that something is found under the PID, so two parameters sharing one PID
        // still pass.
        poFuzzCheck(entry->FindParameter(parameter->m_Pid) != nullptr,
                    "PID library: a parameter not found by its PID");
    }
    return 0;
}
