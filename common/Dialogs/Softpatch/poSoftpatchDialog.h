#pragma once

#include "common/Dialogs/poBaseDialog.h"
#include "common/Dialogs/Softpatch/poSoftpatchModel.h"

#include <wx/weakref.h>

#include <vector>

class poBasePortProperty;
class poOutputSettings;
class poUniverse;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListCtrl;
class wxMenu;
class wxSpinCtrl;
class wxCommandEvent;
class wxSpinEvent;
class wxCloseEvent;
class wxUpdateUIEvent;
class wxTreeEvent;

// The modeless editor of an output port's softpatch ("Softpatch") or Dual
// Custom settings ("Dual Custom Settings"): a list of the 512 output
// channels with their sources and merge types, the selection and
// assignment commands, the templates and (generation 2) the flex options.
// Every edit goes into the port at once; there is no OK or Cancel. The port
// owns the dialog and destroys it (after Detach) when it opens another one
// or goes itself. The decisions live in poSoftpatchModel and
// poSoftpatchTemplate; this class holds the controls. GUI thread.
class poSoftpatchDialog : public poBaseDialog
{
public:
    enum
    {
        ID_LIST = 6000,
        ID_SELECT = 6001,
        ID_PRIMARY = 6002,
        ID_SECONDARY = 6003,
        ID_TERTIARY = 6004,
        ID_MERGE_TYPE = 6005,
        ID_LOAD_TEMPLATE = 6006,
        ID_STORE_TEMPLATE = 6007,
        ID_VIEW_PARAMETERS = 6008,
        ID_FLEX_MODE = 6009,
        ID_FLEX_UNIVERSE = 6010,
        ID_FLEX_CHANNEL = 6011,
    };

    poSoftpatchDialog();
    // The variant follows the model (Dual Custom, generation 1, 2 or 3).
    poSoftpatchDialog(wxWindow* parent, const wxString& title, const poSoftpatchModel& model);
    ~poSoftpatchDialog() override;

    // The port's editor action: builds the editor the port's output mode
    // and generation call for, after recording one undo step with a copy
    // of the port, gives it the parameter names of the source universes,
    // shows it and marks the node changed. Null (nothing done) for a mode
    // or generation without editor.
    static poSoftpatchDialog* OpenForPort(wxWindow* parent, poBasePortProperty* port,
                                          poOutputSettings& settings, int generation);
    // The same for a port that keeps its editor in holder: the editor held
    // before is destroyed first, and holder gets the new one. False when
    // the mode or generation has no editor.
    static bool OpenForPort(wxWeakRef<wxDialog>& holder, wxWindow* parent, poBasePortProperty* port,
                            poOutputSettings& settings, int generation);
    // Destroys the editor a port holds (the port is going).
    static void CloseForPort(wxWeakRef<wxDialog>& holder);
    // Lets the editor a port holds show the port's values again.
    static void RefreshForPort(wxWeakRef<wxDialog>& holder);
    // Lets the ports open, refresh and close this editor.
    static void InstallPortHooks();
    // Hides the dialog and Destroys it; its handlers no longer touch the
    // port, whose members may go before the window does.
    void DetachAndDestroy();

    void AddParameterNames(poUniverse* universe, int source);
    void UpdateRow(int row);
    void UpdateAllRows();
    // Shows the port's values again (after an undo): rows, offsets and
    // flex options.
    void RefreshFromPort();
    // The flex universe the box names: "None" gives (-1, -1), a universe
    // name or a designation its number and type (the universe is created
    // when needed). False, the outputs unchanged, for a text that names no
    // universe, and without a box.
    bool ReadFlexUniverse(int* number, int* type);
    // Takes the flex controls into the port (generation 2).
    void StoreFlexOptions();

    // --- Commands ---
    void SelectAll();
    void DeselectAll();
    void InvertSelection();
    void SelectPattern(int channels, int skip, int repeat, int begin, int end);
    void SelectByParameter(const wxString& name, int source);
    void SetChannels(int source, bool fixed, int value, int increment, int loop, int repeat);
    void SetMergeMode(int code);
    void LoadTemplate();
    void StoreTemplate();
    std::vector<int> GetSelectedRows() const;
    // The menus of the "Select" and "Merge Type" buttons, built anew.
    wxMenu* BuildSelectMenu() const;
    wxMenu* BuildMergeMenu() const;

    poSoftpatchModel& GetModel() { return m_Model; }

    wxListCtrl* m_List = nullptr;
    wxChoice* m_FlexModeChoice = nullptr;
    wxComboBox* m_FlexUniverseBox = nullptr;
    wxSpinCtrl* m_PrimaryOffsetSpin = nullptr;
    wxSpinCtrl* m_SecondaryOffsetSpin = nullptr;
    wxSpinCtrl* m_FlexChannelSpin = nullptr;
    wxCheckBox* m_ViewParameters = nullptr;

    void OnButton(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);

private:
    void CreateChannelList();
    // Rewrites a row's texts; with clearUnused a third-generation row first
    // drops the sources its merge mode does not use.
    void ShowRow(int row, bool clearUnused);
    void ShowAllRows(bool clearUnused);
    void CreateFlexOptions(wxSizer* column);
    void ShowFlexOptions();
    void SetSelection(const std::vector<bool>& selected);
    // Shows a small modal dialog placed at the button, then raises the
    // editor again; true when it ended with OK.
    bool RunAtButton(wxDialog* dialog, int buttonId);
    void AssignFromDialog(int buttonId, int source);
    void SelectAdvanced();

    void OnViewParameters(wxCommandEvent& event);
    void OnOffsetChanged(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnTreeItem(wxTreeEvent& event);
    void OnClose(wxCloseEvent& event);

    poSoftpatchModel m_Model;
    bool m_Detached = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poSoftpatchDialog);
    wxDECLARE_EVENT_TABLE();
};
