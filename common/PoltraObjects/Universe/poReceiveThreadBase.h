#pragma once

#include <vector>

class poUniverse;

// What every DMX receiver (the Art-Net, sACN and Brevant receive threads)
// promises the universes it writes to, so that a universe can be deleted
// while its frames are arriving.
//
// A receiver keeps its own table from universe number to universe object
// and guards it with its own mutex. It holds that mutex from the lookup of
// a universe (poUniverse::FindUniverseForThread) through storing it in the
// table and for every call into the universe (UpdateSender, Receive...Data).
// ForgetUniverse takes the same mutex and removes every table entry that
// holds the universe, whatever number the universe carries now. After
// ForgetUniverse returns, the receiver never touches that universe again.
//
// A receiver registers itself once it is fully constructed and unregisters
// first thing in its destructor, never while it holds its table mutex.
// A universe's destructor calls ForgetEverywhere before it frees anything.
//
// Lock order: registry, then a receiver's table mutex, then a universe's
// lock or the "Universe" single-type list's mutex.
class poReceiveThreadBase
{
public:
    poReceiveThreadBase() = default;
    // Unregisters, in case the derived class did not.
    virtual ~poReceiveThreadBase();

    poReceiveThreadBase(const poReceiveThreadBase&) = delete;
    poReceiveThreadBase& operator=(const poReceiveThreadBase&) = delete;

    // Drops every reference to the universe; see above. Called on the GUI
    // thread, under the registry's lock.
    virtual void ForgetUniverse(poUniverse* universe) = 0;

    static void Register(poReceiveThreadBase* receiver);
    static void Unregister(poReceiveThreadBase* receiver);
    static bool IsRegistered(const poReceiveThreadBase* receiver);
    // ForgetUniverse on every registered receiver.
    static void ForgetEverywhere(poUniverse* universe);

private:
    static std::vector<poReceiveThreadBase*>& Receivers();
};
