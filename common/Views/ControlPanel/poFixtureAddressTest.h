#pragma once

#include <wx/string.h>

#include <vector>

class poFixture;

// The address test of the fixture panel, without a window: it walks the
// fixtures in fixture-ID order and puts one at a time to its library
// defaults on the test layer (homing it), one step per step time while it
// runs, by Previous and Next while paused. A fixture that leaves the show
// leaves the test, which steps on and ends when none is left. GUI thread.
class poFixtureAddressTest
{
public:
    enum State
    {
        Idle = 0,
        Running = 1,
        Paused = 2,
    };

    // The step time of a speed 1..100: (101 - speed) x 50 ms.
    static int StepTime(int speed) { return (101 - speed) * 50; }

    // Releases every layer of the fixtures of the last test, takes these
    // in ID order and homes the first.
    void Start(const std::vector<poFixture*>& fixtures, int speed);
    // 0 homes the first fixture; 1 and -1 the one after or before the
    // homed one, wrapping around.
    void Step(int direction);
    // Running: time passes; true when it stepped.
    bool Tick(int milliseconds);
    void TogglePause();
    // Releases the homed fixture's test layer; the fixtures stay for the
    // next start.
    void Stop();
    // Only a running test takes a new speed.
    void SetSpeed(int speed);
    // The fixture left the show. True when the test ended because none is
    // left.
    bool Forget(const poFixture* fixture);
    bool Holds(const poFixture* fixture) const;

    State GetState() const { return m_State; }
    poFixture* GetHomingFixture() const { return m_Homing; }
    int GetStepTime() const { return m_StepMs; }
    const std::vector<poFixture*>& GetFixtures() const { return m_Fixtures; }
    // "Homing Fixture <ID> @ <patch>", "[Paused] " in front while paused.
    wxString GetStatusText() const;

private:
    void Home(poFixture* fixture);

    std::vector<poFixture*> m_Fixtures;
    poFixture* m_Homing = nullptr;
    State m_State = Idle;
    int m_StepMs = 2550;
    int m_ElapsedMs = 0;
};
