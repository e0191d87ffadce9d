// Kept apart from the device's request and load sequence: linking asks
// the user questions and only ever reaches the device through its SETs.
#include "common/PoltraObjects/Rdm/poRdmDeviceFixtureLink.h"

#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/object/luTrace.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Rdm/poRdmDevice.h"
#include "common/PoltraObjects/Rdm/poRdmLibDevice.h"
#include "common/PoltraObjects/Rdm/poRdmPidCodec.h"

#include <wx/intl.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace
{
typedef poRdmPidCodec Pid;
} // namespace

void poRdmDeviceFixtureLink::Match(poFixture* fixture, bool notify)
{
    if (!fixture)
        return;
    Link(fixture, notify);
    // A match made while another one asks keeps its link and asks nothing:
    // questions never stack.
    if (!poRdmDevice::IsMatchQuestionOpen())
        AskToFollow(fixture);
}

void poRdmDeviceFixtureLink::Link(poFixture* fixture, bool notify)
{
    if (!fixture)
        return;
    if (m_Device.m_Fixture != fixture)
    {
        // One partner each, on both sides.
        Unlink(true);
        if (poFixtureRdmDevice* earlier = fixture->GetRdmDevice())
            earlier->UnlinkFixture(true);
    }
    m_Device.m_Fixture = fixture;
    fixture->SetRdmDevice(&m_Device);
    fixture->SetRdmUidText(m_Device.GetUidText());
    // The number too: the fixture finds its device again by it.
    fixture->SetRdmUid(m_Device.m_UidNumber);
    m_Device.m_FixtureId.SetValue(fixture->GetFixtureId());
    if (notify)
    {
        fixture->Post(luEVT_PROPERTY_CHANGED);
        m_Device.Post(luEVT_PROPERTY_CHANGED);
    }
}

int poRdmDeviceFixtureLink::FindPersonalityForFootprint(const poRdmDevice& device, int footprint)
{
    if (!device.m_LibDevice)
        return 0;
    const std::vector<int>& slots = device.m_LibDevice->m_PersonalitySlots;
    const wxPGChoices& choices = device.m_Mode.GetChoices();
    for (unsigned i = 0; i < choices.GetCount(); ++i)
    {
        // The initial "N/A" (0) and values the record does not describe
        // are no personality.
        const int personality = choices.GetValue(i);
        if (personality >= 1 && static_cast<size_t>(personality) <= slots.size() &&
            slots[static_cast<size_t>(personality) - 1] == footprint)
            return personality;
    }
    return 0;
}

namespace
{
// Notes whether a device or fixture is deleted while a modal question runs
// (the main timer and the network events go on under it).
class poDeletionWatch : public wxEvtHandler
{
public:
    explicit poDeletionWatch(std::initializer_list<luObjectWithReference*> objects) : m_Objects(objects)
    {
        Bind(luEVT_OBJECT_DELETED, &poDeletionWatch::OnDeleted, this);
        for (luObjectWithReference* object : m_Objects)
            object->AddReference(this);
    }
    ~poDeletionWatch() override
    {
        if (m_Gone)
            return;
        for (luObjectWithReference* object : m_Objects)
            object->RemoveReference(this);
    }
    bool IsGone() const { return m_Gone; }

private:
    void OnDeleted(wxCommandEvent&)
    {
        if (m_Gone)
            return;
        // The other objects let go of the watch; the deleted one is past
        // caring.
        m_Gone = true;
        for (luObjectWithReference* object : m_Objects)
            object->RemoveReference(this);
    }

    std::vector<luObjectWithReference*> m_Objects;
    bool m_Gone = false;
};

// One match question on screen at a time.
class poMatchQuestion
{
public:
    poMatchQuestion(bool* open, unsigned* count) : m_Open(open)
    {
        *m_Open = true;
        ++*count;
    }
    ~poMatchQuestion() { *m_Open = false; }
    int Ask(const wxString& message, long style)
    {
        return luPrompt::Get().ShowMessage(nullptr, message, _("Warning"), style);
    }

private:
    bool* m_Open;
};
} // namespace

void poRdmDeviceFixtureLink::AskToFollow(poFixture* fixture)
{
    const int address = fixture->GetPatchProperty().GetPartAddress(0);
    const int footprint = fixture->GetPatchProperty().GetTotalFootprint();
    // An unpatched first part has no address to offer: start address 0
    // would mean "none" to the device.
    const bool addressDiffers =
        address > 0 && static_cast<unsigned>(address) != m_Device.m_Address.GetValue();
    if (!addressDiffers && footprint == m_Device.m_Footprint)
        return;
    poMatchQuestion question(&poRdmDevice::s_MatchQuestionOpen, &poRdmDevice::s_MatchQuestionCount);
    poDeletionWatch watch({&m_Device, fixture});
    if (addressDiffers)
    {
        const int answer =
            question.Ask("The DMX address of this RDM device does not match the DMX Address of "
                         "the selected Fixture. Do you want to change the DMX Address of this "
                         "RDM device?",
                         wxYES_NO);
        if (watch.IsGone())
            return;
        if (answer == wxID_YES)
        {
            m_Device.m_Address.SetReading(static_cast<unsigned>(address));
            m_Device.SendWord(Pid::PID_DMX_START_ADDRESS, m_Device.m_Address.GetValue());
            m_Device.Post(luEVT_PROPERTY_CHANGED);
        }
    }
    if (footprint == m_Device.m_Footprint)
        return;
    const int answer = question.Ask("The Mode of this RDM device does not match the Mode of the selected "
                                    "Fixture. Do you want to change the Mode of this RDM device?",
                                    wxYES_NO);
    if (watch.IsGone() || answer != wxID_YES)
        return;
    const int personality = FindPersonalityForFootprint(m_Device, footprint);
    if (personality == 0)
    {
        question.Ask("Could not find a matching mode. Please check the fixture", wxOK);
        return;
    }
    luTrace("Mode Value: %d\n", personality);
    const uint8_t data = static_cast<uint8_t>(personality);
    m_Device.SendSet(Pid::PID_DMX_PERSONALITY, &data, 1);
    m_Device.AddPause(2000);
    m_Device.Post(luEVT_PROPERTY_CHANGED);
}

void poRdmDeviceFixtureLink::Unlink(bool force)
{
    poFixture* fixture = m_Device.m_Fixture;
    if (!fixture)
        return;
    Forget();
    if (fixture->GetRdmDevice() == &m_Device)
        fixture->SetRdmDevice(nullptr);
    if (force || !g_SaveRDMMatch)
        fixture->ClearRdmUid();
}

void poRdmDeviceFixtureLink::Forget()
{
    m_Device.m_Fixture = nullptr;
    m_Device.m_FixtureId.SetValue(0);
}

void poRdmDeviceFixtureLink::Rematch()
{
    const unsigned id = m_Device.m_FixtureId.GetValue();
    // The earlier fixture forgets the device whatever the settings say:
    // the user chose another one.
    Unlink(true);
    if (id == 0 || !g_Pool)
        return;
    // One fixture only: IDs are unique, and a device has one partner.
    for (luObjectWithProperties* object : g_Pool->GetList()->GetVector())
    {
        poFixture* fixture = dynamic_cast<poFixture*>(object);
        if (fixture && fixture->GetFixtureId() == id)
        {
            Match(fixture, false);
            return;
        }
    }
}
