/*
 * Exercises a sensor property that joins three sources by index: a list of names, a list of
 * readings, and the prefix and unit codes it asks its owner for. Names and readings can arrive
 * separately, so the lists may differ in length, and the tests cover a name without a reading, a
 * reading without a name and a reading not sent yet. A small owner object plays the device. The
 * earlier tests question the property directly; the later ones select the owner in a real grid and
 * look at the rows built for it.
 */
#include "common/CustomProperties/Rdm/poRdmSensorSource.h"
#include "common/CustomProperties/Rdm/poSensorProperty.h"
#include "tests/support/luGridTestFrame.h"
#include "tests/support/luScreenshot.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luTestObject.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/xml/xml.h>

#include <memory>
#include <vector>

namespace
{
struct SensorDefinition
{
    wxString name;
    int prefix;
    int unit;
};

// A device as the sensor property sees it: an object with an "Info"
// category holding the property, and a model record's sensor list, which
// the test may leave out (no record yet).
class SensorOwner : public luTestObject, public poRdmSensorSource
{
public:
    // The category and the property name together form "InfoSensors", the row name by which the
    // grid tests find the property.
    explicit SensorOwner(luPropertyGrid* grid = nullptr) : luTestObject("RDM_Device", grid)
    {
        AddCategory("Info");
        m_Sensors.Init(this, "Sensors", luPROPERTY_READONLY | luPROPERTY_LIST_COLUMN);
        AddProperty(&m_Sensors);
    }

    // On failure the output arguments stay untouched, so they may be used only after a true
    // result.
    bool GetSensorDefinition(size_t index, wxString* name, int* prefixCode, int* unitCode) const override
    {
        if (!m_HasRecord || index >= m_Definitions.size())
            return false;
        *name = m_Definitions[index].name;
        *prefixCode = m_Definitions[index].prefix;
        *unitCode = m_Definitions[index].unit;
        return true;
    }

    // What the device does when the model record and DEVICE_INFO arrive.
    void Load(const std::vector<SensorDefinition>& definitions, size_t valueCount)
    {
        m_HasRecord = true;
        m_Definitions = definitions;
        wxArrayString names;
        for (const SensorDefinition& definition : definitions)
            names.Add(definition.name);
        // Clear empties names as well as values, so it has to come before both are filled in. A
        // valueCount below the number of definitions leaves the last names without a value.
        m_Sensors.Clear();
        m_Sensors.SetSensorNames(names);
        for (size_t i = 0; i < valueCount; ++i)
            m_Sensors.AddSensor();
    }

    poSensorProperty m_Sensors;
    bool m_HasRecord = false;
    std::vector<SensorDefinition> m_Definitions;
};
} // namespace

TEST(SensorProperty, ValueTextsScaleTheirPrefix)
{
    struct Case
    {
        double value;
        int prefix;
        int unit;
        const char* text;
    };
    // With prefix 0x01, 235 is above 10 and becomes 235 / 10 = 23.50 without the "d", while 10
    // itself stays 10.00 dC. In the same way 100 with 0x02 and 1000 with 0x13 are not scaled yet,
    // but 101 and 1500 are, the latter moving from K to M. The space after the number stays even
    // when no unit follows.
    const Case kCases[] = {
        {235, 0x01, 0x01, "23.50 C"},
        {5, 0x01, 0x01, "5.00 dC"},
        {10, 0x01, 0x01, "10.00 dC"},
        {101, 0x02, 0x05, "1.01 A (DC)"},
        {100, 0x02, 0x05, "100.00 cA (DC)"},
        {1500, 0x13, 0x0A, "1.50 MW"},
        {1000, 0x13, 0x0A, "1000.00 KW"},
        {250, 0x03, 0x02, "250.00 mV (DC)"},
        {2500, 0x03, 0x02, "2.50 V (DC)"},
        {0, 0x00, 0x00, "0.00 "},
        // Negative values are never scaled.
        {-2000, 0x03, 0x02, "-2000.00 mV (DC)"},
        {-50, 0x01, 0x01, "-50.00 dC"},
        // Other prefixes and unknown codes pass as they are.
        {7, 0x14, 0x0A, "7.00 MW"},
        {7, 0x0B, 0x1E, "7.00 "},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.text, poSensorProperty::FormatSensorValue(c.value, c.prefix, c.unit)) << c.value;
}

