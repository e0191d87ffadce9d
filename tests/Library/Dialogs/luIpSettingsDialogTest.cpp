/*
 * Checks a dialog that edits an IP address, a network mask and a gateway. The constructor takes
 * numbers with the first octet in the most significant byte, while ParseAddress and the getters
 * give it in the least significant one, so a value comes back with its bytes reversed. The tests
 * reach the controls by fixed ids: 6000 is the mode box, 6001 to 6003 are the labels and 6004 to
 * 6006 the text fields, both in the order address, mask, gateway. The mode enables or disables
 * labels and fields but leaves the texts alone.
 */
#include "Library/Dialogs/luIpSettingsDialog.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// Gives null when the id is missing or belongs to another kind of control. Callers that use the
// result directly rely on the field being there.
wxTextCtrl* TextOf(wxDialog* dialog, int id)
{
    return dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
}

// Chooses a mode as a click on the radio box would.
void ChooseMode(luIpSettingsDialog* dialog, int mode)
{
    wxRadioBox* box = dialog->GetModeBox();
    // SetSelection sends no event, so the dialog would not learn of the change; the event built
    // below tells it.
    box->SetSelection(mode);
    wxCommandEvent event(wxEVT_RADIOBOX, box->GetId());
    event.SetInt(mode);
    event.SetEventObject(box);
    // ProcessEvent runs the handlers before it returns, so the fields can be checked right after
    // ChooseMode.
    box->GetEventHandler()->ProcessEvent(event);
}

// The three labels and the three text fields.
const int kFieldIds[] = {6001, 6002, 6003, 6004, 6005, 6006};
} // namespace

TEST(IpSettingsDialog, DottedTextParsesFirstOctetIntoTheLeastSignificantByte)
{
    struct Case
    {
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"192.168.1.100", 0x6401A8C0u},
        {"1.2.3.4", 0x04030201u},
        {"255.255.255.0", 0x00FFFFFFu},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"0.0.0.0", 0u},
        {"192.168.1.1.", 0x0101A8C0u}, // a trailing dot adds no part
        {"192..1.1", 192u + 1u * 65536u + 1u * 16777216u},
        {".168.1.1", 0x0101A800u},    // a leading dot gives an empty part, read as 0
        {"10a.0.0.1", 0x0100000Au},   // reading stops at the first non-digit
        {" 10. 0.+0.1", 0x0100000Au}, // leading blanks and a sign are taken
        {"x.y.z.w", 0u},
        {"10.0.0.-0", 0x0000000Au},
        // Not four parts.
        {"", 0u},
        {"192.168.1", 0u},
        {"1.2.3.4.5", 0u},
        {"1.2.3.4..", 0u},
        {".", 0u},
        // A part out of range.
        {"192.168.1.256", 0u},
        {"192.168.1.-1", 0u},
        {"-1.2.3.4", 0u},
        {"1.2.3.4294967297", 0u}, // would wrap round to 1 in 32 bits
        {"1.2.3.99999999999999999999", 0u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(luIpSettingsDialog::ParseAddress(c.text), c.expected);
    }
}

TEST(IpSettingsDialog, FieldsShowTheInitialValuesMostSignificantOctetFirst)
{
    // Read from the top byte down, 0xC0A80164 is C0, A8, 01, 64, shown as 192.168.1.100.
    luIpSettingsDialog dialog(nullptr, wxID_ANY, 0xC0A80164u, 0xFFFFFF00u, 0xC0A80101u,
                              "Configure IP Settings");
    EXPECT_EQ(dialog.GetTitle(), "Configure IP Settings");
    EXPECT_EQ(dialog.GetName(), "dialog");
    EXPECT_EQ(TextOf(&dialog, 6004)->GetValue(), "192.168.1.100");
    EXPECT_EQ(TextOf(&dialog, 6005)->GetValue(), "255.255.255.0");
    EXPECT_EQ(TextOf(&dialog, 6006)->GetValue(), "192.168.1.1");
    // The same texts come back in the other byte order.
    EXPECT_EQ(dialog.GetIpAddress(), 0x6401A8C0u);
    EXPECT_EQ(dialog.GetNetworkMask(), 0x00FFFFFFu);
    EXPECT_EQ(dialog.GetGateway(), 0x0101A8C0u);
    // Both values are the same in either byte order, so they check the smallest and largest octets
    // but say nothing about the order.
    EXPECT_EQ(luIpSettingsDialog::FormatAddress(0), "0.0.0.0");
    EXPECT_EQ(luIpSettingsDialog::FormatAddress(0xFFFFFFFFu), "255.255.255.255");
}

