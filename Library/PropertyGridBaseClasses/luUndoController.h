#pragma once

#include <wx/object.h>

#include <list>
#include <vector>

class luProperty;
class luObjectWithProperties;

// One saved value: the property and a copy made by its CloneValue, released
// only with that property's FreeValue.
struct luUndoChange
{
    luProperty* m_Property;
    void* m_Value;
};

// One step: the changes in the order they were recorded. It owns the saved
// values.
typedef std::vector<luUndoChange> luUndoProperyList;
// Steps, newest first.
typedef std::list<luUndoProperyList> luUndoList;

// The history of property values the user changed. It stores snapshots, not
// commands: before a change an editor opens a step and hands over copies of
// the values it is about to change.
class luUndoController : public wxObject
{
public:
    static constexpr size_t MaxSteps = 30;

    luUndoController();
    ~luUndoController() override;

    luUndoController(const luUndoController&) = delete;
    luUndoController& operator=(const luUndoController&) = delete;

    void BeginStep();
    void AddChange(luProperty* property, void* value);
    void Undo();
    void Redo();
    void DiscardStep();
    void Clear();
    void Purge(luObjectWithProperties* object);
    void PurgeProperty(luProperty* property);

    size_t GetUndoCount() const { return m_UndoSteps->size(); }
    size_t GetRedoCount() const { return m_RedoSteps->size(); }
    const luUndoList& GetUndoSteps() const { return *m_UndoSteps; }
    const luUndoList& GetRedoSteps() const { return *m_RedoSteps; }

private:
    // Puts a new empty step at the front of the undo list, keeping at most
    // MaxSteps.
    void OpenStep();
    static void Release(luUndoProperyList& step);
    static void Limit(luUndoList& steps);
    // Puts the values of the step back, saving the overwritten ones into
    // the front step of the other list.
    static void Apply(luUndoProperyList& step, luUndoProperyList& saved);

    luUndoList* m_UndoSteps;
    luUndoList* m_RedoSteps;
    // A step opened by BeginStep that has recorded nothing yet.
    bool m_NewStepOpen = false;
};