TEST(SensorProperty, NamesAndValuesComeFromTheirOwnSources)
{
    SensorOwner owner;
    poSensorProperty& sensors = owner.m_Sensors;
    EXPECT_EQ("Sensors", sensors.GetLabel());
    // DEVICE_INFO before the model record: values, no names, no texts.
    sensors.AddSensor();
    sensors.AddSensor();
    // The reading goes into slot 1 before any name exists, and it must still be there when the
    // names arrive.
    sensors.SetSensorValue(42, 1);
    EXPECT_EQ(0u, sensors.GetSensorCount());
    EXPECT_EQ("", sensors.GetSensorName(1));
    EXPECT_EQ("", sensors.GetSensorValueText(1));
    EXPECT_EQ(" | ", sensors.GetValueAsString());

    // The record is filled in by hand because Load would call Clear and lose the 42.
    owner.m_HasRecord = true;
    owner.m_Definitions = {{"Head", 0, 0x01}, {"Fan", 0, 0x08}, {"Spare", 0, 0}};
    wxArrayString names;
    names.Add("Head");
    names.Add("Fan");
    names.Add("Spare");
    sensors.SetSensorNames(names);
    EXPECT_EQ(3u, sensors.GetSensorCount());
    EXPECT_EQ("Fan", sensors.GetSensorName(1));
    EXPECT_EQ("42.00 Hz", sensors.GetSensorValueText(1));
    // A name without a value shows no value.
    EXPECT_EQ("Spare", sensors.GetSensorName(2));
    EXPECT_EQ("", sensors.GetSensorValueText(2));
    // A sensor not read yet says so; it never shows a 0 it was not sent.
    EXPECT_EQ("N/A", sensors.GetSensorValueText(0));
    // The joined text runs over the readings and not over the names, so "Spare" has no part in it.
    EXPECT_EQ("N/A | 42.00 Hz", sensors.GetValueAsString());

    // Refresh empties names and values.
    sensors.Clear();
    EXPECT_EQ(0u, sensors.GetSensorCount());
    EXPECT_EQ(0u, sensors.GetValueCount());
    EXPECT_EQ("", sensors.GetValueAsString());
}

TEST(SensorProperty, ValueStringJoinsAllValues)
{
    SensorOwner owner;
    owner.Load({{"A", 0, 0}, {"B", 0, 0}, {"C", 0, 0}}, 3);
    for (size_t i = 0; i < 3; ++i)
        owner.m_Sensors.SetSensorValue(static_cast<double>(i + 1), i);
    // Unit code 0 leaves the space after each number with nothing behind it, hence two spaces
    // before each bar and one at the end.
    EXPECT_EQ("1.00  | 2.00  | 3.00 ", owner.m_Sensors.GetValueAsString());
    EXPECT_EQ("1.00  | 2.00  | 3.00 ", owner.m_Sensors.GetDisplayString());
}

TEST(SensorProperty, ValueBeyondTheSensorsIsDroppedWithoutStamp)
{
    SensorOwner owner;
    owner.Load({{"Head", 0, 0x01}}, 1);
    poSensorProperty& sensors = owner.m_Sensors;
    EXPECT_EQ("", sensors.GetLastUpdate());
    // Only slot 0 exists, so index 1 lies just past the end. Neither the reading nor the update
    // time may change.
    sensors.SetSensorValue(99, 1);
    EXPECT_EQ("", sensors.GetLastUpdate());
    EXPECT_EQ("N/A", sensors.GetSensorValueText(0));
    sensors.SetSensorValue(21, 0);
    EXPECT_FALSE(sensors.GetLastUpdate().empty());
    EXPECT_EQ("21.00 C", sensors.GetSensorValueText(0));
    // Clear keeps the time of the last value.
    const wxString stamp = sensors.GetLastUpdate();
    sensors.Clear();
    EXPECT_EQ(stamp, sensors.GetLastUpdate());
}

