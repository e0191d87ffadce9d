#pragma once

class poLibFixture;
class poMultiPatchProperty;

// What the rest of the program asks of a show object that owns a patch
// (the fixture): its patch. A universe uses it to find the channels the
// fixtures patched to it take.
class poPatchOwner
{
public:
    virtual ~poPatchOwner() = default;

    virtual poMultiPatchProperty* GetPatch() = 0;
    // The library mode the object was made from, which names the channels
    // of its patch parts; null when it has none.
    virtual const poLibFixture* GetLibFixture() const { return nullptr; }
};
