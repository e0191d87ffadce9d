#include "Library/PropertyGridBaseClasses/luPropertyGrid.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "Platform/luUserInput.h"

#include <wx/intl.h>
#include <wx/propgrid/editors.h>
#include <wx/textentry.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cstddef>
#include <typeinfo>
#include <unordered_set>

namespace
{
std::unordered_set<const luPropertyGrid*>& AliveGrids()
{
    static std::unordered_set<const luPropertyGrid*> grids;
    return grids;
}

const int kRefreshInterval = 100;
} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(luPropertyGrid, wxPropertyGrid);

luDEFINE_HOOK(luPropertyGrid, s_ValueRefused);

// clang-format off
wxBEGIN_EVENT_TABLE(luPropertyGrid, wxPropertyGrid)
    EVT_PG_CHANGED(wxID_ANY, luPropertyGrid::OnPropertyGridChanged)
    EVT_PG_ITEM_EXPANDED(wxID_ANY, luPropertyGrid::OnItemExpanded)
    EVT_PG_ITEM_COLLAPSED(wxID_ANY, luPropertyGrid::OnItemCollapsed)
    EVT_COMMAND(wxID_ANY, luEVT_OBJECT_DELETED, luPropertyGrid::OnObjectDeleted)
    EVT_COMMAND(wxID_ANY, luEVT_PROPERTY_CHANGED, luPropertyGrid::OnObjectPropertyChanged)
    EVT_TIMER(luID_PROPERTY_GRID_TIMER, luPropertyGrid::OnTimer)
wxEND_EVENT_TABLE()
    // clang-format on

    luPropertyGrid::luPropertyGrid()
    : m_RefreshTimer(this, luID_PROPERTY_GRID_TIMER)
{
    SetUnspecifiedValueAppearance(wxPGCell("<..>", wxNullBitmap, wxNullColour, wxNullColour));
    Register();
}

luPropertyGrid::luPropertyGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               long style, const wxString& name)
    : wxPropertyGrid(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name),
      m_RefreshTimer(this, luID_PROPERTY_GRID_TIMER)
{
    SetExtraStyle(GetExtraStyle() | wxPG_EX_HELP_AS_TOOLTIPS);
    SetWindowStyle(wxPG_NO_INTERNAL_BORDER);
    SetUnspecifiedValueAppearance(wxPGCell("<..>", wxNullBitmap, wxNullColour, wxNullColour));
    Register();
    m_RefreshEnabled = true;
    m_RefreshTimer.Start(kRefreshInterval);
}

luPropertyGrid::~luPropertyGrid()
{
    m_RefreshTimer.Stop();
    AliveGrids().erase(this);
    // No notice may reach a destroyed grid. Every shown object is alive:
    // a destroyed one announces itself and is dropped at once.
    for (luObjectWithProperties* object : m_Objects)
        object->RemoveReference(this);
    m_Objects.clear();
    m_ShownSet.clear();
}

void luPropertyGrid::ApplyPaneLook()
{
    // Rows in the pane's dark grey with white text, read-only text in light
    // grey (contrast 5:1). The selected row's label alone stands out: in a
    // deeper blue than the plan's selection while the grid has the focus,
    // so that white text on it stays readable (6:1), and otherwise in the
    // margin's mid grey, which the toolkit uses for a selection without
    // focus.
    const wxColour dark = GetDarkGreyColour();
    const wxColour mid(80, 80, 80);
    SetCaptionBackgroundColour(dark);
    SetCaptionTextColour(*wxWHITE);
    SetCellBackgroundColour(dark);
    SetCellTextColour(*wxWHITE);
    SetCellDisabledTextColour(GetLightGreyColour());
    SetSelectionBackgroundColour(wxColour(10, 100, 160));
    SetSelectionTextColour(*wxWHITE);
    SetEmptySpaceColour(dark);
    SetMarginColour(mid);
    SetLineColour(mid);
}

void luPropertyGrid::Register()
{
    AliveGrids().insert(this);
    Bind(wxEVT_CHAR_HOOK, &luPropertyGrid::OnCharHook, this);
    Bind(wxEVT_LEFT_DOWN, &luPropertyGrid::OnLeftDown, this);
    Bind(wxEVT_SIZE, &luPropertyGrid::OnSize, this);
}