TEST(SensorProperty, InfoTextListsEachNamedSensor)
{
    SensorOwner owner;
    poSensorProperty& sensors = owner.m_Sensors;
    EXPECT_EQ("Last Update: \n\n", sensors.GetSensorInfoText());
    owner.Load({{"Head", 0x01, 0x01}, {"Lamp", 0x13, 0x0A}, {"Spare", 0, 0}}, 2);
    // Sensors not read yet say so; one without a value shows nothing.
    EXPECT_EQ("Last Update: \n\nHead: N/A\nLamp: N/A\nSpare: ", sensors.GetSensorInfoText());
    sensors.SetSensorValue(1500, 1);
    // The time is not known beforehand, so the expected text takes it from the property itself.
    EXPECT_EQ("Last Update: " + sensors.GetLastUpdate() + "\n\nHead: N/A\nLamp: 1.50 MW\nSpare: ",
              sensors.GetSensorInfoText());
}

TEST(SensorProperty, IsNeitherSavedNorEditedNorCopied)
{
    SensorOwner owner;
    owner.Load({{"Head", 0, 0x01}}, 1);
    owner.m_Sensors.SetSensorValue(30, 0);
    wxXmlNode category(wxXML_ELEMENT_NODE, "Info");
    owner.m_Sensors.SaveToXml(&category);
    EXPECT_EQ(nullptr, category.GetChildren());
    EXPECT_EQ(nullptr, category.GetAttributes());
    EXPECT_EQ(nullptr, owner.m_Sensors.CloneValue());
    owner.m_Sensors.SetVariant(wxVariant(wxString("1")));
    EXPECT_EQ("30.00 C", owner.m_Sensors.GetSensorValueText(0));
    poSensorProperty other;
    // One property holds a reading and the other has none, yet they compare as equal: readings do
    // not count as a difference between devices.
    EXPECT_EQ(0, owner.m_Sensors.Compare(&other));
    other.CopyFrom(&owner.m_Sensors);
    EXPECT_EQ(0u, other.GetValueCount());
}

TEST(SensorProperty, CanBeCreatedByItsClassName)
{
    // Creation by name works only while the class is registered in the wxWidgets class
    // information, which also has to name luMultiProperty as a base.
    wxObject* made = wxCreateDynamicObject("poSensorProperty");
    ASSERT_NE(nullptr, made);
    poSensorProperty* sensors = dynamic_cast<poSensorProperty*>(made);
    EXPECT_NE(nullptr, sensors);
    EXPECT_TRUE(made->IsKindOf(wxCLASSINFO(luMultiProperty)));
    delete made;
}

namespace
{
struct SensorGrid : ::testing::Test, luGridTestFrame
{
    // Base classes are built before members, so the grid already exists when owner receives it.
    SensorGrid() : luGridTestFrame("Sensors", wxSize(420, 300)), owner(grid)
    {
        owner.SetUndoController(&undo);
    }
    // Deselecting happens while both the owner and the grid are still alive. The owner is
    // destroyed next and the frame's base class after it.
    ~SensorGrid() override { owner.SetSelected(false, false, 0); }

    // Deselecting first makes the selection a real change even when the owner was already
    // selected. Readings have to be set before this call, since the tests look at the rows as soon
    // as the wait is over.
    void Show()
    {
        owner.SetSelected(false, false, 0);
        owner.SetSelected(true, false, 0);
        EXPECT_TRUE(WaitForRebuild());
    }

    SensorOwner owner;
};
} // namespace

