#pragma once

#include <wx/string.h>

#include <cstdint>

class luObjectWithProperties;
class poFixture;

// What a fixture needs of the RDM device it is matched to: the device's
// UID, whether it is online and fully read, and the two link calls. The
// device keeps its own side of the link; the fixture keeps the other side
// (poFixture::SetRdmDevice). GUI thread only.
class poFixtureRdmDevice
{
public:
    virtual ~poFixtureRdmDevice() = default;

    // The show object of the device (selection, pool).
    virtual luObjectWithProperties* GetDeviceObject() = 0;
    // "%02X%02X-%02X%02X%02X%02X" over the six UID bytes, manufacturer first.
    virtual wxString GetUidText() const = 0;
    // The 48-bit UID with the manufacturer in the upper 16 bits; a
    // sub-device has its root's.
    virtual uint64_t GetUidNumber() const = 0;
    // 0 for the root device.
    virtual int GetSubDevice() const = 0;
    virtual bool IsOnline() const = 0;
    // The device's properties have all been read.
    virtual bool IsLoadFinished() const = 0;
    // Links device and fixture both ways and stores the device's UID text
    // (without the mark) in the fixture; may ask about differing DMX
    // address or personality.
    virtual void MatchFixture(poFixture* fixture, bool notify) = 0;
    // Cuts both sides of the link. Unless forced or the matches are saved
    // (SaveRDMMatch), the fixture's stored UID is cleared as well.
    virtual void UnlinkFixture(bool forced) = 0;
    // Forgets the device's side of the link only (the fixture cuts its own).
    virtual void ForgetFixture() = 0;

    // A match question is on screen. The main timer keeps running under a
    // modal box: while one is open no other match asks, and the fixtures'
    // link pass waits for the answer.
    static bool IsMatchQuestionOpen() { return s_MatchQuestionOpen; }
    // Counts the match questions asked; a pass that saw it change stops,
    // since what it collected before the question may be gone.
    static unsigned GetMatchQuestionCount() { return s_MatchQuestionCount; }

protected:
    static inline bool s_MatchQuestionOpen = false;
    static inline unsigned s_MatchQuestionCount = 0;
};
