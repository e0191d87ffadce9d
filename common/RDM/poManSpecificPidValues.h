#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct poRdmManSpecificPid;

// The values of one manufacturer-specific PID as its dialog lays them out:
// how many value rows it has, the request bytes built from the rows' texts
// and the texts a response shows in them. Two layouts: with a definition
// in the PID library the rows are the library's fields; without one they
// are the elements of what the device declared (data size and data type).
// Window-free, so the dialog's decisions are tested and fuzzed alone.
class poManSpecificPidValues
{
public:
    // One value of a request: its E1.20 data type and its text.
    struct Field
    {
        int m_Type = 0;
        wxString m_Text;
    };

    // What one response shows: per row its text, or nothing (the row
    // keeps what it showed) when the value does not lie inside the data.
    struct Display
    {
        std::vector<wxString> m_Texts;
        std::vector<bool> m_Shown;
        // Some row's value has a data type that is not defined (the user
        // is told once per response).
        bool m_UndefinedType = false;
    };

    // The number of value rows: the longest field list of the library
    // definition; without one, by the declared type: 1 for a bit field or
    // a text, else the declared size over the type's width (0 for an
    // undefined type).
    static int CountRows(const poRdmManSpecificPid& entry);

    // The parameter data of a request carrying the fields one after
    // another as the packer places them, from the start of the data to the
    // end of the last field, never more than an RDM message carries. With
    // the library layout the library's fields decide the size (the size
    // the device declared does not cut them); otherwise the declared size
    // does. False, after the packer told the user why, when a text cannot
    // be packed; fields of type 0 add nothing.
    static bool BuildRequest(const poRdmManSpecificPid& entry, bool fromLibrary, const std::vector<Field>& fields,
                             std::vector<uint8_t>* bytes);

    // The texts of rows 0 .. rows - 1 for a response's parameter data
    // (length bytes): labels and on/off texts of the library's GET response
    // fields, else the value by the declared data type. Only values inside
    // the data are shown.
    static Display ReadResponse(const poRdmManSpecificPid& entry, int rows, const uint8_t* data, size_t length);

    // The E1.20 data types of the values a SET of the PID carries, in
    // order: the library's SET fields, else the declared type once per
    // element the device declared. Empty when no type is known.
    static std::vector<int> SetFieldTypes(const poRdmManSpecificPid& entry);

    // A response's values as a profile keeps them, one decimal number (or
    // text) per field: the library's GET response fields placed one after
    // another, else the elements of the declared type. Only fields that
    // lie wholly inside the data; empty when no type is known.
    static std::vector<wxString> ReadFieldValues(const poRdmManSpecificPid& entry, const uint8_t* data,
                                                 size_t length);
};