TEST(IpSettingsDialog, ControlsCarryTheirIdsNamesAndLabels)
{
    luIpSettingsDialog dialog(nullptr, wxID_ANY, 0x0A000001u, 0xFF000000u, 0, "T");
    wxRadioBox* mode = dynamic_cast<wxRadioBox*>(dialog.FindWindow(6000));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode, dialog.GetModeBox());
    EXPECT_EQ(mode->GetName(), "radioBox");
    EXPECT_EQ(mode->GetLabel(), "IP Mode");
    ASSERT_EQ(mode->GetCount(), 2u);
    // ChooseMode uses the mode constants as positions in this box, so the order of the entries
    // matters, not just their texts.
    EXPECT_EQ(mode->GetString(0), "Dynamic");
    EXPECT_EQ(mode->GetString(1), "Static");
    EXPECT_EQ(mode->GetColumnCount(), 1u);

    const char* const labels[] = {"IP Address", "Network Mask", "Gateway"};
    // Labels and fields run in parallel: i = 1 checks label 6002, "Network Mask", and field 6005.
    for (int i = 0; i < 3; ++i)
    {
        wxStaticText* label = dynamic_cast<wxStaticText*>(dialog.FindWindow(6001 + i));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetLabel(), labels[i]);
        EXPECT_EQ(label->GetName(), "staticText");
        wxTextCtrl* text = TextOf(&dialog, 6004 + i);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetName(), "text");
        EXPECT_EQ(text->GetSize().x, 150);
    }
    EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
    EXPECT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
}

TEST(IpSettingsDialog, OnlyTheAddressDecidesTheInitialMode)
{
    struct Case
    {
        uint32_t address, mask, gateway;
        int mode;
    };
    // The second case has a mask and a gateway but no address and still starts as dynamic; the
    // third has an address alone and starts as static.
    const Case cases[] = {
        {0, 0, 0, luIpSettingsDialog::MODE_DYNAMIC},
        {0, 0xFFFFFF00u, 0xC0A80101u, luIpSettingsDialog::MODE_DYNAMIC},
        {0xC0A80164u, 0, 0, luIpSettingsDialog::MODE_STATIC},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.address);
        luIpSettingsDialog dialog(nullptr, wxID_ANY, c.address, c.mask, c.gateway, "T");
        EXPECT_EQ(dialog.GetModeSelection(), c.mode);
        for (int id : kFieldIds)
            EXPECT_EQ(dialog.FindWindow(id)->IsEnabled(), c.mode == luIpSettingsDialog::MODE_STATIC) << id;
    }
}

