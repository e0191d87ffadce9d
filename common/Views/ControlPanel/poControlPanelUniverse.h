#pragma once

#include "common/Views/ControlPanel/poUniverseCommand.h"

#include <wx/scrolwin.h>

class poUniverse;
class wxKeyEvent;
class wxStaticText;
class wxTextCtrl;

// The control panel of a selected universe: a keypad and a command line in
// the language of poUniverseCommand ("1 Thru 24 @ 50", Enter), a channel
// highlight stepped with Prev and Next, and Release. What the command holds
// is written into the universe's output, from where the nodes that carry
// the universe take it. GUI thread.
class poControlPanelUniverse : public wxScrolledWindow
{
public:
    // Identifiers of the keypad: 6000-6009 the digits, then the keys.
    enum
    {
        ID_DIGIT_0 = 6000,
        ID_THRU = 6010,
        ID_AT = 6011,
        ID_FULL = 6012,
        ID_MINUS = 6013,
        ID_PLUS = 6014,
        ID_DELETE = 6015,
        ID_RELEASE = 6016,
        ID_PREV = 6017,
        ID_NEXT = 6018,
        ID_ENTER = 6019,
        ID_COMMAND_LINE = 6020,
    };

    poControlPanelUniverse();
    poControlPanelUniverse(wxWindow* parent, poUniverse* universe);

    // Another universe clears the command and the held levels (nothing is
    // sent), so that no command writes levels held for another universe.
    void SetUniverse(poUniverse* universe);
    poUniverse* GetUniverse() const { return m_Universe; }
    // The universe is leaving the show: the panel keeps no target.
    void ForgetObject(const wxObject* object);

    // Runs a control string as the keys it names, then Enter.
    void ExecuteControlString(const wxString& text);
    // The service behind poUniverse::ExecuteControlString: a command that
    // holds nothing yet runs the string on the universe.
    static void RunControlString(poUniverse* universe, const wxString& text);

    // The keys, as the buttons and the keyboard run them.
    void RunKey(int id);

    const poUniverseCommand& GetCommand() const { return m_Command; }
    wxTextCtrl* GetCommandLine() const { return m_CommandLine; }
    wxStaticText* GetTitle() const { return m_Title; }

private:
    void CreateControls();
    void UpdateCommandText();
    void OnButton(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

    poUniverse* m_Universe = nullptr;
    poUniverseCommand m_Command;
    wxStaticText* m_Title = nullptr;
    wxTextCtrl* m_CommandLine = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(poControlPanelUniverse);
    wxDECLARE_EVENT_TABLE();
};
