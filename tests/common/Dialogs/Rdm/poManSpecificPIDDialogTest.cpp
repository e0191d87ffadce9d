/*
 * Opens the dialog of a manufacturer specific PID on a simulated device and checks which requests
 * it sends and how it shows the answers. The fixture's constructor loads the device, Open builds a
 * dialog on one of its PID records, Press sends a request through to the responder, and Data reads
 * back what arrived there. Replies do not travel back on their own: a test hands bytes to the
 * dialog with Answer, or with ShowResponseValues where it built the record by hand without a
 * device. One dialog exists at a time, and it has to be closed before the record it was given goes
 * away.
 */
#include "common/Dialogs/Rdm/poManSpecificPIDDialog.h"

#include "common/RDM/poRdmLibManSpecificParameter.h"
#include "tests/common/PoltraObjects/Rdm/poRdmManSpecificHarness.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
using D = poManSpecificPIDDialog;

// The dialog of one PID of a rich simulated device; the panel's part
// (passing responses on) is played by the test through OnResponse.
struct ManSpecificPidDialog : poRdmManSpecificHarness
{
    ManSpecificPidDialog()
    {
        // The responder has to exist before discovery, and the device can be looked up only after
        // it.
        m_Responder = &AddRichResponder(kFirst);
        DiscoverAndLoad();
        m_Device = DeviceFor(kFirst);
    }

    // The dialog points to a record and a device that belong to the harness, so it is deleted
    // here, before the base class is destroyed.
    ~ManSpecificPidDialog() override { Close(); }

    D* Open(int pid)
    {
        Close();
        poRdmManSpecificPid* record = PidRecord(m_Device, pid);
        // An EXPECT is used because the ASSERT macros need a function that returns void.
        EXPECT_NE(nullptr, record) << std::hex << pid;
        m_Dialog = new D(nullptr, wxID_ANY, record, m_Device);
        return m_Dialog;
    }

    // May be called again without a dialog, since deleting null does nothing; tests that closed
    // theirs still pass through the destructor. The pending events are run so that nothing queued
    // is carried into the next dialog.
    void Close()
    {
        delete m_Dialog;
        m_Dialog = nullptr;
        luProcessPendingEvents();
    }

    template <typename T> T* Control(int id)
    {
        // The cast gives null both when no window has the id and when it is of another class, so
        // either one is reported here with the id.
        T* control = dynamic_cast<T*>(m_Dialog->FindWindow(id));
        EXPECT_NE(nullptr, control) << id;
        return control;
    }

    void Type(int id, const wxString& text)
    {
        // ChangeValue sends no text event, so the dialog sees the new text only when it reads the
        // field for a request.
        if (wxTextCtrl* field = Control<wxTextCtrl>(id))
            field->ChangeValue(text);
    }

    // Presses a button and lets the requests reach the responder.
    void Press(int id)
    {
        EXPECT_TRUE(luPressButton(m_Dialog, id)) << id;
        RunUntilQuiet();
    }

    void Answer(uint16_t pid, std::vector<uint8_t> data)
    {
        m_Dialog->OnResponse(m_Device, pid, data.data(), data.size());
    }

    std::vector<std::vector<uint8_t>> Data(uint8_t commandClass, uint16_t pid) const
    {
        std::vector<std::vector<uint8_t>> data;
        // The messages are taken in the order the responder lists them, and earlier ones stay in.
        // Tests therefore compare with a count taken before the action or look at the last entry.
        for (const R::Message& message : Taken(*m_Responder, commandClass, pid))
            data.push_back(message.m_Data);
        return data;
    }

    void Screenshot(const wxString& name)
    {
        m_Dialog->Show();
        // The window has to be on the screen before it is grabbed, or the picture would not show
        // its contents.
        luWaitUntilMapped(m_Dialog);
        luProcessPendingEvents();
        EXPECT_TRUE(luSaveWindowScreenshot(m_Dialog, luArtifactDir() + "/" + name));
        m_Dialog->Hide();
    }

