/*
 * Builds the dialog for a device's IPv4 settings and converts addresses between numbers and dotted
 * text. The constructor fills the fields through FormatAddress and sets the first mode; after that
 * a change of mode only enables or disables the fields, so their texts survive switching back and
 * forth. The accessors parse the current text afresh on each call through ParseAddress and
 * ReadOctet, whatever the mode, so a caller has to look at the mode as well.
 */
#include "Library/Dialogs/luIpSettingsDialog.h"

#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// One part of a dotted address read like atoi, but saturating: a value
// that does not fit must not wrap round into the range 0 to 255. -1 when
// the part is out of range.
int ReadOctet(const wxString& part)
{
    size_t i = 0;
    const size_t n = part.length();
    while (i < n && (part[i] == ' ' || part[i] == '\t' || part[i] == '\n' || part[i] == '\r' ||
                     part[i] == '\v' || part[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < n && (part[i] == '-' || part[i] == '+'))
    {
        negative = part[i] == '-';
        ++i;
    }
    // Stays 0 when no digit follows, so an empty part or "x" reads as 0, and "12x" reads as 12.
    int value = 0;
    for (; i < n && part[i] >= '0' && part[i] <= '9'; ++i)
    {
        value = value * 10 + static_cast<int>(part[i].GetValue() - '0');
        // Tested after each digit, so value is at most 255 before the next multiplication and
        // cannot overflow int: "256" goes 2, 25, 256 and is refused at its last digit.
        if (value > 255)
            return -1;
    }
    // "-0" passes as 0, while "-1" is refused.
    if (negative && value != 0)
        return -1;
    return value;
}
} // namespace

luIpSettingsDialog::luIpSettingsDialog(wxWindow* parent, wxWindowID id, uint32_t address, uint32_t mask,
                                       uint32_t gateway, const wxString& title)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_InitialAddress(address), m_InitialMask(mask), m_InitialGateway(gateway)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);

    const wxString modes[] = {_("Dynamic"), _("Static")};
    m_Mode = new wxRadioBox(this, ID_MODE, _("IP Mode"), wxDefaultPosition, wxDefaultSize, 2, modes, 1,
                            wxRA_SPECIFY_COLS, wxDefaultValidator, "radioBox");
    sizer->Add(m_Mode, 0, wxEXPAND | wxALL, 5);

    // Holds the addresses of the member pointers, so that the loop below can store the controls it
    // creates in the dialog's own fields.
    struct Row
    {
        wxStaticText** m_Label;
        wxTextCtrl** m_Text;
        wxWindowID m_LabelId;
        wxWindowID m_TextId;
        wxString m_Caption;
        uint32_t m_Value;
    };
    const Row rows[] = {
        {&m_AddressLabel, &m_AddressText, ID_ADDRESS_LABEL, ID_ADDRESS_TEXT, _("IP Address"), address},
        {&m_MaskLabel, &m_MaskText, ID_MASK_LABEL, ID_MASK_TEXT, _("Network Mask"), mask},
        {&m_GatewayLabel, &m_GatewayText, ID_GATEWAY_LABEL, ID_GATEWAY_TEXT, _("Gateway"), gateway},
    };
    for (const Row& row : rows)
    {
        wxBoxSizer* line = new wxBoxSizer(wxHORIZONTAL);
        *row.m_Label = new wxStaticText(this, row.m_LabelId, row.m_Caption, wxDefaultPosition, wxDefaultSize,
                                        0, "staticText");
        line->Add(*row.m_Label, 0, wxALIGN_CENTER_VERTICAL);
        *row.m_Text = new wxTextCtrl(this, row.m_TextId, FormatAddress(row.m_Value), wxDefaultPosition,
                                     wxSize(150, -1), 0, wxDefaultValidator, "text");
        line->Add(*row.m_Text, 0);
        sizer->Add(line, 0, wxEXPAND | wxALL, 5);
    }

    wxSizer* buttons = CreateButtonSizer(wxOK | wxCANCEL);
    if (buttons)
        sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);

    // Only the address decides the mode: a device without an address gets
    // its settings dynamically.
    const bool isStatic = address != 0;
    // Setting the selection from code sends no radio box event, so OnModeChanged does not run and
    // the fields are enabled or disabled by hand on the next line.
    m_Mode->SetSelection(isStatic ? MODE_STATIC : MODE_DYNAMIC);
    EnableFields(isStatic);

    SetSizer(sizer);
    sizer->Fit(this);
    sizer->SetSizeHints(this);
    Layout();
    Centre(wxBOTH);
}

luIpSettingsDialog::~luIpSettingsDialog() = default;

uint32_t luIpSettingsDialog::GetIpAddress() const
{
    return ParseAddress(m_AddressText->GetValue());
}

uint32_t luIpSettingsDialog::GetNetworkMask() const
{
    return ParseAddress(m_MaskText->GetValue());
}

uint32_t luIpSettingsDialog::GetGateway() const
{
    return ParseAddress(m_GatewayText->GetValue());
}

int luIpSettingsDialog::GetModeSelection() const
{
    return m_Mode->GetSelection();
}

wxString luIpSettingsDialog::FormatAddress(uint32_t address)
{
    return wxString::Format("%d.%d.%d.%d", static_cast<int>((address >> 24) & 0xFF),
                            static_cast<int>((address >> 16) & 0xFF), static_cast<int>((address >> 8) & 0xFF),
                            static_cast<int>(address & 0xFF));
}

uint32_t luIpSettingsDialog::ParseAddress(const wxString& text)
{
    // Parts are taken left to right until nothing is left, so a trailing
    // "." adds no empty part while a leading or doubled one does.
    uint32_t result = 0;
    // Both the number of parts read so far and the byte position of the next one.
    int count = 0;
    wxString rest = text;
    while (!rest.empty())
    {
        wxString part;
        const int dot = rest.Find('.');
        if (dot == wxNOT_FOUND)
        {
            part = rest;
            rest.clear();
        }
        else
        {
            part = rest.Left(static_cast<size_t>(dot));
            rest = rest.Mid(static_cast<size_t>(dot) + 1);
        }
        // Refuses a fifth part before it is read, which also keeps the shift below at 24 bits or
        // less.
        if (count == 4)
            return 0;
        const int octet = ReadOctet(part);
        if (octet < 0)
            return 0;
        result |= static_cast<uint32_t>(octet) << (8 * count);
        ++count;
    }
    return count == 4 ? result : 0;
}

void luIpSettingsDialog::EnableFields(bool enable)
{
    // Reads all six pointers, so it may run only after the constructor's loop has created the
    // controls.
    wxWindow* const fields[] = {m_AddressLabel, m_MaskLabel, m_GatewayLabel,
                                m_AddressText,  m_MaskText,  m_GatewayText};
    for (wxWindow* field : fields)
        field->Enable(enable);
}

void luIpSettingsDialog::OnModeChanged(wxCommandEvent& event)
{
    EnableFields(event.GetSelection() == MODE_STATIC);
}

// The event table stays as written (clang-format cannot read the macros).
// clang-format off
wxBEGIN_EVENT_TABLE(luIpSettingsDialog, wxDialog)
    EVT_RADIOBOX(luIpSettingsDialog::ID_MODE, luIpSettingsDialog::OnModeChanged)
wxEND_EVENT_TABLE()
