#pragma once

// The fixture side of a network item's partner link, as the item sees it:
// the item unlinks itself first, then lets the fixture forget it. The
// fixture implements this; the network item knows no more of fixtures.
class poPartnerFixture
{
public:
    virtual ~poPartnerFixture() = default;
    // Forgets the partner item without calling back into it.
    virtual void ClearPartner() = 0;
};
