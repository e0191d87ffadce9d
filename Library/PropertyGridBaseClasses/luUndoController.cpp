/*
 * Keeps two lists of value snapshots and moves steps between them. An editor opens a step and then
 * adds copies of the values it is about to change. Undo takes the newest step out, saves the
 * present values as a redo step and writes the old ones back; Redo does the same in the other
 * direction. The step that holds a copy owns it and frees it through the copy's property, so a
 * property's entries must be purged while the property still exists.
 */
#include "Library/PropertyGridBaseClasses/luUndoController.h"

#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luProperty.h"

#include <algorithm>

luUndoController::luUndoController() : m_UndoSteps(new luUndoList), m_RedoSteps(new luUndoList) {}

luUndoController::~luUndoController()
{
    Clear();
    delete m_UndoSteps;
    delete m_RedoSteps;
}

void luUndoController::Release(luUndoProperyList& step)
{
    for (luUndoChange& change : step)
        change.m_Property->FreeValue(change.m_Value);
    step.clear();
}

void luUndoController::Limit(luUndoList& steps)
{
    // New steps enter at the front, so the back holds the oldest: the 31st step pushes out the
    // first.
    while (steps.size() > MaxSteps)
    {
        Release(steps.back());
        steps.pop_back();
    }
}

void luUndoController::OpenStep()
{
    m_UndoSteps->emplace_front();
    Limit(*m_UndoSteps);
}

void luUndoController::BeginStep()
{
    OpenStep();
    // Redoing an older step over this new change would put back places and
    // values from before it and wipe the change out; the redo history ends
    // once the new step records something.
    m_NewStepOpen = true;
}

void luUndoController::AddChange(luProperty* property, void* value)
{
    if (!value || !property)
        return;
    // The value already belongs to the controller here, so one that cannot be recorded is freed at
    // once.
    if (m_UndoSteps->empty() || property->HasFlag(luPROPERTY_NO_UNDO))
    {
        property->FreeValue(value);
        return;
    }
    // The first recorded value ends the redo history, not BeginStep itself: a step that stays
    // empty leaves the redo steps in place.
    if (m_NewStepOpen)
    {
        for (luUndoProperyList& step : *m_RedoSteps)
            Release(step);
        m_RedoSteps->clear();
        m_NewStepOpen = false;
    }
    m_UndoSteps->front().push_back(luUndoChange{property, value});
}

void luUndoController::Apply(luUndoProperyList& step, luUndoProperyList& saved)
{
    for (luUndoChange& change : step)
    {
        luProperty* property = change.m_Property;
        // The present value has to be copied before RestoreValue overwrites it, or the opposite
        // direction would have nothing to go back to. A property that returns no copy is still
        // restored, but gets no entry there.
        void* current = property->CloneValue();
        if (current)
        {
            if (property->HasFlag(luPROPERTY_NO_UNDO))
                property->FreeValue(current);
            else
                saved.push_back(luUndoChange{property, current});
        }
        // The step keeps its copy, and the caller releases it after the walk, so RestoreValue must
        // not free it.
        property->RestoreValue(change.m_Value);
        // Sent after the restore, so a handler that reads the property sees the restored value.
        if (luObjectWithProperties* owner = property->GetOwner())
            owner->Send(luEVT_PROPERTY_CHANGED, nullptr, property->GetEventCode(), wxEmptyString);
    }
}

void luUndoController::Undo()
{
    m_NewStepOpen = false;
    if (m_UndoSteps->empty())
        return;
    // Taken out first, so that an owner's handler that purges entries
    // cannot pull the step from under the walk.
    luUndoProperyList step;
    step.swap(m_UndoSteps->front());
    m_UndoSteps->pop_front();
    m_RedoSteps->emplace_front();
    luUndoProperyList saved;
    Apply(step, saved);
    m_RedoSteps->front().insert(m_RedoSteps->front().end(), saved.begin(), saved.end());
    Limit(*m_RedoSteps);
    Release(step);
}

void luUndoController::Redo()
{
    m_NewStepOpen = false;
    if (m_RedoSteps->empty())
        return;
    luUndoProperyList step;
    step.swap(m_RedoSteps->front());
    m_RedoSteps->pop_front();
    // OpenStep rather than BeginStep: with the new-step flag set, the next added value would drop
    // the remaining redo steps.
    OpenStep();
    luUndoProperyList saved;
    Apply(step, saved);
    m_UndoSteps->front().insert(m_UndoSteps->front().end(), saved.begin(), saved.end());
    Limit(*m_UndoSteps);
    Release(step);
}

void luUndoController::DiscardStep()
{
    m_NewStepOpen = false;
    if (m_UndoSteps->empty())
        return;
    // Frees the copies without restoring them; the properties keep their present values.
    Release(m_UndoSteps->front());
    m_UndoSteps->pop_front();
}

void luUndoController::Clear()
{
    m_NewStepOpen = false;
    for (luUndoProperyList& step : *m_UndoSteps)
        Release(step);
    for (luUndoProperyList& step : *m_RedoSteps)
        Release(step);
    m_UndoSteps->clear();
    m_RedoSteps->clear();
}

namespace
{
template <typename Predicate> void PurgeFrom(luUndoList& steps, Predicate drop)
{
    for (luUndoProperyList& step : steps)
    {
        // Moves the entries to drop to the tail intact, so their values can still be freed;
        // std::remove_if would leave the tail unspecified. The survivors keep their recorded
        // order, and a step that becomes empty stays in the list and still counts.
        auto keep = std::stable_partition(step.begin(), step.end(),
                                          [&](const luUndoChange& change) { return !drop(change); });
        for (auto it = keep; it != step.end(); ++it)
            it->m_Property->FreeValue(it->m_Value);
        step.erase(keep, step.end());
    }
}
} // namespace

void luUndoController::Purge(luObjectWithProperties* object)
{
    // Asks the property of every entry for its owner, so the properties of other objects in the
    // history must be alive too.
    auto drop = [object](const luUndoChange& change) { return change.m_Property->GetOwner() == object; };
    PurgeFrom(*m_UndoSteps, drop);
    PurgeFrom(*m_RedoSteps, drop);
}

void luUndoController::PurgeProperty(luProperty* property)
{
    auto drop = [property](const luUndoChange& change) { return change.m_Property == property; };
    PurgeFrom(*m_UndoSteps, drop);
    PurgeFrom(*m_RedoSteps, drop);
}
