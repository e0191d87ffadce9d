#pragma once

#include "common/RDM/poRdmParameterDescription.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The E1.20 and E1.37-1 parameter data this program reads and writes, each
// PID's bytes to a plain struct and back, apart from any device, window or
// transport. Multi-byte fields are most significant byte first. A decoder
// reads 0 for any byte beyond the data it is given, so a short answer gives
// zeros, never a read past it; NeededBytes says how much a GET answer must
// carry before its fields mean anything.
class poRdmPidCodec
{
public:
    // PIDs, by their E1.20 and E1.37-1 names.
    enum : uint16_t
    {
        PID_QUEUED_MESSAGE = 0x0020,
        PID_SUPPORTED_PARAMETERS = 0x0050,
        PID_PARAMETER_DESCRIPTION = 0x0051,
        PID_DEVICE_INFO = 0x0060,
        PID_DEVICE_MODEL_DESCRIPTION = 0x0080,
        PID_MANUFACTURER_LABEL = 0x0081,
        PID_DEVICE_LABEL = 0x0082,
        PID_SOFTWARE_VERSION_LABEL = 0x00C0,
        PID_DMX_PERSONALITY = 0x00E0,
        PID_DMX_PERSONALITY_DESCRIPTION = 0x00E1,
        PID_DMX_START_ADDRESS = 0x00F0,
        PID_SLOT_INFO = 0x0120,
        PID_SLOT_DESCRIPTION = 0x0121,
        PID_DEFAULT_SLOT_VALUE = 0x0122,
        PID_DMX_BLOCK_ADDRESS = 0x0140,
        PID_SENSOR_DEFINITION = 0x0200,
        PID_SENSOR_VALUE = 0x0201,
        PID_CURVE = 0x0343,
        PID_CURVE_DESCRIPTION = 0x0344,
        PID_DEVICE_HOURS = 0x0400,
        PID_LAMP_HOURS = 0x0401,
        PID_LAMP_STRIKES = 0x0402,
        PID_LAMP_STATE = 0x0403,
        PID_LAMP_ON_MODE = 0x0404,
        PID_DEVICE_POWER_CYCLES = 0x0405,
        PID_DISPLAY_INVERT = 0x0500,
        PID_DISPLAY_LEVEL = 0x0501,
        PID_PAN_INVERT = 0x0600,
        PID_TILT_INVERT = 0x0601,
        PID_PAN_TILT_SWAP = 0x0602,
        PID_REAL_TIME_CLOCK = 0x0603,
        PID_LOCK_STATE = 0x0641,
        PID_LOCK_STATE_DESCRIPTION = 0x0642,
        PID_IDENTIFY_DEVICE = 0x1000,
        PID_RESET_DEVICE = 0x1001,
        PID_IDENTIFY_MODE = 0x1040,
        PID_POWER_ON_SELF_TEST = 0x1044,
    };
    static constexpr uint16_t kFirstManufacturerPid = 0x8000;
    // The DMX addresses a start or block address may name.
    static constexpr unsigned kFirstDmxAddress = 1;
    static constexpr unsigned kLastDmxAddress = 512;
    // DEVICE_LABEL carries at most this many bytes of text.
    static constexpr size_t kMaxLabelBytes = 32;

    struct DeviceInfo
    {
        uint16_t m_ProtocolVersion = 0;
        uint16_t m_ModelId = 0;
        uint16_t m_ProductCategory = 0;
        uint32_t m_SoftwareVersionId = 0;
        uint16_t m_Footprint = 0;
        uint8_t m_Personality = 0;
        uint8_t m_PersonalityCount = 0;
        uint16_t m_StartAddress = 0;
        uint16_t m_SubDeviceCount = 0;
        uint8_t m_SensorCount = 0;
    };
    using ParameterDescription = poRdmParameterDescription;
    // DMX_PERSONALITY, CURVE and LOCK_STATE: the current one of a count.
    struct Selection
    {
        uint8_t m_Current = 0;
        uint8_t m_Count = 0;
    };
    struct PersonalityDescription
    {
        uint8_t m_Personality = 0;
        uint16_t m_Slots = 0;
        wxString m_Description;
    };
    struct SlotInfo
    {
        int16_t m_Offset = 0;
        uint8_t m_Type = 0;
        uint16_t m_LabelId = 0;
    };
    struct SlotDefault
    {
        int16_t m_Offset = 0;
        uint8_t m_Value = 0;
    };
    // SLOT_DESCRIPTION (a 16-bit index) and CURVE_DESCRIPTION,
    // LOCK_STATE_DESCRIPTION (an 8-bit index): a number and its text.
    struct IndexedText
    {
        int m_Index = 0;
        wxString m_Text;
    };
    struct BlockAddress
    {
        uint16_t m_Footprint = 0;
        uint16_t m_Base = 0;
    };
    struct SensorDefinition
    {
        uint8_t m_Sensor = 0;
        uint8_t m_Type = 0;
        uint8_t m_Unit = 0;
        uint8_t m_Prefix = 0;
        wxString m_Name;
    };
    struct SensorValue
    {
        uint8_t m_Sensor = 0;
        int16_t m_Value = 0;
    };
    struct Clock
    {
        int m_Year = 0;
        int m_Month = 0;
        int m_Day = 0;
        int m_Hour = 0;
        int m_Minute = 0;
        int m_Second = 0;
    };

