#pragma once

#include <wx/dialog.h>

#include <cstdint>

class wxRadioBox;
class wxStaticText;
class wxTextCtrl;

// Asks how a device gets its IPv4 settings: dynamically, or statically with
// an address, a network mask and a gateway. It only edits and parses; the
// caller shows it modally and reads the mode (GetModeSelection, 0 Dynamic,
// 1 Static) and the addresses after OK. GUI thread.
//
// Beware the byte orders: the constructor takes addresses with the first
// octet in the most significant byte, as the network model keeps them; the
// accessors hand them back with the first octet in the least significant
// byte, as the firmware updater sends them.
class luIpSettingsDialog : public wxDialog
{
public:
    enum
    {
        ID_MODE = 6000,
        ID_ADDRESS_LABEL = 6001,
        ID_MASK_LABEL = 6002,
        ID_GATEWAY_LABEL = 6003,
        ID_ADDRESS_TEXT = 6004,
        ID_MASK_TEXT = 6005,
        ID_GATEWAY_TEXT = 6006,
    };
    enum
    {
        MODE_DYNAMIC = 0,
        MODE_STATIC = 1,
    };

    luIpSettingsDialog(wxWindow* parent, wxWindowID id, uint32_t address, uint32_t mask, uint32_t gateway,
                       const wxString& title);
    ~luIpSettingsDialog() override;

    // The parsed text fields, first octet in the least significant byte; 0
    // when a text is not a valid dotted address.
    uint32_t GetIpAddress() const;
    uint32_t GetNetworkMask() const;
    uint32_t GetGateway() const;

    // The radio box "IP Mode", whose selection the caller reads.
    wxRadioBox* GetModeBox() const { return m_Mode; }
    int GetModeSelection() const;

    // "a.b.c.d" of an address whose first octet is the most significant byte.
    static wxString FormatAddress(uint32_t address);
    // Four "."-separated decimal parts of 0 to 255, each read like atoi
    // (leading blanks, a sign, digits up to the first other character);
    // the result carries the first part in the least significant byte. 0
    // for anything else.
    static uint32_t ParseAddress(const wxString& text);

private:
    void OnModeChanged(wxCommandEvent& event);
    void EnableFields(bool enable);

    wxRadioBox* m_Mode = nullptr;
    wxStaticText* m_AddressLabel = nullptr;
    wxStaticText* m_MaskLabel = nullptr;
    wxStaticText* m_GatewayLabel = nullptr;
    wxTextCtrl* m_AddressText = nullptr;
    wxTextCtrl* m_MaskText = nullptr;
    wxTextCtrl* m_GatewayText = nullptr;
    uint32_t m_InitialAddress;
    uint32_t m_InitialMask;
    uint32_t m_InitialGateway;

    wxDECLARE_EVENT_TABLE();
};
