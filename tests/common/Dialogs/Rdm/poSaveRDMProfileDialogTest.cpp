/*
 * Drives the RDM profile save dialog against a simulated responder and checks the XML file it
 * leaves behind. The fixture discovers a device first; a test then prepares the profile file,
 * opens the dialog, sets its controls and presses Save. With manufacturer-specific PIDs ticked,
 * Save may have to wait for values: RunUntilQuiet moves the RDM traffic and the dialog's own Tick
 * moves its clock, so no test waits in real time for an answer. The target path is the global
 * g_RdmFixtureProfilesLocation, and the poFixtureLibrary::s_StorePaths hook is global too, so
 * tests that replace the hook put it back.
 */
#include "common/Dialogs/Rdm/poSaveRDMProfileDialog.h"

#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/PoltraObjects/Rdm/poRdmProfileHandler.h"
#include "tests/common/PoltraObjects/Rdm/poRdmManSpecificHarness.h"
#include "tests/support/luDialogTestHelpers.h"
#include "tests/support/luScriptedPrompt.h"
#include "tests/support/luTestApp.h"
#include "tests/support/luWindowMapped.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
using D = poSaveRDMProfileDialog;
using H = poRdmProfileHandler;

// Holds the one responder, the device found for it and the dialog under test. The fixture owns
// m_Dialog, while the device belongs to the pool of the base class.
struct SaveRdmProfileDialog : poRdmManSpecificHarness
{
    SaveRdmProfileDialog()
    {
        // The responder has to exist before DiscoverAndLoad, or discovery would find nothing and
        // DeviceFor would have no device to return.
        m_Responder = &AddRichResponder(kFirst);
        DiscoverAndLoad();
        m_Device = DeviceFor(kFirst);
    }

    ~SaveRdmProfileDialog() override
    {
        // Runs before the base class is torn down, so the dialog goes while the device it points
        // to still exists. Deleting null is fine for a test that opened none.
        delete m_Dialog;
        luProcessPendingEvents();
    }

    D* Open()
    {
        // Only the latest dialog is remembered. A test that opens several must delete the previous
        // one first, as the label test does.
        m_Dialog = new D(nullptr, wxID_ANY, "Save RDM Fixture Profile", m_Device);
        return m_Dialog;
    }

    void CreateFile()
    {
        H handler(nullptr);
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(handler.CreateProfileFile());
    }

    void Tick(int id, bool ticked)
    {
        wxCheckBox* box = dynamic_cast<wxCheckBox*>(m_Dialog->FindWindow(id));
        ASSERT_NE(nullptr, box) << id;
        // SetValue sends no checkbox event, so the dialog can see the change only in the state of
        // the box.
        box->SetValue(ticked);
    }

    // The box of a manufacturer-specific PID.
    int BoxOf(int pid) const
    {
        const std::vector<int>& pids = m_Dialog->GetManPids();
        for (size_t n = 0; n < pids.size(); ++n)
        {
            // Box ids run on from poID_MAN_PID in the order of GetManPids. With 0x8010, 0x8011 and
            // 0x8013 offered, 0x8011 is at index 1 and gets poID_MAN_PID + 1.
            if (pids[n] == pid)
                return D::poID_MAN_PID + static_cast<int>(n);
        }
        ADD_FAILURE() << std::hex << pid;
        return -1;
    }

    // The PIDs of the saved profile with their values, in file order.
    std::vector<std::pair<std::string, std::string>> Saved() const
    {
        std::vector<std::pair<std::string, std::string>> pids;
        wxXmlDocument document;
        // An unreadable file gives an empty list, which fails a comparison with expected PIDs but
        // would pass a loop that only looks for unwanted ones.
        if (!H::ReadProfileFile(document, g_RdmFixtureProfilesLocation))
            return pids;
        // The PIDs sit three levels below the root: manufacturer, then type, then PID. The nesting
        // is flattened here.
        for (wxXmlNode* manufacturer = document.GetRoot()->GetChildren(); manufacturer;
             manufacturer = manufacturer->GetNext())
            for (wxXmlNode* type = manufacturer->GetChildren(); type; type = type->GetNext())
                for (wxXmlNode* pid = type->GetChildren(); pid; pid = pid->GetNext())
                    pids.emplace_back(pid->GetAttribute("PID").ToStdString(),
                                      pid->GetAttribute("Value").ToStdString());
        return pids;
    }

