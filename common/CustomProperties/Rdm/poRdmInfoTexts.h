#pragma once

#include <wx/string.h>

#include <cstddef>

// The text blocks the RDM control panel shows for a device, built from the
// device's counters and its model's slot list. The device hands in what it
// holds; nothing here keeps a reference.
class poRdmInfoTexts
{
public:
    static constexpr int kNotRead = -1;

    // The device counters: one line per counter the model supports, a dash
    // while it is not read; empty when neither is supported.
    static wxString BuildDeviceInfoText(bool hasDeviceHours, int deviceHours, bool hasPowerCycles,
                                        int powerCycles);
    // The lamp counters: always two lines.
    static wxString BuildLampInfoText(int lampHours, int lampStrikes);
    // One line of the slot list, ending in a line break: the slot number
    // (offset + 1), the label or else the slot definition and type, and the
    // default value when it is supported and read.
    static wxString BuildSlotLine(int slotOffset, const wxString& label, int slotType, int slotLabelId,
                                  bool defaultSupported, int defaultValue);

    // The value recorded beside the PID in two parallel lists (any indexable
    // containers with size()); empty when the PID is not listed or has no
    // value beside it.
    template <typename PidList, typename ValueList>
    static wxString FindPidValueText(const PidList& pids, const ValueList& values, int pid)
    {
        for (size_t i = 0; i < static_cast<size_t>(pids.size()); ++i)
        {
            if (static_cast<int>(pids[i]) == pid)
                return i < static_cast<size_t>(values.size()) ? wxString(values[i]) : wxString();
        }
        return wxString();
    }
};