bool luPropertyGrid::IsAlive(const luPropertyGrid* grid)
{
    return grid && AliveGrids().count(grid) != 0;
}

bool luPropertyGrid::IsObjectShown(const luObjectWithProperties* object) const
{
    return m_ShownSet.count(object) != 0;
}

wxPGProperty* luPropertyGrid::GetEditedItem() const
{
    wxPGProperty* selected = GetSelection();
    if (!selected || !GetEditorControl() || !IsEditorsValueModified())
        return nullptr;
    return selected;
}

bool luPropertyGrid::HasKeyboard() const
{
    for (const wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent())
    {
        if (window == this)
            return true;
    }
    return false;
}

void luPropertyGrid::DropEditorText()
{
    wxPGProperty* selected = GetSelection();
    if (!selected || !GetEditorControl())
        return;
    EditorsValueWasNotModified();
    selected->GetEditorClass()->SetControlStringValue(selected, GetEditorControl(),
                                                       selected->GetDisplayedString());
}

void luPropertyGrid::EndEditBeforeObjectsChange(bool take)
{
    // Inside the grid's own handling of an edit the toolkit is taking the
    // text already; the items only go out of date.
    if (!m_ApplyingEdit && !m_inCommitChangesFromEditor && GetEditedItem())
    {
        wxPGProperty* row = GetSelection();
        wxString why;
        if (take && !luUserInput::IsBeingHandled())
        {
            // The selection changed without the user leaving the row (a
            // node asked to be selected, received data ended a bulk
            // change): the text may be half typed, and a half-typed number
            // must not go to a device.
            why = _("the selection changed while it was being typed");
        }
        else if (take && !TextPassesRules(row))
        {
            // The toolkit would stop the selection change with a message box
            // of its own in the middle of it.
            why = _("it has characters the row does not take");
        }
        else if (take)
        {
            // An object being destroyed is not asked for its property.
            for (luObjectWithProperties* object : EditedObjects())
            {
                const luProperty* property = object->FindProperty(row->GetName());
                if (property && property->HasFlag(luPROPERTY_CONFIRM))
                    why = _("the row asks before it changes, and the selection changed");
            }
        }
        if (!take || !why.empty() || !CommitChangesFromEditor(wxPG_SEL_NOVALIDATE) || IsEditorsValueModified())
        {
            if (take && s_ValueRefused)
                s_ValueRefused(wxString::Format(_("%s: \"%s\" was not taken: %s."), row->GetLabel(),
                                                EditorText(), why.empty() ? _("the row refused it") : why));
            DropEditorText();
        }
    }
    m_ItemsStale = true;
}

wxString luPropertyGrid::EditorText() const
{
    wxWindow* editor = GetEditorControl();
    if (wxTextEntry* entry = dynamic_cast<wxTextEntry*>(editor))
        return entry->GetValue();
    return wxEmptyString;
}

bool luPropertyGrid::TextPassesRules(wxPGProperty* row) const
{
    const wxTextValidator* rules = dynamic_cast<const wxTextValidator*>(row ? row->GetValidator() : nullptr);
    return !rules || !GetEditorControl() || rules->IsValid(EditorText()).empty();
}

bool luPropertyGrid::TouchesEditedItem(const wxPGProperty* item, const wxPGProperty* edited)
{
    if (!item || !edited)
        return false;
    for (const wxPGProperty* up = edited; up; up = up->GetParent())
    {
        if (up == item)
            return true;
    }
    for (const wxPGProperty* up = item->GetParent(); up; up = up->GetParent())
    {
        if (up == edited)
            return true;
    }
    return false;
}

bool luPropertyGrid::HoldsItem(const wxPGProperty* item) const
{
    if (!item)
        return false;
    for (auto it = GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); it.Next())
    {
        if (it.GetProperty() == item)
            return true;
    }
    return false;
}

void luPropertyGrid::AddObject(luObjectWithProperties* object)
{
    if (!object || IsObjectShown(object))
        return;
    EndEditBeforeObjectsChange();
    object->AddReference(this);
    m_Objects.push_back(object);
    m_ShownSet.insert(object);
    RequestRebuild();
}

