/*
 * A process-wide list of receivers behind one mutex lets a dying universe reach every receiver
 * that may still hold it. Register and Unregister change the list, and ForgetEverywhere walks it
 * calling ForgetUniverse, with the mutex held throughout.
 */
#include "common/PoltraObjects/Universe/poReceiveThreadBase.h"

#include <algorithm>
#include <mutex>

namespace
{
std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}
} // namespace

// Returned without locking: the caller must hold RegistryMutex for as long as it uses the
// reference.
std::vector<poReceiveThreadBase*>& poReceiveThreadBase::Receivers()
{
    static std::vector<poReceiveThreadBase*> receivers;
    return receivers;
}

poReceiveThreadBase::~poReceiveThreadBase()
{
    Unregister(this);
}

void poReceiveThreadBase::Register(poReceiveThreadBase* receiver)
{
    if (!receiver)
        return;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    std::vector<poReceiveThreadBase*>& receivers = Receivers();
    // A second registration of the same receiver changes nothing.
    if (std::find(receivers.begin(), receivers.end(), receiver) == receivers.end())
        receivers.push_back(receiver);
}

void poReceiveThreadBase::Unregister(poReceiveThreadBase* receiver)
{
    // Waits for a ForgetEverywhere in progress, so a receiver is never
    // called once its destructor has gone past this point.
    std::lock_guard<std::mutex> lock(RegistryMutex());
    std::vector<poReceiveThreadBase*>& receivers = Receivers();
    receivers.erase(std::remove(receivers.begin(), receivers.end(), receiver), receivers.end());
}

bool poReceiveThreadBase::IsRegistered(const poReceiveThreadBase* receiver)
{
    std::lock_guard<std::mutex> lock(RegistryMutex());
    const std::vector<poReceiveThreadBase*>& receivers = Receivers();
    return std::find(receivers.begin(), receivers.end(), receiver) != receivers.end();
}

void poReceiveThreadBase::ForgetEverywhere(poUniverse* universe)
{
    if (!universe)
        return;
    std::lock_guard<std::mutex> lock(RegistryMutex());
    // The mutex is not recursive and stays held across these calls, so a ForgetUniverse that
    // registers or unregisters a receiver would deadlock.
    for (poReceiveThreadBase* receiver : Receivers())
        receiver->ForgetUniverse(universe);
}