TEST_F(SensorGrid, ShowsOneRowPerSensorUnderTheCount)
{
    owner.Load({{"Head", 0x01, 0x01}, {"", 0x13, 0x0A}, {"Fan", 0, 0x08}}, 3);
    owner.m_Sensors.SetSensorValue(235, 0);
    owner.m_Sensors.SetSensorValue(1500, 1);
    owner.m_Sensors.SetSensorValue(50, 2);
    Show();
    EXPECT_EQ("3 Sensor(s)", RowText("InfoSensors"));
    // A sensor without a name is shown by its number.
    EXPECT_EQ("Head,Sensor 2,Fan", ShownChildren("InfoSensors"));
    EXPECT_EQ("23.50 C", RowText("InfoSensors.Head"));
    EXPECT_EQ("1.50 MW", RowText("InfoSensors.Sensor 2"));
    EXPECT_EQ("50.00 Hz", RowText("InfoSensors.Fan"));
    EXPECT_FALSE(ExpectRow("InfoSensors")->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_FALSE(ExpectRow("InfoSensors")->IsEnabled());
}

// The count goes by names, so a reading slot alone gives 0 sensors. The row is still created and
// can be found, but it is hidden.
TEST_F(SensorGrid, DeviceWithoutSensorNamesHasNoVisibleRow)
{
    owner.m_Sensors.AddSensor();
    Show();
    wxPGProperty* row = ExpectRow("InfoSensors");
    ASSERT_NE(nullptr, row);
    EXPECT_TRUE(row->HasFlag(wxPG_PROP_HIDDEN));
    EXPECT_EQ("0 Sensor(s)", RowText("InfoSensors"));
}

// Rows are looked up by name, so names under one parent must differ while labels may repeat. The
// unnamed third sensor takes "Sensor 3" from its position, and the fourth, which really has that
// name, becomes "Sensor 3 #2" and keeps its label.
TEST_F(SensorGrid, SensorsOfOneNameEachKeepTheirRow)
{
    owner.Load({{"Temp", 0, 0x01}, {"Temp", 0, 0x01}, {"", 0, 0}, {"Sensor 3", 0, 0}}, 4);
    owner.m_Sensors.SetSensorValue(20, 0);
    owner.m_Sensors.SetSensorValue(30, 1);
    Show();
    ASSERT_EQ(4u, ExpectRow("InfoSensors")->GetChildCount());
    EXPECT_EQ("20.00 C", RowText("InfoSensors.Temp"));
    EXPECT_EQ("30.00 C", RowText("InfoSensors.Temp #2"));
    EXPECT_EQ("Temp", ExpectRow("InfoSensors.Temp #2")->GetLabel());
    EXPECT_EQ("Sensor 3", ExpectRow("InfoSensors.Sensor 3 #2")->GetLabel());
}

TEST_F(SensorGrid, ScreenshotOfALoadedDevicesSensors)
{
    owner.Load({{"Head Temperature", 0x01, 0x01},
                {"Lamp Power", 0x13, 0x0A},
                {"Supply", 0x03, 0x02},
                {"Fan Speed", 0, 0x08}},
               4);
    // With their prefixes these read 41.20 C, 1.20 MW, 230.40 V (DC) and 50.00 Hz, so three of the
    // four rows show a scaled value.
    owner.m_Sensors.SetSensorValue(412, 0);
    owner.m_Sensors.SetSensorValue(1200, 1);
    owner.m_Sensors.SetSensorValue(230400, 2);
    owner.m_Sensors.SetSensorValue(50, 3);
    Show();
    grid->ExpandAll();
    // The expanded rows need their pending events handled before the window is captured.
    luProcessPendingEvents();
    const wxString path = luArtifactDir() + wxFileName::GetPathSeparator() + "rdm_sensor_rows.png";
    ASSERT_TRUE(luSaveWindowScreenshot(frame, path));
    // More than three colours rules out an empty picture without tying the test to exact pixels.
    EXPECT_GT(luCountColours(luGrabWindow(frame)), 3u);
}