bool luPropertyGrid::RemoveObject(luObjectWithProperties* object, bool removeReference)
{
    if (!object)
        return false;
    if (removeReference)
        object->RemoveReference(this);
    if (!IsObjectShown(object))
        return false;
    EndEditBeforeObjectsChange();
    m_ShownSet.erase(object);
    m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), object));
    RequestRebuild();
    return true;
}

void luPropertyGrid::RemoveDestroyedObject(luObjectWithProperties* object)
{
    if (!object)
        return;
    object->RemoveReference(this);
    ForgetObject(object);
}

luObjectList luPropertyGrid::EditedObjects() const
{
    if (!m_ItemsStale)
        return m_Objects;
    // The items belong to the objects shown before: the value was typed
    // for those of them that are still shown, and the objects shown since
    // must not take it.
    luObjectList objects;
    for (luObjectWithProperties* object : m_ItemObjects)
    {
        if (IsObjectShown(object))
            objects.push_back(object);
    }
    return objects;
}

void luPropertyGrid::ForgetObject(wxObject* object)
{
    // The object is inside its destructor: compare addresses only and leave
    // its handler list alone.
    for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it)
    {
        const wxObject* shown = *it;
        if (shown == object)
        {
            m_ItemObjects.erase(std::remove(m_ItemObjects.begin(), m_ItemObjects.end(), *it),
                                m_ItemObjects.end());
            // The edit cannot be taken: one of its objects is being
            // destroyed.
            EndEditBeforeObjectsChange(false);
            m_ShownSet.erase(*it);
            m_Objects.erase(it);
            RequestRebuild();
            return;
        }
    }
}

void luPropertyGrid::GetObjects(luObjectList& list) const
{
    list.insert(list.end(), m_Objects.begin(), m_Objects.end());
}

void luPropertyGrid::ClearObjects()
{
    if (!m_Objects.empty())
        EndEditBeforeObjectsChange();
    Clear();
    m_ItemObjects.clear();
    // The grid leaves the handler lists of the objects it forgets, so that
    // none of them can reach it after it is gone.
    for (luObjectWithProperties* object : m_Objects)
        object->RemoveReference(this);
    m_Objects.clear();
    m_ShownSet.clear();
    m_ItemsStale = false;
}

wxPGProperty* luPropertyGrid::AddItem(luProperty* property)
{
    wxPGProperty* item = property->AddPropertyToPropertyGrid(this);
    if (!item)
        return nullptr;
    if (property->HasFlag(luPROPERTY_READONLY))
        EnableProperty(item, false);
    if (property->HasFlag(luPROPERTY_HIDDEN))
        HideProperty(item, true, wxPG_RECURSE);
    if (property->HasFlag(luPROPERTY_PASSWORD))
        item->SetAttribute(wxPG_STRING_PASSWORD, true);
    return item;
}

bool luPropertyGrid::BeginRebuild(bool& wasShown)
{
    if (m_RefreshOnlyWhenShown && !IsShownOnScreen())
        return false;
    m_EditableState = SaveEditableState(ScrollPosState);
    // The rows of the same objects come back as they were: the selected row
    // stays selected and the keyboard stays in the grid (hiding the grid
    // takes it away), so that Down goes on where it was while a device
    // keeps replying. Rows of other objects start unselected.
    m_Kept = KeptSelection();
    // Inside the grid's handling of an edit (a question answered Cancel)
    // the toolkit still works on the old row: nothing is selected anew.
    if (!m_ItemsStale && !m_ApplyingEdit && GetSelection())
        m_Kept.row = GetSelection()->GetName();
    m_Kept.hadKeyboard = HasKeyboard();
    m_Kept.editorHadKeyboard = m_Kept.hadKeyboard && IsEditorFocused();
    // A grid its owner has hidden stays hidden.
    wasShown = wxWindow::IsShown();
    if (wasShown)
        Hide();
    Clear();
    m_ItemsStale = false;
    m_TicksSinceRebuild = 0;
    return true;
}

