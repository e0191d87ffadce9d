/*
 * Turns button clicks and keystrokes into edits of one universe command and writes the result to
 * the target universe. Buttons, menu commands and both keyboard handlers meet in RunKey, which
 * changes m_Command, writes it to the universe where the key calls for it, and then redraws the
 * command line from the command's text. The command line is therefore only a display; the state
 * lives in m_Command. Changing or forgetting the universe resets that state, while
 * RunControlString works apart from the panel on a temporary command.
 */
#include "common/Views/ControlPanel/poControlPanelUniverse.h"

#include "Library/Controls/luLookHelpers.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Universe/poUniverse.h"
#include "Platform/luToolkitSize.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(poControlPanelUniverse, wxScrolledWindow);

// Both entries take any identifier, so a menu command that carries a keypad identifier runs like
// the button. RunKey sorts out the identifiers and ignores unknown ones.
wxBEGIN_EVENT_TABLE(poControlPanelUniverse, wxScrolledWindow)
    EVT_BUTTON(wxID_ANY, poControlPanelUniverse::OnButton)
    EVT_MENU(wxID_ANY, poControlPanelUniverse::OnButton)
wxEND_EVENT_TABLE()

namespace
{
// One keypad button: its caption and the identifier that RunKey acts on.
struct Key
{
    const char* label;
    int id;
};

// The keypad rows for "1 Upper Left" (0) and "1 Lower Left" (1).
const Key kUpperLeft[4][4] = {
    {{"1", 6001}, {"2", 6002}, {"3", 6003}, {"Thru", poControlPanelUniverse::ID_THRU}},
    {{"4", 6004}, {"5", 6005}, {"6", 6006}, {"At", poControlPanelUniverse::ID_AT}},
    {{"7", 6007}, {"8", 6008}, {"9", 6009}, {"Full", poControlPanelUniverse::ID_FULL}},
    {{"0", 6000}, {"-", poControlPanelUniverse::ID_MINUS}, {"+", poControlPanelUniverse::ID_PLUS},
     {"<--", poControlPanelUniverse::ID_DELETE}},
};
// Indexes into kUpperLeft, top row first: 2, 1, 0, 3 puts the 7-8-9 row on top and the 1-2-3 row
// third, while the 0 row stays last. The function key at the end of a row moves with it, so "Full"
// comes first and "Thru" third.
const int kLowerLeftOrder[4] = {2, 1, 0, 3};
const Key kBottom[4] = {
    {"Release", poControlPanelUniverse::ID_RELEASE},
    {"Prev", poControlPanelUniverse::ID_PREV},
    {"Next", poControlPanelUniverse::ID_NEXT},
    {"Enter", poControlPanelUniverse::ID_ENTER},
};
} // namespace

poControlPanelUniverse::poControlPanelUniverse() = default;

poControlPanelUniverse::poControlPanelUniverse(wxWindow* parent, poUniverse* universe)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER | wxVSCROLL,
                       "panel")
{
    // The controls come first because the title text set below is created there. The default
    // constructor skips this step, which is why other methods test the title and the command line
    // for null.
    CreateControls();
    m_Universe = universe;
    if (m_Universe)
        m_Title->SetLabelText(m_Universe->GetName());
    m_Command.Reset();
}

