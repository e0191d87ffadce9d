/*
 * Feeds hand-built RDM parameter data to the decoders and encoders of poRdmPidCodec and compares
 * the fields, bytes and refusals that come back. No node, pool or responder takes part, and the
 * tests share no state, so they can run in any order. The first tests take device answers apart
 * and cut some of them short; the later ones go the other way, from values or profile text to the
 * bytes or number a SET would carry. Numbers of more than one byte stand high byte first
 * throughout.
 */
#include "common/PoltraObjects/Rdm/poRdmPidCodec.h"
#include "common/PoltraObjects/Rdm/poRdmResponse.h"

#include <gtest/gtest.h>

#include <vector>

typedef poRdmPidCodec Pid;

TEST(RdmPidCodec, DeviceInfoFieldsSitWhereE120PutsThem)
{
    // The expected fields all differ from one another, so a field taken from a neighbour's offset
    // would fail its check.
    const std::vector<uint8_t> kData = {
        0x01, 0x00,             // RDM protocol version 1.0
        0x12, 0x34,             // device model ID
        0x01, 0x01,             // product category: fixture
        0x00, 0x02, 0x03, 0x04, // software version ID
        0x00, 0x10,             // DMX footprint 16
        0x03, 0x05,             // personality 3 of 5
        0x01, 0xF4,             // start address 500
        0x00, 0x02,             // two sub-devices
        0x04,                   // four sensors
    };
    const Pid::DeviceInfo info = Pid::DecodeDeviceInfo(kData.data(), kData.size());
    EXPECT_EQ(0x0100, info.m_ProtocolVersion);
    EXPECT_EQ(0x1234, info.m_ModelId);
    EXPECT_EQ(0x0101, info.m_ProductCategory);
    EXPECT_EQ(0x00020304u, info.m_SoftwareVersionId);
    EXPECT_EQ(16, info.m_Footprint);
    EXPECT_EQ(3, info.m_Personality);
    EXPECT_EQ(5, info.m_PersonalityCount);
    // 0x01F4 is 1 * 256 + 244 = 500; read low byte first it would be 62465.
    EXPECT_EQ(500, info.m_StartAddress);
    EXPECT_EQ(2, info.m_SubDeviceCount);
    EXPECT_EQ(4, info.m_SensorCount);
    // The fields above add up to 2 + 2 + 2 + 4 + 2 + 2 + 2 + 2 + 1 = 19 bytes.
    EXPECT_EQ(19u, Pid::NeededBytes(Pid::PID_DEVICE_INFO));

    // Cut short, the missing fields read 0 and nothing beyond is read.
    const Pid::DeviceInfo cut = Pid::DecodeDeviceInfo(kData.data(), 11);
    // Eleven bytes end after the footprint's high byte, 0x00. The low byte 0x10 still lies in the
    // vector right behind, so a decoder that ignored the length would give 16 here instead of 0.
    EXPECT_EQ(0x00020304u, cut.m_SoftwareVersionId);
    EXPECT_EQ(0x0000, cut.m_Footprint) << "its low byte is missing";
    EXPECT_EQ(0, cut.m_SensorCount);
}

TEST(RdmPidCodec, ParameterDescriptionReadsSignedLimitsAndItsText)
{
    const std::vector<uint8_t> kData = {
        0x80, 0x01,             // PID
        0x02,                   // PDL
        0x06,                   // data type: signed 16
        0x03,                   // command class: GET and SET
        0x00,                   // type
        0x01,                   // unit: centigrade
        0x00,                   // prefix
        0xFF, 0xFF, 0xFF, 0x9C, // minimum -100
        0x00, 0x00, 0x00, 0x64, // maximum 100
        0x00, 0x00, 0x00, 0x00, // default 0
        'F', 'A', 'N', 0x00, 'x', // description, ended by its zero
    };
    // The text begins at byte 20, after eight bytes of header and three four-byte limits, and
    // stops at its zero, so the trailing 'x' must not show up.
    const Pid::ParameterDescription d = Pid::DecodeParameterDescription(kData.data(), kData.size());
    EXPECT_EQ(0x8001, d.m_Pid);
    EXPECT_EQ(2, d.m_DataSize);
    EXPECT_EQ(6, d.m_DataType);
    EXPECT_EQ(3, d.m_CommandClass);
    EXPECT_EQ(1, d.m_Unit);
    // 0xFFFFFF9C is 2^32 - 100; read as unsigned it would be 4294967196.
    EXPECT_EQ(-100, d.m_Min);
    EXPECT_EQ(100, d.m_Max);
    EXPECT_EQ(0, d.m_Default);
    EXPECT_EQ("FAN", d.m_Description);
}

