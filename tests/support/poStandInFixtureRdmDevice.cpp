/*
 * Keeps a device and a fixture pointing at each other. MatchFixture sets both ends and
 * UnlinkFixture clears both; the destructor goes through UnlinkFixture too, so a fixture is not
 * left pointing at a deleted device.
 */
#include "tests/support/poStandInFixtureRdmDevice.h"

#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Fixture/poFixture.h"

poStandInFixtureRdmDevice::poStandInFixtureRdmDevice(uint64_t uid) : m_Uid(uid)
{
    m_Generic.Init(this, "Generic");
    AddProperty(&m_Generic);
    m_Description.Init(this, "Description", wxPG_LABEL, luPROPERTY_READONLY, "RDM Device");
    AddProperty(&m_Description);
}

poStandInFixtureRdmDevice::~poStandInFixtureRdmDevice()
{
    if (m_Fixture)
        UnlinkFixture(false);
}

wxString poStandInFixtureRdmDevice::GetUidText() const
{
    // UID 0x123400000001 gives "1234-00000001"; with sub-device 2 it becomes "1234-00000001 - 2".
    const wxString text = wxString::Format("%04X-%08X", static_cast<unsigned>((m_Uid >> 32) & 0xFFFF),
                                           static_cast<unsigned>(m_Uid & 0xFFFFFFFF));
    return m_SubDevice > 0 ? text + wxString::Format(" - %d", m_SubDevice) : text;
}

void poStandInFixtureRdmDevice::MatchFixture(poFixture* fixture, bool)
{
    ++m_Matches;
    // Moving to another fixture unlinks the old one by force, which clears its UID even when
    // g_SaveRDMMatch is set. Matching the same fixture again skips this.
    if (m_Fixture && m_Fixture != fixture)
        UnlinkFixture(true);
    m_Fixture = fixture;
    fixture->SetRdmDevice(this);
    fixture->SetRdmUidText(GetUidText());
}

void poStandInFixtureRdmDevice::UnlinkFixture(bool forced)
{
    // Counts calls made with no fixture linked as well.
    ++m_Unlinks;
    poFixture* fixture = m_Fixture;
    m_Fixture = nullptr;
    if (!fixture)
        return;
    fixture->SetRdmDevice(nullptr);
    if (forced || !g_SaveRDMMatch)
        fixture->ClearRdmUid();
}
