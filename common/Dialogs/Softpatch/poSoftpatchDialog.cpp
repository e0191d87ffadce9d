/*
 * Lets the user edit how each output channel of a port is fed, in a list with one row per channel.
 * The work is done on m_Model, whose pointers lead into the port's own settings, so an edit takes
 * effect there at once. Channel and merge edits act on the selected rows: the model changes them,
 * then UpdateRow shows the result. The flex controls are the exception and are read only when the
 * window closes or a template is stored. Ports hold the window by weak reference; once m_Detached
 * is set, the handlers leave the model alone.
 */
#include "common/Dialogs/Softpatch/poSoftpatchDialog.h"
#include "common/CustomProperties/Port/poPortWindowHooks.h"

#include "Library/Controls/luLookHelpers.h"
#include "Library/Dialogs/luPrompt.h"
#include "Library/Dialogs/luSavePath.h"
#include "Library/PropertyGridBaseClasses/luObjectWithProperties.h"
#include "Library/PropertyGridBaseClasses/luPool.h"
#include "Library/PropertyGridBaseClasses/luUndoController.h"
#include "common/CustomProperties/Port/poBasePortProperty.h"
#include "common/CustomProperties/Port/poOutputSettings.h"
#include "common/Dialogs/Softpatch/poSoftpatchChannelDialog.h"
#include "common/Dialogs/Softpatch/poSoftpatchSelectDialog.h"
#include "common/Dialogs/Softpatch/poSoftpatchTemplate.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "common/PoltraObjects/Universe/poUniverseRef.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/treebase.h>

#include <memory>

wxIMPLEMENT_DYNAMIC_CLASS(poSoftpatchDialog, wxDialog);

// The button entry covers a range of ids, so a new id between ID_SELECT and ID_STORE_TEMPLATE is
// sent to OnButton as well. Menu, spin and text events are taken from any control; OnMenu and
// OnOffsetChanged sort them by id.
wxBEGIN_EVENT_TABLE(poSoftpatchDialog, poBaseDialog)
    EVT_COMMAND_RANGE(poSoftpatchDialog::ID_SELECT, poSoftpatchDialog::ID_STORE_TEMPLATE, wxEVT_BUTTON,
                      poSoftpatchDialog::OnButton)
        EVT_CHECKBOX(poSoftpatchDialog::ID_VIEW_PARAMETERS, poSoftpatchDialog::OnViewParameters)
            EVT_MENU(wxID_ANY, poSoftpatchDialog::OnMenu)
                EVT_COMMAND(wxID_ANY, wxEVT_SPINCTRL, poSoftpatchDialog::OnOffsetChanged)
                    EVT_TEXT(wxID_ANY, poSoftpatchDialog::OnOffsetChanged)
                        EVT_UPDATE_UI(wxID_ANY, poSoftpatchDialog::OnUpdateUI)
                            EVT_TREE_ITEM_COLLAPSED(wxID_ANY, poSoftpatchDialog::OnTreeItem)
                                EVT_TREE_ITEM_EXPANDED(wxID_ANY, poSoftpatchDialog::OnTreeItem)
                                    EVT_CLOSE(poSoftpatchDialog::OnClose) wxEND_EVENT_TABLE()

                                        namespace
{
    // The index is the value stored as the port's flex mode, so the order must stay. OnUpdateUI
    // also relies on the last two being the modes that use a universe and channel.
    const char* const kFlexModeNames[] = {"LTP", "Maximum", "DMX Control", "DMX Fade"};

    const char* const kDescription[] = {
        "Primary:\t\tThe channel will output the selected Primary channel\n",
        "Secondary:\tThe channel will output the selected Secondary channel\n",
        "Tertiary:\t\tThe channel will output the selected Tertiary channel\n",
        "HTP: \t\tThe channel will output the highest value of the selected Primary,\n\t\t\tSecondary and "
        "Tertiary "
        "channel\n",
        "HTP Max:\tThe channel will output the highest of the Primary and Secondary,\n\t\t\twith the Control "
        "channel "
        "acting as a Grand Master (Maximum)\n",
        "Control:\t\tThe channel will output the Primary, Secondary or both\n\t\t\tdepending on the value of "
        "the "
        "Control channel\n\t\t\t0% = Primary, 50% = both (HTP), 100% = Secondary\n",
        "Fade:\t\tThe channel will crossfade between the Primary and Seconday,\n\t\t\twith the Control "
        "channel acting as "
        "a crossfader",
    };

    wxButton* AddButton(wxWindow * parent, wxSizer * row, int id, const wxString& label)
    {
        wxButton* button = new wxButton(parent, id, label);
        row->Add(button, 1, wxALL, 2);
        return button;
    }

