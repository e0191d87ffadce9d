#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

struct poRdmManSpecificPid;

// The most parameter data one RDM message carries.
constexpr size_t kRdmMaxParameterData = 231;

// Where field fieldIndex of the PID's SET request starts in its parameter
// data: the fields are packed one after another, so it is the sum of the
// widths of the fields before it as the PID library describes them (a text
// before it counts its maximum size, or the rest of the data when it has
// none). Without a description of those fields every field is taken to be
// as wide as this one (index × width).
size_t ManSpecificFieldOffset(const poRdmManSpecificPid& entry, int fieldIndex, int fieldType);

// Packs a typed text value as field fieldIndex of the parameter data of a
// manufacturer-specific PID. fieldType is the E1.20 data-type code (1 BOOL,
// 2 STRING, 3 UINT8, 4 INT8, 5 UINT16, 6 INT16, 7 UINT32, 8 INT32, 0 none);
// numbers are decimal, multi-byte values big-endian. Nothing is written
// beyond the first capacity bytes of buffer, the PID's data size or the
// 231 bytes of an RDM message; a text is cut to what is left there.
//
// Returns false, after telling the user why through the prompt, when the
// text is not a number of the type's range, the field does not fit or the
// type is unknown; a number inside the type's range but outside the PID's
// own minimum .. maximum is packed after a warning. On success *size is the
// field's width (the bytes written for a text).
bool PackManSpecificFieldValue(const poRdmManSpecificPid& entry, const wxString& text, int fieldIndex,
                               uint8_t* buffer, size_t capacity, size_t* size, int fieldType);