    R* m_Responder = nullptr;
    poRdmDevice* m_Device = nullptr;
    D* m_Dialog = nullptr;
    luScriptedPrompt m_Prompt;
};

using Bytes = std::vector<std::vector<uint8_t>>;
} // namespace

TEST_F(ManSpecificPidDialog, AGetWithoutDataIsSentOnOpeningAndItsAnswerShowsTheLabel)
{
    ASSERT_NE(nullptr, m_Device);
    // Loading the device may already have asked for this PID, so only the growth by one counts as
    // the request sent on opening.
    const size_t before = Data(R::kGet, 0x8010).size();
    D* dialog = Open(0x8010);
    RunUntilQuiet();
    ASSERT_TRUE(dialog->IsFromLibrary());
    EXPECT_EQ("Fan mode", dialog->GetTitle());
    const Bytes gets = Data(R::kGet, 0x8010);
    ASSERT_EQ(before + 1, gets.size());
    EXPECT_TRUE(gets.back().empty());

    wxStaticText* value = Control<wxStaticText>(D::poID_RESPONSE_VALUE);
    ASSERT_NE(nullptr, value);
    // The responder has been asked by now, but its reply is not passed on to the dialog, so the
    // value is still the placeholder.
    EXPECT_EQ("-", value->GetLabel());
    // A label value shows its name; another byte shows by the declared type.
    Answer(0x8010, {0x01});
    // Byte 1 has the label "On" in the library; 7 has no label and is shown as the number.
    EXPECT_EQ("On", value->GetLabel());
    Answer(0x8010, {0x07});
    EXPECT_EQ("7", value->GetLabel());
    // Another PID's answer is not this dialog's.
    Answer(0x8013, {0x00});
    EXPECT_EQ("7", value->GetLabel());
    // An empty answer holds no value: the last one stays.
    Answer(0x8010, {});
    EXPECT_EQ("7", value->GetLabel());
    Screenshot("man_specific_pid_library.png");
}

TEST_F(ManSpecificPidDialog, ABoolWithoutLabelsOffersDisableAndEnableAndSetSendsOneThenReadsBack)
{
    D* dialog = Open(0x8010);
    RunUntilQuiet();
    wxRadioBox* radio = Control<wxRadioBox>(D::poID_SET_REQUEST);
    ASSERT_NE(nullptr, radio);
    ASSERT_EQ(2u, radio->GetCount());
    EXPECT_EQ("Disable", radio->GetString(0));
    EXPECT_EQ("Enable", radio->GetString(1));
    radio->SetSelection(1);
    const size_t getsBefore = Data(R::kGet, 0x8010).size();
    Press(D::poID_SET);
    // The whole history is compared, so this also proves that one press sends exactly one SET.
    EXPECT_EQ(Bytes({{0x01}}), Data(R::kSet, 0x8010));
    EXPECT_EQ(getsBefore + 1, Data(R::kGet, 0x8010).size());
    // The responder took the value over, so the request was not only sent but also understood.
    EXPECT_EQ(std::vector<uint8_t>({0x01}), m_Responder->m_ManufacturerPids[0].m_Value);
    (void)dialog;
}

TEST_F(ManSpecificPidDialog, AGetThatTakesAValueWaitsForGetAndCarriesIt)
{
    const size_t before = Data(R::kGet, 0x8011).size();
    Open(0x8011);
    RunUntilQuiet();
    // This PID's GET needs a channel, so opening the dialog must not send one by itself, unlike
    // 0x8010.
    EXPECT_EQ(before, Data(R::kGet, 0x8011).size());
    // The field starts inside its range (1 .. 16).
    wxTextCtrl* channel = Control<wxTextCtrl>(D::poID_GET_REQUEST);
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ("1", channel->GetValue());
    Type(D::poID_GET_REQUEST, "12");
    Press(D::poID_GET);
    const Bytes gets = Data(R::kGet, 0x8011);
    ASSERT_EQ(before + 1, gets.size());
    EXPECT_EQ(std::vector<uint8_t>({0x0C}), gets.back());
    Answer(0x8011, {0x01, 0x02});
    // The two bytes are read high byte first: 1 * 256 + 2 = 258.
    EXPECT_EQ("258", Control<wxStaticText>(D::poID_RESPONSE_VALUE)->GetLabel());
}

