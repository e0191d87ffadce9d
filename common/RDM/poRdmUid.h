#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// An E1.20 UID in its three forms: six bytes in wire order (manufacturer
// ID high byte first, then the device ID), a 48-bit number with the
// manufacturer ID in bits 47-32, and the text "MMMM-DDDDDDDD" (upper-case
// hexadecimal) that lists and show files carry, followed by " - n" for
// sub-device n. Every place that turns one form into another goes through
// here, so a table, a request and a stored match always agree.
class poRdmUid
{
public:
    static constexpr size_t kSize = 6;
    static constexpr uint32_t kAllDevices = 0xFFFFFFFFu;
    static constexpr uint16_t kAllManufacturers = 0xFFFF;
    // The UID this program sends from when it is the controller itself
    // (RDM over Art-Net): a manufacturer ID of the range E1.20 keeps for
    // prototypes, and "POLT" as the device ID.
    static constexpr uint64_t kDefaultControllerUid = 0x7FF0504F4C54ull;

    static uint16_t ManufacturerId(const uint8_t* uid);
    static uint32_t DeviceId(const uint8_t* uid);
    static uint64_t ToNumber(const uint8_t* uid);
    // The low 48 bits of number into six bytes.
    static void FromNumber(uint64_t number, uint8_t* uid);

    // A UID that names one responder. The broadcast UID (FFFF:FFFFFFFF),
    // a manufacturer's broadcast (xxxx:FFFFFFFF) and 0 reach every
    // responder or none; a table that lists one of them names no device.
    static bool IsDeviceUid(const uint8_t* uid);
    static bool IsDeviceUid(uint64_t number);

    // "MMMM-DDDDDDDD", and for a sub-device (1 and up) " - n" after it.
    static wxString FormatText(const uint8_t* uid);
    static wxString FormatText(const uint8_t* uid, int subDevice);
    static wxString FormatNumber(uint64_t number, int subDevice = 0);

    // Reads a UID text as FormatText writes it, with any number of leading
    // "*" (the mark a fixture puts on a stored UID whose device is away)
    // and blanks around the parts. The sub-device is 0 without " - n".
    // False, with nothing written, for any other text.
    static bool ParseText(const wxString& text, uint64_t* number, int* subDevice);
    // The text without its leading marks and blanks.
    static wxString StripMarks(const wxString& text);
};

// The UID the program sends its own RDM requests from (over Art-Net), as a
// 48-bit number; a setting, kDefaultControllerUid until it is read.
extern uint64_t g_RdmControllerUid;