    // The bytes a GET answer of the PID must carry (0: any).
    static size_t NeededBytes(uint16_t pid);
    // PIDs whose answer only ends the wait for it.
    static bool IsQuietPid(uint16_t pid);
    // The bytes a manufacturer-specific value of an E1.20 data type reads.
    static size_t ManSpecificValueBytes(int dataType);
    // The NACK reason's name with a line end, "\n" for an unknown one.
    static const char* NackText(int reason);

    // --- GET answers ---
    static uint8_t DecodeByte(const uint8_t* data, size_t length);
    static uint16_t DecodeWord(const uint8_t* data, size_t length);
    static uint32_t DecodeLong(const uint8_t* data, size_t length);
    // UTF-8 text of the data, ended early by a zero byte.
    static wxString DecodeText(const uint8_t* data, size_t length);
    // SUPPORTED_PARAMETERS: every whole 16-bit PID.
    static std::vector<uint16_t> DecodePidList(const uint8_t* data, size_t length);
    static ParameterDescription DecodeParameterDescription(const uint8_t* data, size_t length);
    static DeviceInfo DecodeDeviceInfo(const uint8_t* data, size_t length);
    static Selection DecodeSelection(const uint8_t* data, size_t length);
    static PersonalityDescription DecodePersonalityDescription(const uint8_t* data, size_t length);
    // SLOT_INFO and DEFAULT_SLOT_VALUE: every whole entry (5 and 3 bytes).
    static std::vector<SlotInfo> DecodeSlotInfo(const uint8_t* data, size_t length);
    static std::vector<SlotDefault> DecodeSlotDefaults(const uint8_t* data, size_t length);
    static IndexedText DecodeSlotDescription(const uint8_t* data, size_t length);
    static IndexedText DecodeIndexedText(const uint8_t* data, size_t length);
    static BlockAddress DecodeBlockAddress(const uint8_t* data, size_t length);
    static SensorDefinition DecodeSensorDefinition(const uint8_t* data, size_t length);
    static SensorValue DecodeSensorValue(const uint8_t* data, size_t length);
    static Clock DecodeClock(const uint8_t* data, size_t length);
    // A manufacturer-specific value of the E1.20 data type as text (a
    // number in decimal, or the text of a string).
    static wxString FormatManSpecificValue(int dataType, const uint8_t* data, size_t length);

    // --- SET and GET parameter data ---
    static std::vector<uint8_t> EncodeByte(unsigned value);
    static std::vector<uint8_t> EncodeWord(unsigned value);
    // A DMX start or block address; false (nothing written) outside
    // 1..512: 0 means "none", and a 16-bit field would carry another
    // number past 512.
    static bool EncodeDmxAddress(unsigned address, std::vector<uint8_t>* data);
    // DEVICE_LABEL: the UTF-8 bytes without a terminating zero. False, with
    // the reason in refusal (when given), beyond 32 bytes: cut, the label
    // could end inside a character.
    static bool EncodeLabel(const wxString& label, std::vector<uint8_t>* data, wxString* refusal);
    // A profile's value text of a standard setting (personality, start
    // address, lamp, display, pan/tilt): the whole text, blanks around it
    // aside, as a decimal number inside what E1.20 allows for the setting.
    // False, with the reason in refusal (when given), for anything else.
    static bool DecodeProfileSetting(int pid, const wxString& text, long* value, wxString* refusal);
    // The label's longest start whose UTF-8 bytes a device label holds,
    // ending between characters.
    static wxString CutLabel(const wxString& label);
};