void luPropertyGrid::EndRebuild(bool wasShown)
{
    // Clearing closed the editor of the row being edited: the grid hides
    // its windows and deletes them in a later idle pass. Scrolling back
    // moves every child window, and GTK complains of each hidden one it is
    // asked to place, so they go now, unless the rebuild runs inside an
    // edit (a confirmation cancelled), where the editor's own handler may
    // still be running: the idle pass deletes them then.
    if (!m_ApplyingEdit && !HasInternalFlag(wxPG_FL_IN_HANDLECUSTOMEDITOREVENT))
        DeletePendingObjects();
    RestoreEditableState(m_EditableState, ScrollPosState);
    if (wasShown)
        Show();
    wxPGProperty* row = m_Kept.row.empty() ? nullptr : GetPropertyByName(m_Kept.row);
    if (row && row->IsVisible() && IsShownOnScreen())
        SelectProperty(row, m_Kept.editorHadKeyboard);
    if (m_Kept.hadKeyboard && !HasKeyboard() && IsShownOnScreen())
        SetFocus();
    m_Kept = KeptSelection();
}

void luPropertyGrid::ShowObject(luObjectWithProperties* object)
{
    bool wasShown = false;
    if (!BeginRebuild(wasShown))
        return;
    m_ItemObjects.clear();
    if (object)
    {
        m_ItemObjects.push_back(object);
        for (luProperty* property : object->GetPropertyList())
            AddItem(property);
    }
    EndRebuild(wasShown);
}

void luPropertyGrid::ShowObjects()
{
    bool wasShown = false;
    if (!BeginRebuild(wasShown))
        return;
    m_ItemObjects = m_Objects;
    if (!m_Objects.empty())
    {
        for (luProperty* property : m_Objects.front()->GetPropertyList())
        {
            wxPGProperty* item = AddItem(property);
            if (!item)
                continue;
            const wxString key = item->GetName();
            for (luObjectWithProperties* object : m_Objects)
            {
                luProperty* own = object->FindProperty(key);
                if (own)
                {
                    own->UpdateGridProperty(item);
                    if (!own->ComparesChildRows())
                        UpdateChildItems(object, own, item);
                    continue;
                }
                // Only what every shown object has is shown.
                if (item->IsCategory())
                    HideProperty(item, true, wxPG_RECURSE);
                else
                    DeleteProperty(item);
                break;
            }
        }
    }
    EndRebuild(wasShown);
}

void luPropertyGrid::UpdateChildItems(luObjectWithProperties* object, luProperty* property,
                                      wxPGProperty* item)
{
    // The rows of a composite value (x and y of a position) differ one by
    // one. A row is compared by the property that answers for its name
    // ("key.child"), else by the composite that made it.
    for (unsigned i = 0; i < item->GetChildCount(); ++i)
    {
        wxPGProperty* child = item->Item(i);
        luProperty* own = object->FindProperty(child->GetName());
        if (!own && property->HasChildren())
            own = property;
        if (own)
            own->UpdateGridProperty(child);
        UpdateChildItems(object, property, child);
    }
}

void luPropertyGrid::UpdateValues(luObjectWithProperties* object)
{
    // Items of the objects shown before take no other object's values.
    if (!object || m_ItemsStale || (m_RefreshOnlyWhenShown && !IsShownOnScreen()))
        return;
    // Items removed while an event of the grid is handled stay in the tree
    // until the event is done; they are not visited again.
    std::unordered_set<const wxPGProperty*> removed;
    wxPGProperty* lastKept = nullptr;
    const wxPGProperty* edited = GetEditedItem();
    auto it = GetIterator(wxPG_ITERATE_ALL);
    while (!it.AtEnd())
    {
        wxPGProperty* item = it.GetProperty();
        if (removed.count(item))
        {
            it.Next();
            continue;
        }
        luProperty* property = object->FindProperty(item->GetName());
        wxPGProperty* parent = item->GetParent();
        const bool fixedChild = parent && parent->HasFlag(wxPG_PROP_AGGREGATE);
        if (property || fixedChild)
        {
            // The fixed children of an aggregate item cannot be removed alone.
            if (property && !TouchesEditedItem(item, edited))
                property->UpdateGridProperty(item);
            lastKept = item;
            it.Next();
            continue;
        }
        removed.insert(item);
        DeleteProperty(item);
        if (lastKept)
        {
            it = GetIterator(wxPG_ITERATE_ALL, lastKept);
            it.Next();
        }
        else
            it = GetIterator(wxPG_ITERATE_ALL);
    }
}

