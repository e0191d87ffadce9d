#pragma once

#include <wx/string.h>

#include <cstddef>

// What the sensor property reads of the device that owns it: the sensor
// definitions of the device's model record. The device implements it.
class poRdmSensorSource
{
public:
    virtual ~poRdmSensorSource() = default;

    // The definition at that position of the model record's sensor list
    // (E1.20 prefix and unit codes); false when the device has no model
    // record yet or the record has no sensor there.
    virtual bool GetSensorDefinition(size_t index, wxString* name, int* prefixCode, int* unitCode) const = 0;
};