    // Counts the GETs the responder has received for this PID since the test began, so compare it
    // with an earlier count to see new ones.
    size_t Gets(uint16_t pid) const { return Taken(*m_Responder, R::kGet, pid).size(); }

    R* m_Responder = nullptr;
    poRdmDevice* m_Device = nullptr;
    D* m_Dialog = nullptr;
    luScriptedPrompt m_Prompt;
};

using Pids = std::vector<std::pair<std::string, std::string>>;
} // namespace

TEST_F(SaveRdmProfileDialog, SavesTheTickedSettingsWithTheLabelCutToWhatADeviceTakes)
{
    ASSERT_NE(nullptr, m_Device);
    CreateFile();
    D* dialog = Open();
    // Every standard setting and the label are offered; the PIDs of the
    // library that can be read and set are offered too.
    EXPECT_EQ(1 | 2 | 4 | 8 | 16 | 32 | 64 | 128 | 256 | 512, dialog->GetOfferedOptions());
    EXPECT_EQ(std::vector<int>({0x8010, 0x8011, 0x8013}), dialog->GetManPids());
    dialog->Show();
    luWaitUntilMapped(dialog);
    EXPECT_TRUE(luSaveWindowScreenshot(dialog, luArtifactDir() + "/save_rdm_profile.png"));
    dialog->Hide();

    Tick(D::poID_SAVE_TILT_INVERT, false);
    // Without manufacturer-specific PIDs there is no value to wait for, and the save is finished
    // when the button press returns.
    for (int n = 0; n < 3; ++n)
        Tick(D::poID_MAN_PID + n, false);
    dynamic_cast<wxTextCtrl*>(dialog->FindWindow(D::poID_CUSTOM_LABEL))
        ->ChangeValue("Truss 2 downstage left, $DATE checked");
    dynamic_cast<wxRadioBox*>(dialog->FindWindow(D::poID_SAVE_OPTION))->SetSelection(1);
    ASSERT_TRUE(luPressButton(dialog, D::poID_SAVE));
    EXPECT_TRUE(dialog->HasSaved());
    // The tilt box is off, so 0x0601 is missing between 0x0600 and 0x0602. The file below lists
    // the same nine PIDs in reverse order.
    EXPECT_EQ(std::vector<int>({0x00F0, 0x00E0, 0x0600, 0x0602, 0x0403, 0x0404, 0x0501, 0x0500, 0x0082}),
              dialog->GetSelection());
    // The typed label has 37 characters and is cut to 32, which ends it after "ch". $DATE is
    // stored as typed and counts as five characters.
    EXPECT_EQ(Pids({{"0082", "Truss 2 downstage left, $DATE ch"},
                    {"0500", "0"},
                    {"0501", "255"},
                    {"0404", "0"},
                    {"0403", "1"},
                    {"0602", "0"},
                    {"0600", "0"},
                    {"00E0", "1"},
                    {"00F0", "1"}}),
              Saved());
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
}

TEST_F(SaveRdmProfileDialog, ASaveThatWritesNothingSaysSoAndStaysOpen)
{
    // Well-formed XML with a foreign root: the save must refuse it and leave its content as it is.
    ASSERT_TRUE(m_Folder.Write("profiles.rqv", "<other/>"));
    D* dialog = Open();
    for (int n = 0; n < 3; ++n)
        Tick(D::poID_MAN_PID + n, false);
    ASSERT_TRUE(luPressButton(dialog, D::poID_SAVE));
    EXPECT_FALSE(dialog->HasSaved());
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    EXPECT_NE(wxNOT_FOUND, m_Prompt.GetQuestions()[0].m_Message.Find("Nothing was saved"));
    EXPECT_EQ("<other/>", m_Folder.Read("profiles.rqv"));
    // Save is enabled again, so the user can retry from the same dialog.
    EXPECT_TRUE(dynamic_cast<wxButton*>(dialog->FindWindow(D::poID_SAVE))->IsEnabled());
}