TEST(IpSettingsDialog, SwitchingModesEnablesFieldsAndKeepsTheirTexts)
{
    luIpSettingsDialog dialog(nullptr, wxID_ANY, 0, 0, 0, "T");
    // An address of 0 is shown as text, not as an empty field.
    EXPECT_EQ(TextOf(&dialog, 6004)->GetValue(), "0.0.0.0");

    ChooseMode(&dialog, luIpSettingsDialog::MODE_STATIC);
    for (int id : kFieldIds)
        EXPECT_TRUE(dialog.FindWindow(id)->IsEnabled()) << id;
    EXPECT_EQ(TextOf(&dialog, 6004)->GetValue(), "0.0.0.0");
    EXPECT_EQ(TextOf(&dialog, 6005)->GetValue(), "0.0.0.0");
    EXPECT_EQ(TextOf(&dialog, 6006)->GetValue(), "0.0.0.0");

    // ChangeValue sets the text without sending a text event, unlike SetValue.
    TextOf(&dialog, 6004)->ChangeValue("10.0.0.5");
    ChooseMode(&dialog, luIpSettingsDialog::MODE_DYNAMIC);
    for (int id : kFieldIds)
        EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
    EXPECT_EQ(TextOf(&dialog, 6004)->GetValue(), "10.0.0.5");
}

TEST(IpSettingsDialog, ConfirmedSettingsComeBackThroughTheModalPrompt)
{
    // The answer has to be in place before the dialog is asked, because the function runs inside
    // ShowModal and plays the user there.
    luScriptedPrompt prompt;
    prompt.AnswerModal(
        [](wxDialog* shown)
        {
            luIpSettingsDialog* dialog = dynamic_cast<luIpSettingsDialog*>(shown);
            // Any other dialog is cancelled, which then fails the check for wxID_OK below.
            if (!dialog)
                return wxID_CANCEL;
            ChooseMode(dialog, luIpSettingsDialog::MODE_STATIC);
            TextOf(dialog, 6004)->ChangeValue("2.0.0.17");
            TextOf(dialog, 6005)->ChangeValue("255.0.0.0");
            // Text that is no address does not keep the dialog from being confirmed; the gateway
            // comes back as 0.
            TextOf(dialog, 6006)->ChangeValue("not an address");
            return wxID_OK;
        });

    luIpSettingsDialog dialog(nullptr, wxID_ANY, 0, 0, 0, "Configure IP Settings");
    ASSERT_EQ(luPrompt::Get().ShowModal(&dialog), wxID_OK);
    EXPECT_EQ(prompt.CountKind("modal"), 1u);
    EXPECT_EQ(dialog.GetModeSelection(), luIpSettingsDialog::MODE_STATIC);
    EXPECT_EQ(dialog.GetIpAddress(), 0x11000002u);
    EXPECT_EQ(dialog.GetNetworkMask(), 0x000000FFu);
    EXPECT_EQ(dialog.GetGateway(), 0u);
}

TEST(IpSettingsDialog, ModalRunEndsWithTheStandardIds)
{
    // Ending a modal run only hides the dialog, so it can live on the stack here.
    luIpSettingsDialog confirmed(nullptr, wxID_ANY, 0x0A000001u, 0xFF000000u, 0, "T");
    EXPECT_EQ(luRunModalPressing(&confirmed, wxID_OK), wxID_OK);
    luIpSettingsDialog cancelled(nullptr, wxID_ANY, 0x0A000001u, 0xFF000000u, 0, "T");
    EXPECT_EQ(luRunModalPressing(&cancelled, wxID_CANCEL), wxID_CANCEL);
}

TEST(IpSettingsDialog, ScreenshotShowsTheDialog)
{
    // Made with new because Destroy below deletes it.
    luIpSettingsDialog* dialog = new luIpSettingsDialog(nullptr, wxID_ANY, 0xC0A80164u, 0xFFFFFF00u,
                                                        0xC0A80101u, "Configure IP Settings");
    dialog->Show();
    const wxImage image = luCaptureWindow(dialog);
    ASSERT_TRUE(image.IsOk());
    // A blank picture would hold very few colours; more than 8 show that text and controls were
    // drawn.
    EXPECT_GT(luCountColours(image), 8u);
    EXPECT_TRUE(image.SaveFile(luArtifactDir() + "/ip_settings_dialog.png", wxBITMAP_TYPE_PNG));
    dialog->Destroy();
    luProcessPendingEvents();
}
