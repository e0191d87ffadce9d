#pragma once

#include <wx/string.h>

#include <vector>

class poRdmDevice;

// The values an RDM profile reads from and sets in one device: the SETs
// that give a standard or manufacturer-specific PID a profile's value, and
// the GETs that read a PID's value for a profile. What the device answers
// is recorded by its response handler. Made on the stack for one call;
// all state stays in the device, whose friend it is. GUI thread only.
class poRdmDeviceProfileValues
{
public:
    explicit poRdmDeviceProfileValues(poRdmDevice& device) : m_Device(device) {}

    // Queues a SET that gives the PID the value (a profile's value text, a
    // whole decimal number inside the setting's range); false when nothing
    // was queued: an unchanged or unknown value, or a value that was
    // refused, whose reason then goes to refusal (when given).
    bool Apply(int pid, const wxString& value, wxString* refusal);
    // The same for a manufacturer-specific PID whose value has several
    // fields, one text per field of its SET.
    bool ApplyFields(int pid, const std::vector<wxString>& values, wxString* refusal);
    // Reads a PID's value for profiles (once per PID).
    void Request(int pid);
    // Reads a PID's value for a profile being saved: a value the device
    // already reported is kept and nothing is asked; one asked before and
    // still missing (lost or refused) is asked again. False when no GET
    // could be queued (the device is not online).
    bool Ask(int pid);

private:
    poRdmDevice& m_Device;
};