TEST_F(SaveRdmProfileDialog, WithoutAPathTheChosenFileGetsItsExtensionBeforeTheSettingKeepsIt)
{
    // An empty location makes Save ask for a file.
    g_RdmFixtureProfilesLocation.clear();
    int stored = 0;
    wxString storedPath;
    const std::function<void()> savedHook = poFixtureLibrary::s_StorePaths;
    // The hook copies the location at the moment it is called. Comparing that copy later proves
    // that the extension was added before the setting was stored.
    poFixtureLibrary::s_StorePaths = [&]
    {
        ++stored;
        storedPath = g_RdmFixtureProfilesLocation;
    };
    D* dialog = Open();
    for (int n = 0; n < 3; ++n)
        Tick(D::poID_MAN_PID + n, false);
    // Cancelled: nothing happens and the dialog stays.
    m_Prompt.AnswerText(wxString());
    ASSERT_TRUE(luPressButton(dialog, D::poID_SAVE));
    EXPECT_TRUE(g_RdmFixtureProfilesLocation.empty());
    EXPECT_FALSE(dialog->HasSaved());
    m_Prompt.AnswerText(m_Folder.Path("Show profiles"));
    ASSERT_TRUE(luPressButton(dialog, D::poID_SAVE));
    poFixtureLibrary::s_StorePaths = savedHook;
    EXPECT_EQ(m_Folder.Path("Show profiles.rqv"), g_RdmFixtureProfilesLocation);
    // One call in all, so the cancelled attempt stored nothing.
    EXPECT_EQ(1, stored);
    EXPECT_EQ(g_RdmFixtureProfilesLocation, storedPath);
    EXPECT_TRUE(dialog->HasSaved());
    EXPECT_FALSE(Saved().empty());
    // Nothing was written under the name without its extension.
    EXPECT_TRUE(m_Folder.Read("Show profiles").empty());
}

// A chosen file that cannot be made is no setting: kept, every later Save
// would fail on it without asking, until the user found it in Preferences.
TEST_F(SaveRdmProfileDialog, AFileThatCannotBeMadeIsNotKeptAndTheNextSaveAsksAgain)
{
    g_RdmFixtureProfilesLocation.clear();
    int stored = 0;
    const std::function<void()> savedHook = poFixtureLibrary::s_StorePaths;
    poFixtureLibrary::s_StorePaths = [&] { ++stored; };
    D* dialog = Open();
    for (int n = 0; n < 3; ++n)
        Tick(D::poID_MAN_PID + n, false);
    // A folder that does not exist: the file cannot be made there.
    m_Prompt.AnswerText(m_Folder.Path("missing/profiles"));
    ASSERT_TRUE(luPressButton(dialog, D::poID_SAVE));
    EXPECT_TRUE(g_RdmFixtureProfilesLocation.empty());
    EXPECT_EQ(0, stored);
    EXPECT_FALSE(dialog->HasSaved());
    ASSERT_EQ(1u, m_Prompt.CountKind("message"));
    // The question for the path may be recorded ahead of the message, so the message is found by
    // its kind and not by its index.
    for (const luScriptedPrompt::Question& question : m_Prompt.GetQuestions())
    {
        if (question.m_Kind == "message")
            EXPECT_NE(wxNOT_FOUND, question.m_Message.Find("could not be written"));
    }

    // The next Save asks for a file again, and saves into it.
    m_Prompt.AnswerText(m_Folder.Path("profiles"));
    ASSERT_TRUE(luPressButton(dialog, D::poID_SAVE));
    poFixtureLibrary::s_StorePaths = savedHook;
    EXPECT_EQ(m_Folder.Path("profiles.rqv"), g_RdmFixtureProfilesLocation);
    // Counts both attempts: only the path that could be written was stored.
    EXPECT_EQ(1, stored);
    EXPECT_TRUE(dialog->HasSaved());
}