TEST(RdmPidCodec, ListsTakeOnlyWholeEntries)
{
    const std::vector<uint8_t> pids = {0x00, 0xE0, 0x80, 0x01, 0x02}; // two PIDs and a stray byte
    EXPECT_EQ((std::vector<uint16_t>{0x00E0, 0x8001}), Pid::DecodePidList(pids.data(), pids.size()));

    const std::vector<uint8_t> slots = {
        0x00, 0x00, 0x00, 0x00, 0x01, // slot 0: primary, intensity (0x0001)
        0x00, 0x01, 0x01, 0x00, 0x00, // slot 1: fine of slot 0
        0x00, 0x02, 0x00,             // cut
    };
    // Each entry takes five bytes: offset, type and a two-byte label. Thirteen bytes make two
    // entries, and the three left over are dropped rather than padded with zeros.
    const std::vector<Pid::SlotInfo> info = Pid::DecodeSlotInfo(slots.data(), slots.size());
    // The indexing below needs both entries, so a wrong count has to end the test here.
    ASSERT_EQ(2u, info.size());
    EXPECT_EQ(0, info[0].m_Offset);
    EXPECT_EQ(0, info[0].m_Type);
    EXPECT_EQ(1, info[0].m_LabelId);
    EXPECT_EQ(1, info[1].m_Offset);
    EXPECT_EQ(1, info[1].m_Type);

    // Three bytes per entry, a two-byte offset and a value: 00 00 FF, then 00 01 80. The seventh
    // byte starts an entry that never completes.
    const std::vector<uint8_t> defaults = {0x00, 0x00, 0xFF, 0x00, 0x01, 0x80, 0x00};
    const std::vector<Pid::SlotDefault> values = Pid::DecodeSlotDefaults(defaults.data(), defaults.size());
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ(255, values[0].m_Value);
    EXPECT_EQ(1, values[1].m_Offset);
    EXPECT_EQ(128, values[1].m_Value);
}

TEST(RdmPidCodec, SmallAnswersDecodeToTheirFields)
{
    // The text has no terminating zero, so it has to end with the data.
    const std::vector<uint8_t> personality = {0x02, 0x00, 0x0C, 'B', 'a', 's', 'i', 'c'};
    const Pid::PersonalityDescription p = Pid::DecodePersonalityDescription(personality.data(), personality.size());
    EXPECT_EQ(2, p.m_Personality);
    EXPECT_EQ(12, p.m_Slots);
    EXPECT_EQ("Basic", p.m_Description);

    const std::vector<uint8_t> slot = {0x01, 0x02, 'P', 'a', 'n'};
    // A slot's index takes two bytes, while the indexed text decoded next has a one-byte index.
    // Reading this one the same way would give 1 and leave 0x02 in the text.
    const Pid::IndexedText description = Pid::DecodeSlotDescription(slot.data(), slot.size());
    EXPECT_EQ(0x0102, description.m_Index);
    EXPECT_EQ("Pan", description.m_Text);

    const std::vector<uint8_t> curve = {0x03, 'S', 0xC3, 0xBC, 'd'}; // UTF-8 text
    const Pid::IndexedText curveText = Pid::DecodeIndexedText(curve.data(), curve.size());
    EXPECT_EQ(3, curveText.m_Index);
    // The literal is split because a hex escape swallows every hex digit that follows, and 'd' is
    // one.
    EXPECT_EQ(wxString::FromUTF8("S\xC3\xBC" "d"), curveText.m_Text);

    const std::vector<uint8_t> block = {0x00, 0x08, 0x01, 0x00}; // footprint 8, base 256
    EXPECT_EQ(8, Pid::DecodeBlockAddress(block.data(), block.size()).m_Footprint);
    EXPECT_EQ(256, Pid::DecodeBlockAddress(block.data(), block.size()).m_Base);

    // The name starts at byte 13. The unit is the third byte; the type before it is 0, so mixing
    // up the two would show.
    const std::vector<uint8_t> sensor = {0x01, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'T', 'e', 'm', 'p'};
    const Pid::SensorDefinition definition = Pid::DecodeSensorDefinition(sensor.data(), sensor.size());
    EXPECT_EQ(1, definition.m_Sensor);
    EXPECT_EQ(1, definition.m_Unit);
    EXPECT_EQ("Temp", definition.m_Name);

    // 0xFFF6 is 65526, which as a signed 16-bit number is 65526 - 65536 = -10.
    const std::vector<uint8_t> value = {0x01, 0xFF, 0xF6}; // sensor 1: -10
    EXPECT_EQ(-10, Pid::DecodeSensorValue(value.data(), value.size()).m_Value);

    // 0x07EA is 7 * 256 + 234 = 2026; the other fields take one byte each.
    const std::vector<uint8_t> clock = {0x07, 0xEA, 12, 14, 11, 30, 5}; // 2026-12-14 11:30:05
    const Pid::Clock c = Pid::DecodeClock(clock.data(), clock.size());
    EXPECT_EQ(2026, c.m_Year);
    EXPECT_EQ(12, c.m_Month);
    EXPECT_EQ(14, c.m_Day);
    EXPECT_EQ(5, c.m_Second);

    const std::vector<uint8_t> selection = {0x02, 0x04};
    EXPECT_EQ(2, Pid::DecodeSelection(selection.data(), selection.size()).m_Current);
    EXPECT_EQ(4, Pid::DecodeSelection(selection.data(), selection.size()).m_Count);
    const std::vector<uint8_t> hours = {0x00, 0x01, 0x00, 0x00};
    EXPECT_EQ(65536u, Pid::DecodeLong(hours.data(), hours.size()));
    // A null pointer reads as 0 even when a length is given with it, so the length alone must not
    // lead to a read.
    EXPECT_EQ(0u, Pid::DecodeLong(nullptr, 4));
}

