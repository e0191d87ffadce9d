#include "Library/Dialogs/luIpSettingsDialog.h"
#include "Platform/luIpv4Address.h"
#include "fuzz/poFuzzTargets.h"

#include <cstring>

// IPv4 address texts as the network model and the IP settings dialog read
// them. The strict reader's addresses must come back from their text, the
// dialog's reader (which takes more) must agree with it where it takes a
// text, and the first four bytes read as an address must survive both
// texts.
int poFuzzIpText(const uint8_t* data, size_t size)
{
    const wxString text = poFuzzText(data, size);
    uint32_t numeric = 0x12345678u;
    const bool strict = luIpv4Address::FromText(text, &numeric);
    const uint32_t dialog = luIpSettingsDialog::ParseAddress(text);
    if (strict)
    {
        const wxString written = luIpv4Address::ToText(numeric);
        uint32_t again = 0;
        poFuzzCheck(luIpv4Address::FromText(written, &again) && again == numeric,
                    "IP text: an address does not come back from its text");
        poFuzzCheck(dialog == luIpv4Address::ToLowFirst(numeric),
                    "IP text: the dialog reads a dotted quad otherwise");
    }
    else
        poFuzzCheck(numeric == 0x12345678u, "IP text: a refused text changed the result");
    if (dialog != 0)
    {
        const wxString written = luIpSettingsDialog::FormatAddress(luIpv4Address::FromLowFirst(dialog));
        poFuzzCheck(luIpSettingsDialog::ParseAddress(written) == dialog,
                    "IP text: the dialog's address does not come back from its text");
    }

    uint32_t raw = 0;
    std::memcpy(&raw, data, size < sizeof raw ? size : sizeof raw);
    uint32_t back = 0;
    poFuzzCheck(luIpv4Address::FromText(luIpv4Address::ToText(raw), &back) && back == raw,
                "IP text: a number does not come back from its text");
    poFuzzCheck(luIpv4Address::FromLowFirst(luIpv4Address::ToLowFirst(raw)) == raw,
                "IP text: low-first form");
    if (raw != 0)
        poFuzzCheck(luIpSettingsDialog::ParseAddress(luIpSettingsDialog::FormatAddress(raw)) ==
                        luIpv4Address::ToLowFirst(raw),
                    "IP text: the dialog does not read its own text");
    return 0;
}