TEST_F(SaveRdmProfileDialog, WaitsOnlyForTheValuesItAskedAsksAgainAndTakesARefusalAsAnAnswer)
{
    CreateFile();
    // A GET of another PID that never got its answer, and one of 0x8013
    // whose answer was lost.
    R::Plan never;
    never.m_Kind = R::Plan::Kind::Never;
    m_Responder->SetPlan(0x8014, never);
    R::Plan lostOnce = never;
    // The first GET and both of its retries.
    lostOnce.m_Times = 3;
    m_Responder->SetPlan(0x8013, lostOnce);
    m_Device->RequestPidValue(0x8014);
    m_Device->RequestPidValue(0x8013);
    // Lets the GET and its retries run out before the dialog opens, so 0x8013 has no value and no
    // request under way.
    RunUntilQuiet();
    ASSERT_TRUE(m_Device->GetPidValueText(0x8013).empty());
    // The baseline for the check below that the dialog sends exactly one new GET.
    const size_t gets8013 = Gets(0x8013);
    // 0x8011 is refused.
    R::Plan refuse;
    refuse.m_Kind = R::Plan::Kind::Nack;
    refuse.m_NackReason = R::kNackUnsupportedCommandClass;
    m_Responder->SetPlan(0x8011, refuse);

    D* dialog = Open();
    Tick(BoxOf(0x8011), true);
    ASSERT_TRUE(luPressButton(dialog, D::poID_SAVE));
    EXPECT_TRUE(dialog->IsWaiting());
    EXPECT_FALSE(dynamic_cast<wxButton*>(dialog->FindWindow(D::poID_SAVE))->IsEnabled());
    // Nothing answered yet: the dialog goes on waiting.
    dialog->Tick(D::kTimerPeriod);
    EXPECT_FALSE(dialog->HasSaved());

    RunUntilQuiet();
    // The earlier failure does not stop the dialog from asking once more, and this time the plan's
    // three losses are used up and the answer arrives.
    EXPECT_EQ(gets8013 + 1, Gets(0x8013));
    EXPECT_TRUE(m_Device->IsPidValueRefused(0x8011));
    dialog->Tick(D::kTimerPeriod);
    EXPECT_TRUE(dialog->HasSaved());
    const Pids saved = Saved();
    ASSERT_GE(saved.size(), 2u);
    // Again in reverse of the offered order: 0x8013 comes before 0x8010, and the refused 0x8011
    // between them is left out.
    EXPECT_EQ(Pids({{"8013", "5"}, {"8010", "1"}}), Pids(saved.begin(), saved.begin() + 2));
    for (const auto& pid : saved)
    {
        EXPECT_NE("8011", pid.first);
        EXPECT_NE("8014", pid.first);
    }
    EXPECT_EQ(0u, m_Prompt.CountKind("message"));
}

TEST_F(SaveRdmProfileDialog, AValueThatNeverComesIsLeftOutAfterTwoMinutes)
{
    CreateFile();
    R::Plan never;
    never.m_Kind = R::Plan::Kind::Never;
    m_Responder->SetPlan(0x8013, never);
    D* dialog = Open();
    Tick(BoxOf(0x8010), false);
    Tick(BoxOf(0x8011), false);
    ASSERT_TRUE(luPressButton(dialog, D::poID_SAVE));
    RunUntilQuiet();
    // Stops one timer period short of the limit. The next Tick reaches it exactly, which is
    // already enough to save without the missing value.
    dialog->Tick(D::kWaitLimit - D::kTimerPeriod);
    EXPECT_FALSE(dialog->HasSaved());
    dialog->Tick(D::kTimerPeriod);
    EXPECT_TRUE(dialog->HasSaved());
    for (const auto& pid : Saved())
        EXPECT_NE("8013", pid.first);
}

