#pragma once

#include "Library/PropertyGridBaseClasses/luPoolIndex.h"

#include <unordered_set>
#include <vector>

class luObjectWithProperties;
class poUniverse;

// Kept with a universe's list of patched objects (its fixtures, and the
// nodes whose ports name it): for every object, the universes whose lists
// hold it, so that where an object is patched is found without asking
// every universe of the show. Opening a show of thousands of universes and
// fixtures asked every universe about every fixture, and taking a fixture
// out of the show did the same.
//
// Each universe attaches one to its list; the pool tells it of every object
// that enters or leaves, and of the list emptied when the universe goes.
// GUI thread, as the lists.
class poUniversePatchIndex : public luPoolIndex
{
public:
    explicit poUniversePatchIndex(poUniverse* universe);
    // The universe lets go of every object it still lists.
    ~poUniversePatchIndex() override;
    poUniversePatchIndex(const poUniversePatchIndex&) = delete;
    poUniversePatchIndex& operator=(const poUniversePatchIndex&) = delete;

    void OnEntered(luObjectWithProperties* object) override;
    void OnLeft(luObjectWithProperties* object) override;
    void OnCleared() override;

    // The universes whose lists hold the object, in the order they took
    // it; empty when none does. Only the address is looked up.
    static std::vector<poUniverse*> UniversesListing(const luObjectWithProperties* object);

private:
    void Forget(const luObjectWithProperties* object);

    poUniverse* m_Universe;
    // What this universe's list holds, to let go of when it is emptied.
    std::unordered_set<const luObjectWithProperties*> m_Objects;
};