void luPropertyGrid::RefreshChangedValues()
{
    // Items of the objects shown before take no other object's values: the
    // rebuild gives the objects shown now their own rows.
    if (m_ItemsStale || (m_RefreshOnlyWhenShown && !IsShownOnScreen()))
        return;
    // Categories and the fixed children of aggregate items are skipped,
    // hidden items are visited. Every item is compared with what the
    // objects hold: a value put back by undo, or set by code that leaves
    // the property's changed mark alone, shows at the next tick too, also
    // while a rebuild of the rows waits its turn (many objects shown).
    // Drawing an item draws the window before it returns: the items are
    // drawn together once the values are written, rather than for each
    // object whose value changed (hundreds of objects just made by a peer
    // held the window for seconds).
    bool changed = false;
    // The row being edited keeps the user's text and caret: it shows the
    // objects' value once the edit ends (a rebuild, or the next change).
    const wxPGProperty* edited = GetEditedItem();
    m_EditedRowBehind = false;
    for (auto it = GetIterator(wxPG_ITERATE_NORMAL); !it.AtEnd(); it.Next())
    {
        wxPGProperty* item = it.GetProperty();
        if (TouchesEditedItem(item, edited))
        {
            m_EditedRowBehind = true;
            continue;
        }
        const wxString key = item->GetName();
        luProperty* reference = nullptr;
        bool differing = false;
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            luObjectWithProperties* object = m_Objects[i];
            luProperty* property = object->FindProperty(key);
            if (i == 0)
                reference = property;
            else if (!differing && reference && property)
            {
                // Properties of different types never compare equal.
                differing = typeid(*reference) != typeid(*property) || reference->Compare(property) != 0 ||
                            reference->GetFlags() != property->GetFlags();
            }
            if (property && object->IsModified())
                property->SetChanged(false);
        }
        bool itemChanged = false;
        if (differing)
        {
            if (!item->IsValueUnspecified())
            {
                item->SetValueToUnspecified();
                itemChanged = true;
            }
        }
        else if (reference)
            itemChanged = ShowCommonValue(item, reference);
        if (!itemChanged)
            continue;
        changed = true;
        // The editor of a selected item shows the new value too; making it
        // anew must not take the keyboard from it.
        for (wxPGProperty* selected = GetSelection(); selected; selected = selected->GetParent())
        {
            if (selected == item)
            {
                const bool editorHadKeyboard = IsEditorFocused();
                RefreshProperty(item);
                if (editorHadKeyboard && GetEditorControl())
                    GetEditorControl()->SetFocus();
                break;
            }
        }
    }
    for (luObjectWithProperties* object : m_Objects)
        object->SetModified(nullptr, false);
    if (changed)
        Refresh();
}

bool luPropertyGrid::ShowCommonValue(wxPGProperty* item, luProperty* reference)
{
    bool changed = false;
    const wxVariant value = reference->GetVariant();
    // A null value: the type keeps its item as it is (a colour).
    if (!value.IsNull() && (item->IsValueUnspecified() || item->GetValue() != value))
    {
        // An item may keep the value in another form than it is given (a
        // choice's text as its index): what it holds afterwards tells
        // whether anything changed.
        const bool wasUnspecified = item->IsValueUnspecified();
        const wxVariant before = item->GetValue();
        item->SetValue(value, nullptr, 0);
        changed = wasUnspecified || item->GetValue() != before;
    }
    const bool enabled = !reference->HasFlag(luPROPERTY_READONLY);
    if (enabled != item->IsEnabled())
    {
        EnableProperty(item, enabled);
        changed = true;
    }
    const bool hidden = reference->HasFlag(luPROPERTY_HIDDEN);
    if (hidden != item->HasFlag(wxPG_PROP_HIDDEN))
    {
        HideProperty(item, hidden, wxPG_RECURSE);
        changed = true;
    }
    return changed;
}