    // The limits are the same as those OnOffsetChanged accepts; change both together.
    wxSpinCtrl* AddOffsetSpin(wxWindow * parent, wxSizer * row, int id, int value)
    {
        wxSpinCtrl* spin = new wxSpinCtrl(parent, id, wxString::Format("%d", value), wxDefaultPosition,
                                          wxDefaultSize, wxSP_ARROW_KEYS, -511, 511, value);
        row->Add(spin, 1, wxALL, 2);
        return spin;
    }
} // namespace

poSoftpatchDialog::poSoftpatchDialog() = default;

// Builds the controls the model calls for and then shows the rows. The model is copied, but the
// copy still points at the same port settings.
poSoftpatchDialog::poSoftpatchDialog(wxWindow* parent, const wxString& title, const poSoftpatchModel& model)
    : poBaseDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "dialogBox"),
      m_Model(model)
{
    // The flex controls follow the mode on update-UI events, which the
    // program sends only to windows that ask (see poPoltrav4App::OnInit).
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    m_ViewParameters = nullptr;
    CreateChannelList();
    column->Add(m_List, 1, wxEXPAND | wxALL, 5);

    wxBoxSizer* first = new wxBoxSizer(wxHORIZONTAL);
    AddButton(m_Panel, first, ID_SELECT, _("Select"));
    if (m_Model.IsDualCustom())
    {
        // The spin controls take the ids of the buttons they replace. OnOffsetChanged tells them
        // apart by these ids, and OnButton ignores the ids in this mode.
        m_PrimaryOffsetSpin = AddOffsetSpin(m_Panel, first, ID_PRIMARY, *m_Model.m_PrimaryOffset);
        m_SecondaryOffsetSpin = AddOffsetSpin(m_Panel, first, ID_SECONDARY, *m_Model.m_SecondaryOffset);
    }
    else
    {
        AddButton(m_Panel, first, ID_PRIMARY, _("Primary"));
        AddButton(m_Panel, first, ID_SECONDARY, _("Secondary"));
        if (m_Model.HasTertiary())
            AddButton(m_Panel, first, ID_TERTIARY, _("Tertiary"));
    }
    AddButton(m_Panel, first, ID_MERGE_TYPE, _("Merge Type"));
    column->Add(first, 0, wxEXPAND | wxLEFT | wxRIGHT, 3);

    wxBoxSizer* second = new wxBoxSizer(wxHORIZONTAL);
    if (!m_Model.IsDualCustom())
    {
        AddButton(m_Panel, second, ID_LOAD_TEMPLATE, _("Load Template"));
        AddButton(m_Panel, second, ID_STORE_TEMPLATE, _("Store Template"));
    }
    m_ViewParameters = new wxCheckBox(m_Panel, ID_VIEW_PARAMETERS, _("View Parameters"));
    second->Add(m_ViewParameters, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    column->Add(second, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);

    if (m_Model.HasFlexOptions())
        CreateFlexOptions(column);
    if (m_Model.HasTertiary())
    {
        wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, m_Panel, _("Merge Type Description"));
        wxString text;
        for (const char* line : kDescription)
            text << wxGetTranslation(line);
        box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, text), 0, wxALL, 3);
        column->Add(box, 0, wxEXPAND | wxALL, 3);
    }
    m_Panel->SetSizer(column);
    UpdateAllRows();
    FitDialog();
    // The columns take 3 × 120 + 110 = 470 pixels, or 590 with the tertiary column, which the
    // widths of 500 and 610 leave room for. Set after FitDialog, so that this size wins.
    SetSize(m_Model.HasTertiary() ? wxSize(610, 630) : wxSize(500, 630));
    Centre(wxBOTH);
}

poSoftpatchDialog::~poSoftpatchDialog() = default;

void poSoftpatchDialog::CreateChannelList()
{
    m_List = new wxListCtrl(m_Panel, ID_LIST, wxDefaultPosition, wxDefaultSize, wxLC_REPORT,
                            wxDefaultValidator, "listCtrl");
    SetDarkBackground(m_List);
    m_List->AppendColumn(_("Output Channel"), wxLIST_FORMAT_CENTRE, 120);
    m_List->AppendColumn(_("Primary Channel"), wxLIST_FORMAT_CENTRE, 120);
    m_List->AppendColumn(_("Secondary Channel"), wxLIST_FORMAT_CENTRE, 120);
    if (m_Model.HasTertiary())
        m_List->AppendColumn(_("Tertiary / Control"), wxLIST_FORMAT_CENTRE, 120);
    m_List->AppendColumn(_("Merge Type"), wxLIST_FORMAT_CENTRE, 110);
    // Row r stands for output channel r + 1. Rows are made once and later only change their text,
    // so the row index serves as the channel index throughout this class.
    for (int row = 0; row < poSoftpatchModel::kChannels; ++row)
    {
        m_List->InsertItem(row, wxString::Format("%d", row + 1));
        m_List->SetItemTextColour(row, GetLightGreyColour());
    }
}