TEST(RdmPidCodec, ATextInTheFormOfNoCharacterIsNoText)
{
    // A device's text in UTF-8's form for a surrogate half or for a
    // character past U+10FFFF is no UTF-8: read as nothing, as other bytes
    // that are not UTF-8 are.
    for (const std::vector<uint8_t>& text : {std::vector<uint8_t>{'a', 0xED, 0xA0, 0x80},
                                             std::vector<uint8_t>{0xF4, 0xA9, 0xA9, 0xA7, 0x00, 'x'}})
    {
        // Both decoders have to agree. In the first text the valid 'a' before the bad bytes is not
        // kept either: one bad sequence empties the whole text.
        EXPECT_EQ(wxString(), poRdmPidCodec::DecodeText(text.data(), text.size()));
        EXPECT_EQ(wxString(), poRdmResponse::DecodeText(text.data(), text.size()));
    }
    // The 0xED behind the zero is no UTF-8 on its own, but the text has ended by then, so it must
    // not spoil what comes before.
    const std::vector<uint8_t> good = {'S', 0xC3, 0xBC, 'd', 0x00, 0xED};
    EXPECT_EQ(wxString::FromUTF8("S\xC3\xBC"
                                 "d"),
              poRdmPidCodec::DecodeText(good.data(), good.size()));
    EXPECT_EQ(wxString::FromUTF8("S\xC3\xBC"
                                 "d"),
              poRdmResponse::DecodeText(good.data(), good.size()));
}