TEST_F(ManSpecificPidDialog, SetCarriesEveryFieldOneAfterAnotherWithoutOverlap)
{
    struct Case
    {
        int m_Pid;
        std::vector<const char*> m_Texts;
        std::vector<uint8_t> m_Wire;
    };
    // 772 is 0x0304, so the word goes out as 03 04 and the 9 follows as the third byte. An overlap
    // would overwrite the 04 or shorten the message.
    const Case kCases[] = {
        // Two UINT8 fields: two bytes.
        {0x8013, {"5", "6"}, {0x05, 0x06}},
        // A UINT16 and a UINT8: three bytes, the byte after the word.
        {0x8011, {"772", "9"}, {0x03, 0x04, 0x09}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Pid);
        Open(c.m_Pid);
        RunUntilQuiet();
        // The controls of a request have consecutive ids, so field k is found at the base id plus
        // k.
        for (size_t k = 0; k < c.m_Texts.size(); ++k)
            Type(D::poID_SET_REQUEST + static_cast<int>(k), c.m_Texts[k]);
        Press(D::poID_SET);
        const Bytes sets = Data(R::kSet, static_cast<uint16_t>(c.m_Pid));
        // Calling back() on an empty list is undefined, so the test has to stop here if nothing
        // was sent.
        ASSERT_FALSE(sets.empty());
        EXPECT_EQ(c.m_Wire, sets.back());
    }
}

TEST_F(ManSpecificPidDialog, DeviceLayoutHasARowPerWordAndARowRequestRunsToItsOwnValue)
{
    D* dialog = Open(0x8014);
    ASSERT_FALSE(dialog->IsFromLibrary());
    EXPECT_EQ("Dual word", dialog->GetTitle());
    ASSERT_EQ(2, dialog->GetFieldCount());
    // Rows are addressed by base id plus row index; + 1 is the second row.
    EXPECT_EQ(5, Control<wxChoice>(D::poID_GET_TYPE + 1)->GetSelection());

    Answer(0x8014, {0x01, 0x02, 0x03, 0x04});
    EXPECT_EQ("258", Control<wxTextCtrl>(D::poID_GET_FIELD)->GetValue());
    EXPECT_EQ("772", Control<wxTextCtrl>(D::poID_GET_FIELD + 1)->GetValue());
    // A short answer shows only what it carries; an overlong one only the
    // declared words.
    Answer(0x8014, {0x00, 0x09, 0x00});
    // Three bytes hold one whole word, 0x0009. The single byte left over is not enough for row 2,
    // which keeps its 772.
    EXPECT_EQ("9", Control<wxTextCtrl>(D::poID_GET_FIELD)->GetValue());
    EXPECT_EQ("772", Control<wxTextCtrl>(D::poID_GET_FIELD + 1)->GetValue());
    Answer(0x8014, {0x00, 0x05, 0x00, 0x06, 0xFF, 0xFF});
    // The third word, FF FF, has no row and is dropped.
    EXPECT_EQ("5", Control<wxTextCtrl>(D::poID_GET_FIELD)->GetValue());
    EXPECT_EQ("6", Control<wxTextCtrl>(D::poID_GET_FIELD + 1)->GetValue());
    Screenshot("man_specific_pid_device.png");

    // Row 2's Set carries its value in bytes 2-3, the first word from row
    // 1's field (0 while it is empty).
    Type(D::poID_SET_FIELD + 1, "772");
    Press(D::poID_SET + 1);
    Type(D::poID_SET_FIELD, "1");
    Press(D::poID_SET + 1);
    // Row 1's Set carries its own word only.
    Press(D::poID_SET);
    // The three presses in order: row 2 with row 1 empty gives 00 00 03 04, row 2 with 1 in row 1
    // gives 00 01 03 04, and row 1 alone gives 00 01.
    EXPECT_EQ(Bytes({{0x00, 0x00, 0x03, 0x04}, {0x00, 0x01, 0x03, 0x04}, {0x00, 0x01}}),
              Data(R::kSet, 0x8014));
    // A value the type cannot carry sends nothing.
    Type(D::poID_SET_FIELD + 1, "70000");
    Press(D::poID_SET + 1);
    // 70000 is above 65535, the largest value of a word, so the count stays at the three SETs from
    // before.
    EXPECT_EQ(3u, Data(R::kSet, 0x8014).size());
}