void poSoftpatchDialog::CreateFlexOptions(wxSizer* column)
{
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, m_Panel, _("Flex Options"));
    wxWindow* parent = box->GetStaticBox();
    wxFlexGridSizer* grid = new wxFlexGridSizer(3, 3, 2);
    for (const char* label : {"Flex Mode", "Flex Universe", "Flex Channel"})
        grid->Add(new wxStaticText(parent, wxID_ANY, wxGetTranslation(label)), 0, wxALL, 2);
    wxArrayString modes;
    for (const char* mode : kFlexModeNames)
        modes.Add(mode);
    m_FlexModeChoice = new wxChoice(parent, ID_FLEX_MODE, wxDefaultPosition, wxDefaultSize, modes);
    grid->Add(m_FlexModeChoice, 1, wxEXPAND | wxALL, 2);
    wxArrayString universes;
    universes.Add("None");
    if (g_Pool)
    {
        for (luObjectWithProperties* object : g_Pool->Query("GenericDescription==Universe")->GetVector())
        {
            if (poUniverse* universe = dynamic_cast<poUniverse*>(object))
                universes.Add(universe->GetName());
        }
    }
    // The box can be typed into, so its text need not be one of the entries; ReadFlexUniverse
    // deals with what was typed.
    m_FlexUniverseBox = new wxComboBox(parent, ID_FLEX_UNIVERSE, "None", wxDefaultPosition, wxDefaultSize,
                                       universes, wxCB_DROPDOWN);
    grid->Add(m_FlexUniverseBox, 1, wxEXPAND | wxALL, 2);
    m_FlexChannelSpin = new wxSpinCtrl(parent, ID_FLEX_CHANNEL, "1", wxDefaultPosition, wxDefaultSize,
                                       wxSP_ARROW_KEYS, 1, 512, 1);
    grid->Add(m_FlexChannelSpin, 1, wxEXPAND | wxALL, 2);
    for (int i = 0; i < 3; ++i)
        grid->AddGrowableCol(i, 1);
    box->Add(grid, 0, wxEXPAND);
    column->Add(box, 0, wxEXPAND | wxALL, 3);
    ShowFlexOptions();
}

// The flex controls show the port's flex settings.
void poSoftpatchDialog::ShowFlexOptions()
{
    if (!m_FlexModeChoice || m_Detached)
        return;
    const int mode = *m_Model.m_FlexMode;
    // A stored mode outside 0 to 3 shows as no selection, and unless the user picks one
    // StoreFlexOptions leaves it as it is: a 7 stays 7 after the window closes.
    m_FlexModeChoice->SetSelection(mode >= 0 && mode < 4 ? mode : wxNOT_FOUND);
    wxString universeText = "None";
    if (*m_Model.m_FlexUniverseNumber != -1 && *m_Model.m_FlexUniverseType != -1)
    {
        if (poUniverse* universe =
                FindOrCreateUniverse(*m_Model.m_FlexUniverseNumber, *m_Model.m_FlexUniverseType))
        {
            universeText = universe->GetName();
            // The list was filled when the window was built, so a universe made or renamed since
            // then is added before its name is shown.
            if (m_FlexUniverseBox->FindString(universeText, true) == wxNOT_FOUND)
                m_FlexUniverseBox->Append(universeText);
        }
    }
    m_FlexUniverseBox->ChangeValue(universeText);
    m_FlexChannelSpin->SetValue(*m_Model.m_FlexChannel);
}

// ---------------------------------------------------------------------------
// The port's editor action