void poControlPanelUniverse::CreateControls()
{
    SetDarkBackground(this);
    SetLightForeground(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_Title = new wxStaticText(this, wxID_STATIC, wxEmptyString);
    m_Title->SetForegroundColour(GetLightGreyColour());
    m_Title->SetFont(GetBoldFont());
    sizer->Add(m_Title, 0, wxALIGN_CENTER, 0);

    m_CommandLine = new wxTextCtrl(this, ID_COMMAND_LINE, wxEmptyString, wxDefaultPosition, wxSize(-1, 22),
                                   wxTE_READONLY | wxTE_MULTILINE | wxTE_RICH2, wxDefaultValidator, "text");
    sizer->Add(m_CommandLine, 0, wxEXPAND | wxALL, 7);
    // Key events do not travel up to the parent window, so the panel's handlers are bound to the
    // command line itself, the control that holds the focus while typing.
    m_CommandLine->Bind(wxEVT_KEY_DOWN, &poControlPanelUniverse::OnKeyDown, this);
    m_CommandLine->Bind(wxEVT_CHAR, &poControlPanelUniverse::OnChar, this);

    // A key may be squeezed to the width of a one-digit key, no further:
    // narrower, the toolkit has no room for its frame and padding.
    std::vector<wxButton*> keys;
    // Expects exactly four keys, the length of the rows above. It also collects the buttons so
    // that their least size can be set once the whole keypad exists.
    auto addRow = [this, sizer, &keys](const Key* rowKeys)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        for (int i = 0; i < 4; ++i)
        {
            wxButton* button = new wxButton(this, rowKeys[i].id, rowKeys[i].label);
            keys.push_back(button);
            row->Add(button, 1, wxEXPAND | wxALL, 5);
        }
        sizer->Add(row, 1, wxEXPAND, 0);
    };
    // The layout setting is read only while the keypad is built; a later change does not rearrange
    // an existing panel.
    for (int r = 0; r < 4; ++r)
        addRow(kUpperLeft[g_UniverseControlWindow == 0 ? r : kLowerLeftOrder[r]]);
    addRow(kBottom);
    // The "0" button is the measure for a one-digit key and is looked up by identifier, so the
    // rows must have been added before this line.
    const int leastKeyWidth = std::max(20, luToolkitSize::GetLeastSize(FindWindow(ID_DIGIT_0)).GetWidth());
    // This has to come before the panel's own least width is taken, since the sizer adds that
    // width up from the least sizes of the keys.
    for (wxButton* key : keys)
        key->SetMinSize(wxSize(leastKeyWidth, 20));
    // The pane lays the panel out no narrower than a row of such keys and
    // the scroll bar.
    SetMinSize(wxSize(sizer->GetMinSize().GetWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), -1));

    // A low pane scrolls the keypad rather than squeezing its keys below
    // their least size, which the toolkit would lay out at negative sizes.
    SetSizer(sizer);
    // The horizontal rate 0 turns sideways scrolling off; vertically one scroll unit is 10 pixels.
    // FitInside then takes the scrolled height from the sizer, so the sizer must already be set.
    SetScrollRate(0, 10);
    FitInside();
    Layout();
}

void poControlPanelUniverse::SetUniverse(poUniverse* universe)
{
    // Setting the same universe again keeps a half-typed command and just refreshes the title.
    if (universe != m_Universe)
    {
        m_Command.Reset();
        if (m_CommandLine)
            m_CommandLine->Clear();
    }
    m_Universe = universe;
    if (m_Universe && m_Title)
        m_Title->SetLabelText(m_Universe->GetName());
}

void poControlPanelUniverse::ForgetObject(const wxObject* object)
{
    if (object && object == static_cast<const wxObject*>(m_Universe))
    {
        m_Universe = nullptr;
        m_Command.Reset();
        if (m_Title)
            m_Title->SetLabel(wxEmptyString);
        if (m_CommandLine)
            m_CommandLine->Clear();
    }
}

// Runs in the panel's own command, so its result stays held and is shown in the command line,
// whereas RunControlString discards its command afterwards.
void poControlPanelUniverse::ExecuteControlString(const wxString& text)
{
    m_Command.ExecuteControlString(text, g_DefaultHighlightLevel);
    m_Command.WriteTo(m_Universe);
    UpdateCommandText();
}

void poControlPanelUniverse::RunControlString(poUniverse* universe, const wxString& text)
{
    // What a hidden panel of its own would do: it holds nothing before the
    // string, so the universe ends with exactly the channels it names.
    poUniverseCommand command;
    command.ExecuteControlString(text, g_DefaultHighlightLevel);
    command.WriteTo(universe);
}