TEST(RdmPidCodec, ManufacturerSpecificValuesReadByTheirDataType)
{
    struct Case
    {
        int type;
        std::vector<uint8_t> data;
        const char* text;
    };
    // The same bytes appear under a signed and an unsigned type, such as FF FE as 65534 and as -2,
    // so the type alone decides the reading. In the last row 0x01 is the high byte, and with a low
    // byte of 0 that makes 256.
    const Case kCases[] = {
        {1, {0x01}, "1"},                        // boolean
        {2, {'O', 'n', 0x00, 'x'}, "On"},        // string
        {3, {0xFF}, "255"},                      // unsigned 8
        {4, {0xFF}, "-1"},                       // signed 8
        {5, {0xFF, 0xFE}, "65534"},              // unsigned 16
        {6, {0xFF, 0xFE}, "-2"},                 // signed 16
        {7, {0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"}, // unsigned 32
        {8, {0xFF, 0xFF, 0xFF, 0xFF}, "-1"},     // signed 32
        {6, {0x01}, "256"},                      // short: the missing byte reads 0
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, Pid::FormatManSpecificValue(c.type, c.data.data(), c.data.size()));
    }
    // A string has no fixed size, so it asks for 0 bytes.
    EXPECT_EQ(2u, Pid::ManSpecificValueBytes(6));
    EXPECT_EQ(0u, Pid::ManSpecificValueBytes(2));
}

TEST(RdmPidCodec, SetDataIsEncodedOnlyWhenTheDeviceCanTakeIt)
{
    struct Case
    {
        // Wider than 16 bits, so that 65536 and 70000 reach the encoder uncut.
        unsigned address;
        bool ok;
        std::vector<uint8_t> data;
    };
    const Case kCases[] = {
        {1, true, {0x00, 0x01}},
        {512, true, {0x02, 0x00}},
        {0, false, {}},
        {513, false, {}},
        {65536, false, {}}, // would go as 00 00
        {70000, false, {}}, // would go as 11 70
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.address);
        // Starts empty for each row, so a refused address also has to leave the output without
        // bytes.
        std::vector<uint8_t> data;
        EXPECT_EQ(c.ok, Pid::EncodeDmxAddress(c.address, &data));
        EXPECT_EQ(c.data, data);
    }

    std::vector<uint8_t> label;
    wxString refusal;
    // Five characters but six bytes, as the umlaut takes two in UTF-8; the limit below counts
    // bytes.
    ASSERT_TRUE(Pid::EncodeLabel(wxString::FromUTF8("B\xC3\xBChne"), &label, &refusal));
    EXPECT_EQ((std::vector<uint8_t>{'B', 0xC3, 0xBC, 'h', 'n', 'e'}), label);
    // The vector still holds the six bytes from above; a size of 32 shows that they are replaced
    // and not added to.
    EXPECT_TRUE(Pid::EncodeLabel(wxString(32, 'x'), &label, &refusal));
    EXPECT_EQ(32u, label.size());
    EXPECT_FALSE(Pid::EncodeLabel(wxString(33, 'x'), &label, &refusal));
    EXPECT_TRUE(refusal.Contains("32 bytes"));
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x2C}), Pid::EncodeWord(300));
    EXPECT_EQ((std::vector<uint8_t>{0x07}), Pid::EncodeByte(7));
}

TEST(RdmPidCodec, AProfileSettingIsAWholeDecimalNumberOfItsRange)
{
    struct Case
    {
        int m_Pid;
        const char* m_Text;
        bool m_Ok;
        // Compared only where m_Ok is true.
        long m_Value;
    };
    // Each range is tried at or just past its upper end. A personality of 258 cut to one byte
    // would silently become 2, and the last number is too large for a 64-bit integer. Blanks
    // around a number are accepted, but hex and trailing letters are not.
    const Case kCases[] = {
        {Pid::PID_LAMP_ON_MODE, "3", true, 3},
        {Pid::PID_LAMP_ON_MODE, " 2 ", true, 2},
        {Pid::PID_LAMP_ON_MODE, "0x03", false, 0},
        {Pid::PID_LAMP_ON_MODE, "-1", false, 0},
        {Pid::PID_LAMP_ON_MODE, "12abc", false, 0},
        {Pid::PID_LAMP_ON_MODE, "223", true, 223},
        {Pid::PID_LAMP_ON_MODE, "224", false, 0},
        {Pid::PID_LAMP_STATE, "", false, 0},
        {Pid::PID_DISPLAY_LEVEL, "255", true, 255},
        {Pid::PID_DISPLAY_LEVEL, "300", false, 0},
        {Pid::PID_DISPLAY_INVERT, "2", true, 2},
        {Pid::PID_DISPLAY_INVERT, "3", false, 0},
        {Pid::PID_PAN_INVERT, "1", true, 1},
        {Pid::PID_PAN_INVERT, "2", false, 0},
        {Pid::PID_DMX_PERSONALITY, "0", false, 0},
        {Pid::PID_DMX_PERSONALITY, "258", false, 0},
        {Pid::PID_DMX_PERSONALITY, "abc", false, 0},
        {Pid::PID_DMX_START_ADDRESS, "512", true, 512},
        {Pid::PID_DMX_START_ADDRESS, "513", false, 0},
        {Pid::PID_DMX_START_ADDRESS, "99999999999999999999", false, 0},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(wxString::Format("%04X \"%s\"", c.m_Pid, c.m_Text).ToStdString());
        // No row expects -7, so finding it afterwards proves that a refusal did not touch the
        // output.
        long value = -7;
        wxString refusal;
        EXPECT_EQ(c.m_Ok, Pid::DecodeProfileSetting(c.m_Pid, c.m_Text, &value, &refusal));
        if (c.m_Ok)
        {
            EXPECT_EQ(c.m_Value, value);
            EXPECT_TRUE(refusal.empty());
        }
        else
        {
            EXPECT_EQ(-7, value);
            EXPECT_FALSE(refusal.empty());
        }
    }
}