poSoftpatchDialog* poSoftpatchDialog::OpenForPort(wxWindow* parent, poBasePortProperty* port,
                                                  poOutputSettings& settings, int generation)
{
    // Null comes back for no port, for an output mode other than dual custom or softpatch, and for
    // a softpatch generation outside 1 to 3. In these cases no undo step is begun and no window is
    // made.
    if (!port)
        return nullptr;
    // Addresses inside settings go into the model, so settings must outlive the window or
    // CloseForPort must come first.
    poSoftpatchModel model;
    wxString title;
    if (settings.m_OutputMode == poOUTPUT_DUAL_CUSTOM)
    {
        model = poSoftpatchModel::DualCustom(&settings.m_PrimaryOffset, &settings.m_SecondaryOffset,
                                             settings.m_MergeModes);
        title = _("Dual Custom Settings");
    }
    else if (settings.m_OutputMode == poOUTPUT_SOFTPATCH && generation >= 1 && generation <= 3)
    {
        title = _("Softpatch");
        if (generation == 1)
            model = poSoftpatchModel::Generation1(settings.m_PrimaryChannels, settings.m_SecondaryChannels,
                                                  settings.m_MergeModes);
        else if (generation == 2)
            model = poSoftpatchModel::Generation2(settings.m_PrimaryChannels, settings.m_SecondaryChannels,
                                                  settings.m_MergeModes, &settings.m_FlexMode,
                                                  &settings.m_FlexUniverse.m_Number,
                                                  &settings.m_FlexUniverse.m_Type, &settings.m_FlexChannel);
        else
            model = poSoftpatchModel::Generation3(settings.m_PrimaryChannels, settings.m_SecondaryChannels,
                                                  settings.m_TertiaryChannels, settings.m_MergeModes);
    }
    else
        return nullptr;

    // The copy is taken before the editor writes anything: showing its rows
    // already clears the sources a third-generation merge mode does not
    // use, and one Undo must take that back too.
    luObjectWithProperties* owner = port->GetOwner();
    if (owner && owner->GetUndoController())
    {
        // The step holds the port's value from before the window opened. No method here begins
        // another step, so undoing this one takes back the edits made in the window as well.
        owner->GetUndoController()->BeginStep();
        owner->GetUndoController()->AddChange(port, port->CloneValue());
    }
    poSoftpatchDialog* dialog = new poSoftpatchDialog(parent, title, model);
    // The names of all sources first, then one pass over the rows.
    if (model.HasTertiary())
        dialog->m_Model.AddParameterNames(port->GetSourceUniverse(2), 2);
    dialog->m_Model.AddParameterNames(port->GetSourceUniverse(0), 0);
    dialog->m_Model.AddParameterNames(port->GetSourceUniverse(1), 1);
    dialog->UpdateAllRows();
    dialog->Show();
    // Showing the rows may already have cleared sources, so the owner is told of a change although
    // the user has not edited anything yet.
    if (owner)
        owner->OnPropertyChanged(port->GetName());
    return dialog;
}

// A window the holder still has is closed first, so one holder never has two editors on the same
// settings. When opening fails the old window is gone all the same and the holder is null.
bool poSoftpatchDialog::OpenForPort(wxWeakRef<wxDialog>& holder, wxWindow* parent, poBasePortProperty* port,
                                    poOutputSettings& settings, int generation)
{
    CloseForPort(holder);
    poSoftpatchDialog* dialog = OpenForPort(parent, port, settings, generation);
    holder = dialog;
    return dialog != nullptr;
}

void poSoftpatchDialog::CloseForPort(wxWeakRef<wxDialog>& holder)
{
    if (poSoftpatchDialog* dialog = dynamic_cast<poSoftpatchDialog*>(holder.get()))
        dialog->DetachAndDestroy();
    // Emptied by hand because Destroy only queues a top-level window for deletion; until then the
    // weak reference would still lead to a window on its way out.
    holder = nullptr;
}

void poSoftpatchDialog::RefreshForPort(wxWeakRef<wxDialog>& holder)
{
    if (poSoftpatchDialog* dialog = dynamic_cast<poSoftpatchDialog*>(holder.get()))
        dialog->RefreshFromPort();
}

// Points the three port window hooks at the static methods here, so it has to run before a port
// uses them. The open hook takes the overload with the holder, which keeps the weak reference up
// to date.
void poSoftpatchDialog::InstallPortHooks()
{
    poPortWindowHooks::s_OpenSoftpatch = [](wxWeakRef<wxDialog>& holder, wxWindow* parent, poBasePortProperty* port,
                                            poOutputSettings& settings, int generation) {
        return OpenForPort(holder, parent, port, settings, generation);
    };
    poPortWindowHooks::s_CloseSoftpatch = [](wxWeakRef<wxDialog>& holder) { CloseForPort(holder); };
    poPortWindowHooks::s_RefreshSoftpatch = [](wxWeakRef<wxDialog>& holder) { RefreshForPort(holder); };
}

// Sets the flag first, since the window can still receive events until its queued deletion, and
// the settings behind the model may be gone by then. Flex values not yet stored are dropped,
// because only OnClose and StoreTemplate store them.
void poSoftpatchDialog::DetachAndDestroy()
{
    m_Detached = true;
    Hide();
    Destroy();
}

// ---------------------------------------------------------------------------
// Rows

void poSoftpatchDialog::AddParameterNames(poUniverse* universe, int source)
{
    if (!universe || m_Detached)
        return;
    m_Model.AddParameterNames(universe, source);
    UpdateAllRows();
}