void luPropertyGrid::OnPropertyGridChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* item = event.GetProperty();
    if (m_Objects.empty() || !item)
        return;
    const wxString key = item->GetName();
    if (m_UndoController)
        m_UndoController->BeginStep();
    wxString refusal;

    // The list may change under the walk (a notified owner, the modal loop
    // of the question); an object that left it may be gone and is skipped.
    const luObjectList objects = EditedObjects();
    int index = 0;
    luProperty* previous = nullptr;
    luObjectWithProperties* previousObject = nullptr;
    bool acceptedForAll = false;
    for (luObjectWithProperties* object : objects)
    {
        if (!IsObjectShown(object))
            continue;
        m_ApplyingEdit = true;
        luProperty* property = object->FindProperty(key);
        if (!property)
        {
            m_ApplyingEdit = false;
            continue;
        }
        if (property->HasFlag(luPROPERTY_CONFIRM) && !acceptedForAll)
        {
            const int answer = luPrompt::Get().ShowMessage(this, property->GetConfirmText(item), _("Warning"),
                                                           wxOK | wxCANCEL | wxICON_EXCLAMATION);
            if (answer != wxID_OK)
            {
                ShowObjects();
                if (m_UndoController)
                    m_UndoController->DiscardStep();
                m_ApplyingEdit = false;
                return;
            }
            acceptedForAll = true;
            if (!IsObjectShown(object))
            {
                m_ApplyingEdit = false;
                continue;
            }
        }
        if (m_UndoController)
            m_UndoController->AddChange(property, property->CloneValue());
        if (previousObject && !IsObjectShown(previousObject))
            previous = nullptr;
        property->SetEditIndex(index);
        if (index == 0)
            refusal = property->DescribeRefusal(item->GetValue());
        if (property->SetValueFromGrid(item, previous))
            item->SetValueFromString(property->GetValueAsString(), wxPG_PROGRAMMATIC_VALUE);
        object->Post(luEVT_PROPERTY_CHANGED, this, property->GetEventCode(), wxEmptyString);
        if (property->HasFlag(luPROPERTY_NOTIFY_OWNER))
            object->OnPropertyChanged(property->GetName());
        ++index;
        previous = property;
        previousObject = object;
        m_ApplyingEdit = false;
        // An owner may have rebuilt the items outside an event of the grid,
        // which deletes them at once; then the edit cannot go on.
        if (!HoldsItem(item))
        {
            item = nullptr;
            break;
        }
    }
    if (!refusal.empty() && s_ValueRefused)
    {
        const wxString label = item ? item->GetLabel() : key;
        const wxString held = item ? item->GetValueAsString() : wxString();
        s_ValueRefused(wxString::Format(_("%s: %s; the row holds %s."), label, refusal, held));
    }
}

void luPropertyGrid::SetExpandedState(wxPropertyGridEvent& event, bool expanded)
{
    wxPGProperty* item = event.GetProperty();
    if (m_Objects.empty() || !item)
        return;
    const wxString key = item->GetName();
    for (luObjectWithProperties* object : m_Objects)
    {
        luProperty* property = object->FindProperty(key);
        if (property)
            property->SetExpanded(expanded);
    }
}

void luPropertyGrid::OnItemExpanded(wxPropertyGridEvent& event)
{
    SetExpandedState(event, true);
}

void luPropertyGrid::OnItemCollapsed(wxPropertyGridEvent& event)
{
    SetExpandedState(event, false);
}

void luPropertyGrid::OnObjectDeleted(wxCommandEvent& event)
{
    ForgetObject(event.GetEventObject());
}

void luPropertyGrid::OnObjectPropertyChanged(wxCommandEvent& event)
{
    // The grid's own notices carry the grid as their source.
    if (event.GetClientData() != static_cast<void*>(this) && event.GetString().empty())
    {
        // A change after a quiet spell (an undo, a command) shows its rows
        // at the next tick; a stream of them from a peer waits its turn.
        if (m_Objects.size() <= kManyObjects || m_TicksSinceRebuild >= kLayoutTicksWhenMany)
        {
            RequestRebuild();
            return;
        }
        m_LayoutRebuildPending = true;
        if (m_RefreshEnabled && !m_RefreshTimer.IsRunning())
            m_RefreshTimer.Start(kRefreshInterval);
    }
}

void luPropertyGrid::RequestRebuild()
{
    m_RebuildPending = true;
    if (m_RefreshEnabled && !m_RefreshTimer.IsRunning())
        m_RefreshTimer.Start(kRefreshInterval);
}

