#pragma once

class poFixture;
class poRdmDevice;

// The link of one RDM device to the fixture it stands for: both sides of
// the link, the "Fixture ID" the user edits, and the questions that offer
// to give the device the fixture's DMX address and a personality of its
// footprint. Made on the stack for one call; all state stays in the
// device, whose friend it is. GUI thread only.
class poRdmDeviceFixtureLink
{
public:
    explicit poRdmDeviceFixtureLink(poRdmDevice& device) : m_Device(device) {}

    // Links device and fixture both ways; each side first lets go of its
    // earlier partner, so deleting either object leaves no pointer behind.
    // Then asks whether the device should take the fixture's DMX start
    // address and a personality of the fixture's footprint, and sets them
    // over RDM on Yes. With notify both sides post a change first.
    void Match(poFixture* fixture, bool notify);
    // The link of a match alone: both ways, one partner each, the UID text
    // and number stored in the fixture, its ID in "Fixture ID"; asks and
    // sends nothing. With notify the fixture, then the device post a
    // change.
    void Link(poFixture* fixture, bool notify);
    // The personality of the model record whose slot count is the
    // footprint, first in the order of "Mode"; 0 when none has it.
    static int FindPersonalityForFootprint(const poRdmDevice& device, int footprint);
    // Cuts both sides of the link. Unless forced or the matches are saved,
    // the fixture's stored UID is cleared as well.
    void Unlink(bool force);
    // Forgets the device's side of the link only.
    void Forget();
    // "Fixture ID" was edited: the earlier fixture lets go, the fixture of
    // the new ID is matched.
    void Rematch();

private:
    // The questions of a match, asked one at a time through the prompt.
    void AskToFollow(poFixture* fixture);

    poRdmDevice& m_Device;
};