void poSoftpatchDialog::UpdateRow(int row)
{
    ShowRow(row, true);
}

// Brings one row of the list into line with the model. With clearUnused the model first drops the
// sources the row's merge mode does not use, which writes to the port, and the texts fetched
// afterwards show the result. A row outside the list is ignored.
void poSoftpatchDialog::ShowRow(int row, bool clearUnused)
{
    if (m_Detached || row < 0 || row >= poSoftpatchModel::kChannels)
        return;
    if (clearUnused)
        m_Model.ClearUnusedSources(row);
    bool mergeKnown = false;
    const std::vector<wxString> texts =
        m_Model.GetRowTexts(row, m_ViewParameters && m_ViewParameters->GetValue(), &mergeKnown);
    const int mergeColumn = m_Model.GetMergeColumn();
    for (int column = 0; column < static_cast<int>(texts.size()); ++column)
    {
        // For a merge code the model does not know, the cell keeps its former text.
        if (column == mergeColumn && !mergeKnown)
            continue;
        if (m_List->GetItemText(row, column) != texts[static_cast<size_t>(column)])
            m_List->SetItem(row, column, texts[static_cast<size_t>(column)]);
    }
}

void poSoftpatchDialog::UpdateAllRows()
{
    ShowAllRows(true);
}

void poSoftpatchDialog::ShowAllRows(bool clearUnused)
{
    if (m_Detached)
        return;
    m_List->Freeze();
    for (int row = 0; row < poSoftpatchModel::kChannels; ++row)
        ShowRow(row, clearUnused);
    m_List->Thaw();
}

void poSoftpatchDialog::RefreshFromPort()
{
    if (m_Detached)
        return;
    if (m_PrimaryOffsetSpin)
        m_PrimaryOffsetSpin->SetValue(*m_Model.m_PrimaryOffset);
    if (m_SecondaryOffsetSpin)
        m_SecondaryOffsetSpin->SetValue(*m_Model.m_SecondaryOffset);
    ShowFlexOptions();
    // Shown as restored: clearing unused sources here would write again
    // what the undo just took back.
    ShowAllRows(false);
}

void poSoftpatchDialog::OnViewParameters(wxCommandEvent& event)
{
    if (m_Detached)
        return;
    // Columns 1 to sources hold the source channels; column 0 is the output channel and the merge
    // type follows them.
    const int sources = m_Model.HasTertiary() ? 3 : 2;
    for (int column = 1; column <= sources; ++column)
    {
        wxListItem item;
        item.SetMask(wxLIST_MASK_FORMAT);
        item.SetAlign(event.IsChecked() ? wxLIST_FORMAT_LEFT : wxLIST_FORMAT_CENTRE);
        m_List->SetColumn(column, item);
    }
    if (!m_Model.IsDualCustom())
        UpdateAllRows();
    m_List->Refresh();
}

// Spin steps and typed text both arrive here, from any control in the window, so the id decides
// whether it is one of the two offsets. The value goes straight into the port's setting. An offset
// is not tied to one row, so all rows are shown again.
void poSoftpatchDialog::OnOffsetChanged(wxCommandEvent& event)
{
    if (m_Detached || !m_Model.IsDualCustom())
        return;
    wxSpinCtrl* spin = event.GetId() == ID_PRIMARY     ? m_PrimaryOffsetSpin
                       : event.GetId() == ID_SECONDARY ? m_SecondaryOffsetSpin
                                                       : nullptr;
    if (!spin)
        return;
    const int value = spin->GetValue();
    if (value < -511 || value > 511)
        return;
    *(event.GetId() == ID_PRIMARY ? m_Model.m_PrimaryOffset : m_Model.m_SecondaryOffset) = value;
    UpdateAllRows();
}

// Universe and channel are available for DMX Control and DMX Fade, indices 2 and 3; no selection
// is -1 and disables them too. The state is changed only when it differs, as this runs very often.
void poSoftpatchDialog::OnUpdateUI(wxUpdateUIEvent&)
{
    if (m_Detached || !m_FlexModeChoice)
        return;
    const bool wanted = m_FlexModeChoice->GetSelection() >= 2;
    if (wanted != m_FlexUniverseBox->IsEnabled())
    {
        m_FlexUniverseBox->Enable(wanted);
        m_FlexChannelSpin->Enable(wanted);
    }
}

void poSoftpatchDialog::OnTreeItem(wxTreeEvent&)
{
    FitDialog();
}