TEST_F(ManSpecificPidDialog, APidWithoutLibraryEntryOrDescriptionIsTitledByItsNumber)
{
    D* dialog = Open(0x8012);
    EXPECT_EQ("Manufacturer Specific PID: 8012", dialog->GetTitle());
    EXPECT_EQ(1, dialog->GetFieldCount());
}

TEST_F(ManSpecificPidDialog, ADeclaredTypeBeyondTheStandardIsOneTextRowFromThenOn)
{
    D* dialog = Open(0x8015);
    EXPECT_EQ(1, dialog->GetFieldCount());
    // The record itself is changed to type 2, not just the view, so a dialog opened later on the
    // same record starts from the text type.
    EXPECT_EQ(2, PidRecord(m_Device, 0x8015)->m_DataType);
    EXPECT_EQ(2, Control<wxChoice>(D::poID_GET_TYPE)->GetSelection());
    Answer(0x8015, {'A', 0x01, 'B', 'C'});
    // Byte 0x01 is not a printable character and is left out of the text.
    EXPECT_EQ("ABC", Control<wxTextCtrl>(D::poID_GET_FIELD)->GetValue());
    Type(D::poID_SET_FIELD, "XY");
    Press(D::poID_SET);
    // The text goes out as its bare characters, without a terminating zero.
    EXPECT_EQ(Bytes({{'X', 'Y'}}), Data(R::kSet, 0x8015));
}

TEST_F(ManSpecificPidDialog, AnUndefinedTypeIsToldOncePerResponse)
{
    // A library parameter of three response fields whose device declared
    // no type: each field falls through to the type.
    poRdmLibManSpecificParameter definition;
    definition.m_Name = "THREE";
    for (int k = 0; k < 3; ++k)
    {
        definition.m_GetResponse.emplace_back(new poRdmLibManSpecificParameterField);
        definition.m_GetResponse.back()->m_Type = poRDM_FIELD_UINT8;
    }
    poRdmManSpecificPid record;
    record.m_Pid = 0x8099;
    record.m_Definition = &definition;
    // Record and definition are locals here and there is no device, so the values are fed in
    // through ShowResponseValues instead of OnResponse.
    m_Dialog = new D(nullptr, wxID_ANY, &record, nullptr);
    ASSERT_EQ(3, m_Dialog->GetFieldCount());
    m_Dialog->ShowResponseValues(std::vector<uint8_t>({1, 2, 3}).data(), 3);
    // Responses are shown while network input is handled: the notice waits
    // until that is over, and a second response meanwhile adds no box.
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
    m_Dialog->ShowResponseValues(std::vector<uint8_t>({1, 2, 3}).data(), 3);
    luProcessPendingEvents();
    // Two responses of three fields each came in before the events ran, yet there is one box, not
    // two or six.
    EXPECT_EQ(1u, m_Prompt.CountKind("message"));
    m_Dialog->ShowResponseValues(std::vector<uint8_t>({1, 2, 3}).data(), 3);
    luProcessPendingEvents();
    // Once the box has been shown the notice is armed again, so the next response brings a second
    // one.
    EXPECT_EQ(2u, m_Prompt.CountKind("message"));
    EXPECT_EQ("-", Control<wxStaticText>(D::poID_RESPONSE_VALUE)->GetLabel());
    // Closed here and not left to the destructor, because the record and the definition end with
    // this function while the fixture lives on.
    Close();
}