// Digits, Thru, At, plus, minus and Delete just edit the command; Full, Prev, Next and Enter also
// write it to the universe. A digit is found by subtraction, so 6007 enters 7. An unknown
// identifier returns before the text is redrawn.
void poControlPanelUniverse::RunKey(int id)
{
    if (id >= ID_DIGIT_0 && id <= ID_DIGIT_0 + 9)
        m_Command.EnterDigit(id - ID_DIGIT_0);
    else
    {
        switch (id)
        {
        case ID_THRU:
            m_Command.EnterThru();
            break;
        case ID_AT:
            m_Command.EnterAt();
            break;
        case ID_FULL:
            m_Command.ExecuteFull();
            m_Command.WriteTo(m_Universe);
            break;
        case ID_MINUS:
            m_Command.EnterPlusMinus(false);
            break;
        case ID_PLUS:
            m_Command.EnterPlusMinus(true);
            break;
        case ID_DELETE:
            m_Command.DeleteLast();
            break;
        case ID_RELEASE:
            // The command drops what it holds first, then -1 goes directly to each channel from 0
            // to kChannels - 1, including channels the command never named.
            m_Command.ReleaseAll();
            if (m_Universe)
            {
                for (int channel = 0; channel < poUniverseCommand::kChannels; ++channel)
                    m_Universe->SetOutputLevel(channel, -1);
            }
            break;
        case ID_PREV:
        case ID_NEXT:
            m_Command.StepChannel(id == ID_NEXT, g_DefaultHighlightLevel);
            m_Command.WriteTo(m_Universe);
            break;
        case ID_ENTER:
            m_Command.Execute(g_DefaultHighlightLevel);
            m_Command.WriteTo(m_Universe);
            break;
        default:
            return;
        }
    }
    UpdateCommandText();
}

void poControlPanelUniverse::UpdateCommandText()
{
    if (!m_CommandLine)
        return;
    // The order matters: the default style applies only to text appended after it is set, so the
    // colour has to be chosen between clearing and appending.
    m_CommandLine->Clear();
    m_CommandLine->SetDefaultStyle(wxTextAttr(m_Command.IsTextRed() ? *wxRED : *wxBLACK));
    m_CommandLine->AppendText(m_Command.GetText());
}

void poControlPanelUniverse::OnButton(wxCommandEvent& event)
{
    // A click moves the focus to the button; giving it back lets the user go on typing where the
    // key handlers are bound.
    if (m_CommandLine)
        m_CommandLine->SetFocus();
    RunKey(event.GetId());
}

// Maps a key to a keypad identifier. A key found here is not skipped, so no character event
// follows and OnChar cannot run it a second time.
void poControlPanelUniverse::OnKeyDown(wxKeyEvent& event)
{
    const int modifiers = event.GetModifiers();
    const int code = event.GetKeyCode();
    int id = -1;
    if (modifiers == wxMOD_NONE)
    {
        // Key-down codes name a letter key by its capital, so 'R' and 'F' match without Shift.
        // Both digit ranges map by offset: numpad 7 gives 6000 + 7.
        if (code >= '0' && code <= '9')
            id = ID_DIGIT_0 + (code - '0');
        else if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
            id = ID_DIGIT_0 + (code - WXK_NUMPAD0);
        else if (code == WXK_BACK)
            id = ID_DELETE;
        else if (code == '-' || code == WXK_NUMPAD_SUBTRACT)
            id = ID_MINUS;
        else if (code == WXK_NUMPAD_ADD)
            id = ID_PLUS;
        else if (code == 'R')
            id = ID_RELEASE;
        else if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER)
            id = ID_ENTER;
        else if (code == 'F')
            id = ID_FULL;
        else if (code == WXK_LEFT)
            id = ID_PREV;
        else if (code == WXK_RIGHT)
            id = ID_NEXT;
    }
    else if (modifiers == wxMOD_SHIFT)
    {
        // These pairs fit a keyboard where Shift makes '@' from 2, '>' from the full stop and '+'
        // from the equals sign; elsewhere the typed character decides in OnChar.
        if (code == '2')
            id = ID_AT;
        else if (code == '.')
            id = ID_THRU;
        else if (code == '=')
            id = ID_PLUS;
    }
    if (id == -1)
    {
        // The toolkit may report a shifted key by the character it makes
        // ('@', '>', '+'); the character event that follows handles it.
        event.Skip();
        return;
    }
    RunKey(id);
}

void poControlPanelUniverse::OnChar(wxKeyEvent& event)
{
    // Combinations with Ctrl or Alt are passed on, so that they are not taken for keypad input;
    // Shift alone is allowed because the three characters below may need it.
    if ((event.GetModifiers() & ~wxMOD_SHIFT) != 0)
    {
        event.Skip();
        return;
    }
    const wxChar typed = event.GetUnicodeKey() != WXK_NONE ? event.GetUnicodeKey()
                                                            : static_cast<wxChar>(event.GetKeyCode());
    if (typed == '@')
        RunKey(ID_AT);
    else if (typed == '>')
        RunKey(ID_THRU);
    else if (typed == '+')
        RunKey(ID_PLUS);
    // Anything else is no key of the keypad; the line is read-only.
}