// Turns the text of the universe box into a number and a type. It tries None first, then the names
// in the pool, then a designation, so a universe's name wins over a designation that reads the
// same. False means both outputs are untouched; otherwise both have been written.
bool poSoftpatchDialog::ReadFlexUniverse(int* number, int* type)
{
    if (!m_FlexUniverseBox)
        return false;
    const wxString text = m_FlexUniverseBox->GetValue().Strip(wxString::both);
    if (text == "None")
    {
        *number = -1;
        *type = -1;
        return true;
    }
    if (g_Pool)
    {
        for (luObjectWithProperties* object : g_Pool->Query("GenericDescription==Universe")->GetVector())
        {
            poUniverse* universe = dynamic_cast<poUniverse*>(object);
            if (universe && universe->GetName() == text)
            {
                *number = static_cast<int>(universe->GetUniverseId());
                *type = universe->GetUniverseType();
                return true;
            }
        }
    }
    // A designation: a universe is a whole pair or none, so a text that
    // gives only a type, or a number no universe of that type can have,
    // leaves the port's universe as it was.
    poUniverseType parsedType = poUNIVERSE_TYPE_NONE;
    int parsedNumber = -1;
    if (text.empty() || !poUniverseRef::Parse(text, &parsedType, &parsedNumber))
        return false;
    if (parsedNumber == -1 || parsedType == poUNIVERSE_TYPE_NONE)
    {
        *number = -1;
        *type = -1;
        return true;
    }
    // Checked before writing, so a universe that cannot be found or made does not replace the
    // stored pair.
    if (!FindOrCreateUniverse(parsedNumber, parsedType))
        return false;
    *number = parsedNumber;
    *type = parsedType;
    return true;
}

// The flex controls have no handler that stores them as they change, so this must run before their
// values are needed. A universe text that cannot be resolved leaves the stored universe alone, so
// the result of ReadFlexUniverse needs no check.
void poSoftpatchDialog::StoreFlexOptions()
{
    if (m_Detached || !m_FlexModeChoice)
        return;
    ReadFlexUniverse(m_Model.m_FlexUniverseNumber, m_Model.m_FlexUniverseType);
    if (m_FlexModeChoice->GetSelection() != wxNOT_FOUND)
        *m_Model.m_FlexMode = m_FlexModeChoice->GetSelection();
    *m_Model.m_FlexChannel = m_FlexChannelSpin->GetValue();
}

void poSoftpatchDialog::OnClose(wxCloseEvent&)
{
    StoreFlexOptions();
    // The port owns the dialog and destroys it; closing only hides it.
    Hide();
}

// ---------------------------------------------------------------------------
// Selection

