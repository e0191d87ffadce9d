#pragma once

#include "common/Dialogs/poBaseDialog.h"

class wxCheckBox;
class wxRadioBox;
class wxSpinCtrl;
class wxStaticText;
class wxUpdateUIEvent;
class wxCommandEvent;

// The small modal dialog of the softpatch editor's source buttons: a
// source channel or a fixed level for the selected output channels, and
// how the channel advances from one output to the next (auto increment,
// loop, repeat). It only collects the values; the editor applies them.
class poSoftpatchChannelDialog : public poBaseDialog
{
public:
    enum
    {
        ID_FIXED_VALUE = 6000,
        ID_VALUE_LABEL = 6001,
        ID_VALUE = 6002,
        ID_AUTO_INCREMENT = 6003,
        ID_LOOP = 6004,
        ID_REPEAT = 6005,
    };

    poSoftpatchChannelDialog();
    // channel: the first selected output channel (1-based), -1 for none.
    poSoftpatchChannelDialog(wxWindow* parent, int channel, const wxString& title);

    int GetValue() const;
    int GetLoop() const;
    int GetRepeat() const;
    // 0 Decrement, 1 Same, 2 Increment.
    int GetAutoIncrement() const;
    bool IsFixedValue() const;

    // Switches the value between a channel (1..512) and a level (0..255),
    // bringing the value into the new range.
    void SetFixedValue(bool fixed);

    wxSpinCtrl* m_Value = nullptr;
    wxSpinCtrl* m_Loop = nullptr;
    wxSpinCtrl* m_Repeat = nullptr;
    wxCheckBox* m_FixedValue = nullptr;
    wxRadioBox* m_AutoIncrement = nullptr;
    wxStaticText* m_ValueLabel = nullptr;
    wxStaticText* m_LoopLabel = nullptr;
    wxStaticText* m_RepeatLabel = nullptr;

private:
    void OnFixedValue(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poSoftpatchChannelDialog);
    wxDECLARE_EVENT_TABLE();
};