TEST_F(ManSpecificPidDialog, ADeviceDeletedWhileTheDialogIsOpenClosesItAndGetsNothing)
{
    D* dialog = Open(0x8014);
    poRdmDevice* device = m_Device;
    // The removal is queued and runs inside the modal loop, so the device goes while ShowModal is
    // still waiting. Only the dialog's own reaction to that ends the loop.
    dialog->CallAfter([this, device] { m_Pool.Remove(device, true, true, true); });
    EXPECT_EQ(wxID_CANCEL, dialog->ShowModal());
    // The fixture's pointer would otherwise still name the removed device.
    m_Device = nullptr;
    EXPECT_EQ(nullptr, dialog->GetDevice());
    // Its buttons and late answers do nothing now.
    Type(D::poID_SET_FIELD, "1");
    EXPECT_TRUE(luPressButton(dialog, D::poID_SET));
    EXPECT_TRUE(luPressButton(dialog, D::poID_GET));
    // The old pointer is passed as a late answer would carry it; the dialog has already let go of
    // its device.
    dialog->OnResponse(device, 0x8014, nullptr, 0);
    const uint8_t answer[] = {1, 2, 3, 4};
    dialog->ShowResponseValues(answer, sizeof answer);
}

TEST_F(ManSpecificPidDialog, TheDeclaredCommandClassDecidesWhichRowsThereAre)
{
    struct Case
    {
        uint8_t m_CommandClass;
        bool m_Get;
        bool m_Set;
    };
    // Class 1 is GET only, 2 is SET only and 3 is both.
    const Case kCases[] = {{1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(static_cast<int>(c.m_CommandClass));
        poRdmManSpecificPid record;
        record.m_Pid = 0x8020;
        record.m_DataType = 3;
        record.m_DataSize = 2;
        record.m_CommandClass = c.m_CommandClass;
        m_Dialog = new D(nullptr, wxID_ANY, &record, nullptr);
        // The row count comes from type and size, not from the command class: two elements of one
        // byte make two rows in each case.
        ASSERT_EQ(2, m_Dialog->GetFieldCount());
        for (int i = 0; i < 2; ++i)
        {
            // The controls of a missing direction are not created at all, so searching by id finds
            // null instead of a hidden window.
            EXPECT_EQ(c.m_Get, m_Dialog->FindWindow(D::poID_GET + i) != nullptr);
            EXPECT_EQ(c.m_Get, m_Dialog->FindWindow(D::poID_GET_FIELD + i) != nullptr);
            EXPECT_EQ(c.m_Set, m_Dialog->FindWindow(D::poID_SET + i) != nullptr);
            EXPECT_EQ(c.m_Set, m_Dialog->FindWindow(D::poID_SET_FIELD + i) != nullptr);
        }
        // The record ends with this round of the loop, so the dialog on it has to go first.
        Close();
    }
}

TEST_F(ManSpecificPidDialog, EveryRowOfAPidOfManyElementsHasItsOwnButtonsAndTheRowsScroll)
{
    // 120 byte elements, no library entry: 120 rows, more than one block
    // of control ids holds.
    m_Responder->m_ManufacturerPids.push_back(ManPid(0x8020, 120, 3, 3, "MANY", std::vector<uint8_t>(120, 0)));
    R& second = AddRichResponder(kSecond);
    second.m_Root.m_ModelId = 0x0777;
    second.m_ManufacturerPids.push_back(ManPid(0x8020, 120, 3, 3, "MANY", std::vector<uint8_t>(120, 0)));
    // The second responder joined after the constructor's discovery, so a new run is needed before
    // it has a device.
    DiscoverAndLoad();
    m_Device = DeviceFor(kSecond);
    // Data reads from m_Responder, so it has to follow the device to the second responder.
    m_Responder = &second;
    D* dialog = Open(0x8020);
    ASSERT_EQ(120, dialog->GetFieldCount());

    // The rows' text fields and buttons in the order they stand.
    std::vector<wxTextCtrl*> texts;
    std::vector<wxButton*> gets;
    std::vector<wxButton*> sets;
    wxWindow* rows = dialog->FindWindow(D::poID_GET_FIELD)->GetParent();
    // The children come in the order they were created, which gives the row order without relying
    // on ids.
    for (wxWindow* child : rows->GetChildren())
    {
        if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(child))
            texts.push_back(text);
        else if (wxButton* button = dynamic_cast<wxButton*>(child))
            (button->GetLabel() == "Get" ? gets : sets).push_back(button);
    }
    ASSERT_EQ(240u, texts.size());
    ASSERT_EQ(120u, gets.size());
    ASSERT_EQ(120u, sets.size());
    // No two controls share an id.
    std::set<int> ids;
    // The insert reports false for an id that is already in the set.
    for (wxWindow* child : rows->GetChildren())
        EXPECT_TRUE(ids.insert(child->GetId()).second) << child->GetId();

    // Sends the click to this very button. Finding the button by id would hide a clash of ids,
    // which is what this test is after.
    const auto press = [this](wxButton* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        RunUntilQuiet();
    };
    // Row i's GET text is texts[2i], its SET text texts[2i + 1].
    texts[1]->ChangeValue("42");
    texts[200]->ChangeValue("7");
    texts[201]->ChangeValue("9");
    texts[238]->ChangeValue("5");
    // A request of row n carries the values of rows 1 to n. Row 101's GET is thus 101 bytes with
    // its 7 at index 100; its SET also has row 1's 42 (0x2A) at index 0, and row 120's GET
    // includes the 7 of row 101.
    std::vector<uint8_t> get100(101, 0x00);
    get100[100] = 0x07;
    std::vector<uint8_t> set100(101, 0x00);
    set100[0] = 0x2A;
    set100[100] = 0x09;
    std::vector<uint8_t> get120(120, 0x00);
    get120[100] = 0x07;
    get120[119] = 0x05;
    struct Case
    {
        const char* m_Name;
        wxButton* m_Button;
        Bytes m_Gets;
        Bytes m_Sets;
    };
    const Case kCases[] = {
        {"row 101's Get", gets[100], {get100}, {}},
        {"row 101's Set", sets[100], {}, {set100}},
        {"row 1's Set", sets[0], {}, {{0x2A}}},
        {"row 120's Get", gets[119], {get120}, {}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Name);
        const size_t getsBefore = Data(R::kGet, 0x8020).size();
        const size_t setsBefore = Data(R::kSet, 0x8020).size();
        press(c.m_Button);
        const Bytes getsNow = Data(R::kGet, 0x8020);
        const Bytes setsNow = Data(R::kSet, 0x8020);
        // Only what this press added is compared. The SET cases expect no GET, so here no reading
        // back follows a SET.
        EXPECT_EQ(c.m_Gets, Bytes(getsNow.begin() + static_cast<long>(getsBefore), getsNow.end()));
        EXPECT_EQ(c.m_Sets, Bytes(setsNow.begin() + static_cast<long>(setsBefore), setsNow.end()));
    }

    // Each value lands in its own row.
    std::vector<uint8_t> answer(120);
    // Byte i has the value i, so a value in the wrong row shows at once: row 100 (texts[198]) must
    // read 99.
    for (size_t i = 0; i < answer.size(); ++i)
        answer[i] = static_cast<uint8_t>(i);
    Answer(0x8020, answer);
    EXPECT_EQ("0", texts[0]->GetValue());
    EXPECT_EQ("99", texts[198]->GetValue());
    EXPECT_EQ("100", texts[200]->GetValue());
    EXPECT_EQ("119", texts[238]->GetValue());
    EXPECT_EQ("42", texts[1]->GetValue());

    // The rows scroll inside a dialog that fits on a screen.
    dialog->Show();
    luWaitUntilMapped(dialog);
    luProcessPendingEvents();
    EXPECT_LT(dialog->GetSize().GetHeight(), 800);
    // The content is taller than the visible part, so the rows are reached by scrolling and not by
    // a dialog of full height.
    EXPECT_GT(rows->GetVirtualSize().GetHeight(), rows->GetClientSize().GetHeight());
    dialog->Hide();
}