TEST_F(SaveRdmProfileDialog, ADeviceDeletedWhileTheDialogWaitsClosesItWithNothingSaved)
{
    CreateFile();
    const std::string empty = m_Folder.Read("profiles.rqv");
    D* dialog = Open();
    ASSERT_TRUE(luPressButton(dialog, D::poID_SAVE));
    ASSERT_TRUE(dialog->IsWaiting());
    poRdmDevice* device = m_Device;
    // ShowModal blocks, so the removal is queued beforehand and runs inside the modal event loop,
    // which it must bring to an end.
    dialog->CallAfter([this, device] { m_Pool.Remove(device, true, true, true); });
    EXPECT_EQ(wxID_CANCEL, dialog->ShowModal());
    m_Device = nullptr;
    EXPECT_EQ(nullptr, dialog->GetDevice());
    // A late timer step and another press of Save must both do nothing now that the device is
    // gone.
    dialog->Tick(D::kWaitLimit);
    EXPECT_TRUE(luPressButton(dialog, D::poID_SAVE));
    EXPECT_FALSE(dialog->HasSaved());
    EXPECT_EQ(empty, m_Folder.Read("profiles.rqv"));
}

TEST_F(SaveRdmProfileDialog, TheCustomLabelIsCutToThe32BytesADeviceTakesBetweenCharacters)
{
    struct Case
    {
        wxString m_Typed;
        wxString m_Saved;
    };
    const wxString umlaut = wxString::FromUTF8("\xC3\x84");   // 2 bytes
    const wxString euro = wxString::FromUTF8("\xE2\x82\xAC"); // 3 bytes
    // The limit counts UTF-8 bytes: 20 umlauts are 40 bytes and 16 of them fill 32. "a" with 11
    // euro signs is 34 bytes; the eleventh would pass the limit, so it goes whole and 31 bytes
    // remain.
    const Case kCases[] = {
        {wxString(umlaut[0], 20), wxString(umlaut[0], 16)},
        {"a" + wxString(euro[0], 11), "a" + wxString(euro[0], 10)},
        {wxString('x', 40), wxString('x', 32)},
        {"Tested $DATE", "Tested $DATE"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.m_Typed.utf8_string());
        CreateFile();
        D* dialog = Open();
        for (int n = 0; n < 3; ++n)
            Tick(D::poID_MAN_PID + n, false);
        dynamic_cast<wxTextCtrl*>(dialog->FindWindow(D::poID_CUSTOM_LABEL))->ChangeValue(c.m_Typed);
        ASSERT_TRUE(luPressButton(dialog, D::poID_SAVE));
        ASSERT_TRUE(dialog->HasSaved());
        wxXmlDocument document;
        ASSERT_TRUE(H::ReadProfileFile(document, g_RdmFixtureProfilesLocation));
        // Kept as a wxString, because Saved() would pass the non-ASCII text through ToStdString
        // and its locale conversion.
        wxString saved;
        for (wxXmlNode* manufacturer = document.GetRoot()->GetChildren(); manufacturer;
             manufacturer = manufacturer->GetNext())
            for (wxXmlNode* type = manufacturer->GetChildren(); type; type = type->GetNext())
                for (wxXmlNode* pid = type->GetChildren(); pid; pid = pid->GetNext())
                    if (pid->GetAttribute("PID") == "0082")
                        saved = pid->GetAttribute("Value");
        EXPECT_EQ(c.m_Saved, saved);
        // Open overwrites m_Dialog, so this case's dialog is deleted here, and the null keeps the
        // destructor from deleting it twice.
        delete m_Dialog;
        m_Dialog = nullptr;
    }
}