void luPropertyGrid::OnTimer(wxTimerEvent&)
{
    // The question of an edit runs a modal loop that keeps dispatching
    // timer events; the items and objects of the edit must stay in place.
    if (m_ApplyingEdit)
        return;
    if (m_TicksSinceRebuild < kLayoutTicksWhenMany)
        ++m_TicksSinceRebuild;
    if (m_LayoutRebuildPending && m_TicksSinceRebuild >= kLayoutTicksWhenMany)
        m_RebuildPending = true;
    // Rows left out of date while the grid was not on screen are built
    // anew once it is.
    if (m_ItemsStale && !m_RebuildPending && (!m_RefreshOnlyWhenShown || IsShownOnScreen()))
        m_RebuildPending = true;
    // A rebuild would close the editor the user is typing in, and the
    // toolkit would take the half-typed text as the row's value on its way
    // out: it waits until the edit ends (Return, Escape or another row).
    // Meanwhile the other rows show what the objects hold. Rows of objects
    // no longer shown are rebuilt at once: their edit ended when the shown
    // objects changed.
    const bool editing = m_RebuildPending && !m_ItemsStale && GetEditedItem();
    if (m_RebuildPending && !editing)
    {
        m_RebuildPending = false;
        m_LayoutRebuildPending = false;
        if (m_Objects.size() == 1)
            ShowObject(m_Objects.front());
        else
            ShowObjects();
        if (!m_Objects.empty())
            return;
    }
    // A grid that shows nothing has nothing to watch: its timer rests until
    // an object comes, so that a program at rest does not wake for it.
    if (m_Objects.empty())
    {
        if (!m_RebuildPending)
            m_RefreshTimer.Stop();
        return;
    }
    const bool editEnded = m_EditedRowBehind && !GetEditedItem();
    for (luObjectWithProperties* object : m_Objects)
    {
        if (editing || editEnded ||
            (object->IsModified() && object->GetChangeSource() != static_cast<void*>(this)))
        {
            RefreshChangedValues();
            return;
        }
    }
}

void luPropertyGrid::OnCharHook(wxKeyEvent& event)
{
    const bool tab = event.GetKeyCode() == WXK_TAB && (event.GetModifiers() & ~wxMOD_SHIFT) == 0;
    wxPGProperty* row = GetSelection();
    if (!tab || !row || !IsEditorFocused())
    {
        event.Skip();
        return;
    }
    // The toolkit's own Tab moves the keyboard to a sibling of the grid
    // that may not take it, so that it stays in the editor, and a second
    // Tab then took nothing.
    const bool forward = !event.ShiftDown();
    const wxString name = row->GetName();
    if (!CommitChangesFromEditor())
        return;
    // Taking the text may have rebuilt the rows.
    wxPGProperty* from = GetPropertyByName(name);
    if (!from)
        return;
    // The rows in the order they are drawn, so that Shift+Tab goes back the
    // way Tab came (the iterator's step back leaves out an expanded row's
    // children).
    std::vector<wxPGProperty*> rows;
    for (auto it = GetIterator(wxPG_ITERATE_VISIBLE); !it.AtEnd(); it.Next())
        rows.push_back(it.GetProperty());
    const auto at = std::find(rows.begin(), rows.end(), from);
    if (at == rows.end())
        return;
    const std::ptrdiff_t step = forward ? 1 : -1;
    for (std::ptrdiff_t i = (at - rows.begin()) + step; i >= 0 && i < static_cast<std::ptrdiff_t>(rows.size());
         i += step)
    {
        wxPGProperty* next = rows[static_cast<size_t>(i)];
        if (!next->IsCategory() && next->IsEnabled())
        {
            SelectProperty(next, true);
            EnsureVisible(next);
            return;
        }
    }
}

void luPropertyGrid::OnLeftDown(wxMouseEvent& event)
{
    // A row without an editor (a label, a category) would otherwise leave
    // the keyboard in the list the user came from, whose keys then change
    // the selection behind the grid.
    if (!HasKeyboard())
        SetFocus();
    event.Skip();
}

void luPropertyGrid::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // The toolkit scrolls the rows to fit the new size after this handler;
    // the editor is put on its row once it has.
    CallAfter(
        [this]
        {
            if (GetSelection() && GetEditorControl())
            {
                CorrectEditorWidgetPosY();
                CorrectEditorWidgetSizeX();
            }
        });
}
