#pragma once

class luObjectWithProperties;

// An index kept with a pool (see luPool::AttachIndex): told at once of
// every object that enters or leaves the pool, however it does (with or
// without a notice, inside a bulk update, the pool cleared), so that a
// lookup through it is exact at any moment and never walks the pool.
// An object that enters again (added anew, so moved to the end of the
// pool) is told as leaving and entering. GUI thread, as the pool.
class luPoolIndex
{
public:
    virtual ~luPoolIndex() = default;

    // The object's first entry is now in the pool.
    virtual void OnEntered(luObjectWithProperties* object) = 0;
    // The object's last entry left the pool; it may be deleted next.
    virtual void OnLeft(luObjectWithProperties* object) = 0;
    // Every object left at once.
    virtual void OnCleared() = 0;
    // The pool goes (after telling OnCleared): it tells nothing more and
    // must not be reached again, not even to detach. An index that lives
    // as long as its pool may go with it here.
    virtual void OnPoolGone() {}
};