std::vector<int> poSoftpatchDialog::GetSelectedRows() const
{
    // Row indices count from 0 and come in ascending order. The search starts from -1, meaning
    // before the first row, and gets -1 back when no selected row is left.
    std::vector<int> rows;
    long item = -1;
    while ((item = m_List->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1)
        rows.push_back(static_cast<int>(item));
    return rows;
}

// Makes the selection match the vector exactly. Rows beyond its end count as not wanted, so an
// empty vector clears the list; with {true, false, true} channels 1 and 3 end up selected. Rows
// already in the wanted state are not touched.
void poSoftpatchDialog::SetSelection(const std::vector<bool>& selected)
{
    for (int row = 0; row < poSoftpatchModel::kChannels; ++row)
    {
        const bool wanted = row < static_cast<int>(selected.size()) && selected[static_cast<size_t>(row)];
        if ((m_List->GetItemState(row, wxLIST_STATE_SELECTED) != 0) != wanted)
            m_List->SetItemState(row, wanted ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
}

void poSoftpatchDialog::SelectAll()
{
    SetSelection(std::vector<bool>(poSoftpatchModel::kChannels, true));
}

void poSoftpatchDialog::DeselectAll()
{
    SetSelection(std::vector<bool>(poSoftpatchModel::kChannels, false));
}

void poSoftpatchDialog::InvertSelection()
{
    std::vector<bool> selected(poSoftpatchModel::kChannels, true);
    for (int row : GetSelectedRows())
        selected[static_cast<size_t>(row)] = false;
    SetSelection(selected);
}

void poSoftpatchDialog::SelectPattern(int channels, int skip, int repeat, int begin, int end)
{
    std::vector<bool> selected;
    poSoftpatchModel::SelectPattern(selected, channels, skip, repeat, begin, end);
    SetSelection(selected);
}

void poSoftpatchDialog::SelectByParameter(const wxString& name, int source)
{
    std::vector<bool> selected(poSoftpatchModel::kChannels, false);
    for (int row : GetSelectedRows())
        selected[static_cast<size_t>(row)] = true;
    // The present selection is handed to the model as the starting state, unlike in SelectPattern,
    // where the vector starts empty.
    m_Model.SelectByParameter(selected, name, source);
    SetSelection(selected);
}

// ---------------------------------------------------------------------------
// Editing

void poSoftpatchDialog::SetChannels(int source, bool fixed, int value, int increment, int loop, int repeat)
{
    if (m_Detached)
        return;
    // The rows are fetched once, so those changed and those shown again are the same. Their
    // ascending order matters, as the channel advances from one output to the next.
    const std::vector<int> rows = GetSelectedRows();
    m_Model.SetChannels(rows, source, fixed, value, increment, loop, repeat);
    for (int row : rows)
        UpdateRow(row);
}

void poSoftpatchDialog::SetMergeMode(int code)
{
    if (m_Detached)
        return;
    const std::vector<int> rows = GetSelectedRows();
    m_Model.SetMergeMode(rows, code);
    // Showing the rows also clears sources the new mode does not use, so a source lost here does
    // not return when the former mode is chosen again.
    for (int row : rows)
        UpdateRow(row);
}

wxMenu* poSoftpatchDialog::BuildSelectMenu() const
{
    wxMenu* menu = new wxMenu;
    menu->Append(poSoftpatchModel::ID_SELECT_ALL, _("All"));
    menu->Append(poSoftpatchModel::ID_SELECT_CLEAR, _("Clear"));
    menu->Append(poSoftpatchModel::ID_SELECT_INVERT, _("Invert"));
    menu->Append(poSoftpatchModel::ID_SELECT_ADVANCED, _("Advanced"));
    wxMenu* byParameter = new wxMenu;
    const char* const sourceNames[] = {"Primary", "Secondary", "Tertiary"};
    const int bases[] = {poSoftpatchModel::ID_PARAMETER_PRIMARY, poSoftpatchModel::ID_PARAMETER_SECONDARY,
                         poSoftpatchModel::ID_PARAMETER_TERTIARY};
    for (int source = 0; source < (m_Model.HasTertiary() ? 3 : 2); ++source)
    {
        wxMenu* sub = new wxMenu;
        const wxArrayString names = m_Model.GetParameterList(source);
        // An entry's id is its source's base plus its index, so the fifth secondary name gets
        // ID_PARAMETER_SECONDARY + 4. The limit of kChannels entries bounds the ids one source can
        // use.
        for (size_t i = 0; i < names.GetCount() && i < static_cast<size_t>(poSoftpatchModel::kChannels); ++i)
            sub->Append(bases[source] + static_cast<int>(i), names[i]);
        byParameter->AppendSubMenu(sub, wxGetTranslation(sourceNames[source]));
    }
    menu->AppendSubMenu(byParameter, _("Select by Parameter"));
    return menu;
}

// Ids and labels come from the model, which also turns the id back into a merge code in OnMenu.
// The caller owns the menu.
wxMenu* poSoftpatchDialog::BuildMergeMenu() const
{
    wxMenu* menu = new wxMenu;
    for (const auto& item : m_Model.GetMergeMenu())
        menu->Append(item.first, wxGetTranslation(item.second));
    return menu;
}

// Runs a dialog modally at the place of the button that opened it. The dialog stays alive
// afterwards, so the caller can read its controls and then has to destroy it. Raise brings the
// editor to the front again.
bool poSoftpatchDialog::RunAtButton(wxDialog* dialog, int buttonId)
{
    // Its bottom one pixel above the bottom of the button.
    if (wxWindow* button = FindWindow(buttonId))
    {
        // With the button's top at 400, a height of 25 and a dialog 200 high, the dialog's top is
        // 400 + 25 - 200 - 1 = 224 and its bottom 424.
        const wxRect rect = button->GetScreenRect();
        dialog->Move(rect.GetLeft(), rect.GetTop() + rect.GetHeight() - dialog->GetSize().GetHeight() - 1);
    }
    const bool ok = luPrompt::Get().ShowModal(dialog) == wxID_OK;
    Raise();
    return ok;
}

// Offers the channel of the topmost selected row: with row indices 4 and 5 selected the dialog
// starts at channel 5. With no selection it is given 0, and SetChannels then has no rows to
// change.
void poSoftpatchDialog::AssignFromDialog(int buttonId, int source)
{
    const std::vector<int> rows = GetSelectedRows();
    poSoftpatchChannelDialog* dialog =
        new poSoftpatchChannelDialog(this, rows.empty() ? 0 : rows.front() + 1, "");
    if (RunAtButton(dialog, buttonId))
        SetChannels(source, dialog->IsFixedValue(), dialog->GetValue(), dialog->GetAutoIncrement(),
                    dialog->GetLoop(), dialog->GetRepeat());
    dialog->Destroy();
}

void poSoftpatchDialog::SelectAdvanced()
{
    poSoftpatchSelectDialog* dialog = new poSoftpatchSelectDialog(this, _("Select"));
    if (RunAtButton(dialog, ID_SELECT))
        SelectPattern(dialog->m_Channels->GetValue(), dialog->m_Skip->GetValue(),
                      dialog->m_Repeat->GetValue(), dialog->m_Begin->GetValue(), dialog->m_End->GetValue());
    // Destroyed on Cancel as well as on OK, and only after its controls were read.
    dialog->Destroy();
}

void poSoftpatchDialog::OnButton(wxCommandEvent& event)
{
    if (m_Detached)
        return;
    switch (event.GetId())
    {
    case ID_SELECT:
        // PopupMenu returns only after the menu has closed, and the temporary pointer deletes the
        // menu after that. The choice itself arrives in OnMenu.
        PopupMenu(std::unique_ptr<wxMenu>(BuildSelectMenu()).get());
        break;
    case ID_PRIMARY:
    case ID_SECONDARY:
    case ID_TERTIARY:
    {
        // Gives 0, 1 or 2 only as long as the three ids follow one another. A source the model
        // does not have is ignored below.
        const int source = event.GetId() - ID_PRIMARY;
        if (!m_Model.IsDualCustom() && m_Model.GetSource(source))
            AssignFromDialog(event.GetId(), source);
        break;
    }
    case ID_MERGE_TYPE:
        PopupMenu(std::unique_ptr<wxMenu>(BuildMergeMenu()).get());
        break;
    case ID_LOAD_TEMPLATE:
        LoadTemplate();
        break;
    case ID_STORE_TEMPLATE:
        StoreTemplate();
        break;
    default:
        break;
    }
}

// Handles the choices from both menus. The fixed commands are tried first, then the merge types,
// then the parameter names; an id that belongs to none of them does nothing.
void poSoftpatchDialog::OnMenu(wxCommandEvent& event)
{
    if (m_Detached)
        return;
    const int id = event.GetId();
    switch (id)
    {
    case poSoftpatchModel::ID_SELECT_ALL:
        SelectAll();
        return;
    case poSoftpatchModel::ID_SELECT_CLEAR:
        DeselectAll();
        return;
    case poSoftpatchModel::ID_SELECT_INVERT:
        InvertSelection();
        return;
    case poSoftpatchModel::ID_SELECT_ADVANCED:
        SelectAdvanced();
        return;
    default:
        break;
    }
    const int code = m_Model.GetMergeCodeOfMenu(id);
    if (code >= 0)
    {
        SetMergeMode(code);
        return;
    }
    int source = 0;
    int index = 0;
    if (poSoftpatchModel::ParameterOfMenu(id, &source, &index))
    {
        // The index refers to the list BuildSelectMenu went through, so the names must come from
        // the same call in the same order; the range check covers a list that has become shorter.
        const wxArrayString names = m_Model.GetParameterList(source);
        if (index >= 0 && index < static_cast<int>(names.GetCount()))
            SelectByParameter(names[static_cast<size_t>(index)], source);
    }
}

// ---------------------------------------------------------------------------
// Templates

void poSoftpatchDialog::StoreTemplate()
{
    if (m_Detached || m_Model.IsDualCustom())
        return;
    luSavePath::Request request;
    request.m_Parent = this;
    request.m_Message = _("Save template");
    request.m_DefaultFile = "template.stp";
    request.m_Wildcard = poSoftpatchTemplate::kWildcard;
    request.m_Extension = ".stp";
    request.m_FailureMessage = _("The template could not be written to\n%s");
    const wxString path = luSavePath::Ask(request);
    if (path.empty())
        return;
    // Brings the flex values in the model up to date before Save writes it. It comes after the
    // path is known, so a cancelled prompt changes nothing in the port.
    StoreFlexOptions();
    luSavePath::Write(request, path,
                      [this](const wxString& to) { return poSoftpatchTemplate::Save(m_Model, to); });
}

void poSoftpatchDialog::LoadTemplate()
{
    if (m_Detached || m_Model.IsDualCustom())
        return;
    const wxString path =
        luPrompt::Get().SelectFile(this, _("Load template"), wxEmptyString, wxEmptyString,
                                   poSoftpatchTemplate::kWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (path.empty())
        return;
    if (!poSoftpatchTemplate::Load(m_Model, path))
    {
        luPrompt::Get().ShowMessage(
            this, wxString::Format(_("%s is not a softpatch template; it was not loaded."), path),
            _("Load Template"), wxOK | wxICON_WARNING);
        return;
    }
    // The template was read into the model, so the controls that show it have to be set again.
    // UpdateAllRows also clears loaded sources that their merge mode does not use.
    ShowFlexOptions();
    UpdateAllRows();
}
