/*
 * Homes fixtures one at a time in order of their fixture number, so that each can be found in
 * turn. Start sorts the list and homes the first; Tick adds up time and calls Step, which releases
 * the current fixture and homes its neighbour. The fixtures are not owned, so Forget must be
 * called before one is destroyed.
 */
#include "common/Views/ControlPanel/poFixtureAddressTest.h"

#include "common/PoltraObjects/Fixture/poFixture.h"
#include "common/PoltraObjects/Fixture/poFixtureParameter.h"

#include <algorithm>

void poFixtureAddressTest::Start(const std::vector<poFixture*>& fixtures, int speed)
{
    m_State = Running;
    m_ElapsedMs = 0;
    m_StepMs = StepTime(speed);
    // The previous run's fixtures are released before the list is replaced, since afterwards they
    // could no longer be reached from here.
    for (poFixture* fixture : m_Fixtures)
        fixture->ApplyParameterAction(ParameterActionRelease, -1, -1, 0);
    m_Fixtures = fixtures;
    // Fixtures with equal numbers keep the order in which they were passed.
    std::stable_sort(m_Fixtures.begin(), m_Fixtures.end(),
                     [](const poFixture* a, const poFixture* b) { return a->GetFixtureId() < b->GetFixtureId(); });
    m_Homing = nullptr;
    Step(0);
}

void poFixtureAddressTest::Home(poFixture* fixture)
{
    fixture->ApplyParameterAction(ParameterActionDefault, -1, LayerTest, 0);
    m_Homing = fixture;
}

void poFixtureAddressTest::Step(int direction)
{
    if (m_Fixtures.empty())
        return;
    auto at = std::find(m_Fixtures.begin(), m_Fixtures.end(), m_Homing);
    if (direction == 0 || at == m_Fixtures.end())
    {
        Home(m_Fixtures.front());
        return;
    }
    const size_t count = m_Fixtures.size();
    const size_t index = static_cast<size_t>(at - m_Fixtures.begin());
    // The index wraps both ways: of three fixtures, 2 steps on to 0, and 0 steps back to (0 + 3 -
    // 1) % 3 = 2. Adding the count first keeps the unsigned value from going below zero.
    const size_t next = direction > 0 ? (index + 1) % count : (index + count - 1) % count;
    m_Homing->ApplyParameterAction(ParameterActionRelease, -1, LayerTest, 0);
    Home(m_Fixtures[next]);
}

bool poFixtureAddressTest::Tick(int milliseconds)
{
    if (m_State != Running)
        return false;
    m_ElapsedMs += milliseconds;
    if (m_ElapsedMs < m_StepMs)
        return false;
    Step(1);
    // Time beyond the step is dropped: with a step of 1000 and ticks of 300, the fourth tick steps
    // at 1200 and counting restarts at 0.
    m_ElapsedMs = 0;
    return true;
}

void poFixtureAddressTest::TogglePause()
{
    if (m_State == Running)
        m_State = Paused;
    else if (m_State == Paused)
        m_State = Running;
}

void poFixtureAddressTest::Stop()
{
    if (m_Homing)
        m_Homing->ApplyParameterAction(ParameterActionRelease, -1, LayerTest, 0);
    // The list and the last homed fixture are kept, so Forget still has to handle them after the
    // test has ended.
    m_State = Idle;
}

void poFixtureAddressTest::SetSpeed(int speed)
{
    if (m_State == Running)
        m_StepMs = StepTime(speed);
}

bool poFixtureAddressTest::Holds(const poFixture* fixture) const
{
    return std::find(m_Fixtures.begin(), m_Fixtures.end(), fixture) != m_Fixtures.end();
}

bool poFixtureAddressTest::Forget(const poFixture* fixture)
{
    auto at = std::find(m_Fixtures.begin(), m_Fixtures.end(), fixture);
    if (at == m_Fixtures.end())
        return false;
    const size_t index = static_cast<size_t>(at - m_Fixtures.begin());
    m_Fixtures.erase(at);
    if (m_Homing != fixture)
        return false;
    m_Homing = nullptr;
    if (m_Fixtures.empty())
    {
        // True is returned only when the last fixture left a running or paused test, which ends
        // it.
        const bool ended = m_State != Idle;
        m_State = Idle;
        return ended;
    }
    // The test steps on to the fixture that followed the one that left,
    // unless it was only remembered from a test that has ended.
    if (m_State != Idle)
    {
        // After the erase the old index names the follower: removing the second of three homes the
        // former third, and removing the third gives 2 % 2 = 0, the first.
        Home(m_Fixtures[index % m_Fixtures.size()]);
        m_ElapsedMs = 0;
    }
    return false;
}

wxString poFixtureAddressTest::GetStatusText() const
{
    if (!m_Homing)
        return wxEmptyString;
    wxString text = wxString::Format("Homing Fixture %u @ ", m_Homing->GetFixtureId()) +
                    m_Homing->GetPatchProperty().GetValueAsString();
    if (m_State == Paused)
        text = "[Paused] " + text;
    return text;
}
