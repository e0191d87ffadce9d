#include "Library/Text/luWindows1252.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/PoltraObjects/Network/Models/poVrknetSocket.h"
#include "fuzz/poFuzzTargets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kHost = 0x0A000005;      // 10.0.0.5, this host
constexpr uint32_t kOtherOwn = 0x02000005;  // 2.0.0.5, this host's second address
constexpr uint32_t kStranger = 0x0A000009;  // 10.0.0.9, another station
const uint8_t kChatHeader[8] = {
    0x00, 0x36, 0x93, 0x16, // protocol identifier
    0x00, 0x01,             // version 1
    0x02, 0x01,             // chat
};
constexpr size_t kField = 256; // the text field behind the header

struct Listed
{
    wxString m_Sender;
    wxString m_Text;
};

bool IsBlank(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' || byte == '\f';
}

// True when the field is blanks, the text's bytes, blanks and at most
// `rest` bytes more: the text as the field holds it, trimmed.
bool FieldHolds(const std::string& field, const std::string& text, size_t rest)
{
    for (size_t at = 0; at <= field.size(); ++at)
    {
        if (at > 0 && !IsBlank(field[at - 1]))
            return false;
        if (field.compare(at, text.size(), text) != 0)
            continue;
        size_t end = at + text.size();
        while (end < field.size() && IsBlank(field[end]))
            ++end;
        if (field.size() - end <= rest)
            return true;
    }
    return false;
}
} // namespace

// A datagram at the node-protocol socket's receive routine (no socket is
// opened), from one of this host's two addresses or from another station.
// The first byte picks the sender (bits 0-1: 0 and 1 this host, else the
// other station), the rest is the datagram. Only the other station's chat
// messages are listed, each once; the listed text is the chat field (the
// bytes behind the header up to the first zero, at most 256) read as UTF-8
// or as Windows-1252 and trimmed of blanks, less a last character the field
// cut; and it holds only characters that UTF-8 writes, so that it reads
// back unchanged from its UTF-8.
int poFuzzChatMessage(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t pick = poFuzzTakeByte(&data, &size) & 3;
    const uint32_t sender = pick == 0 ? kHost : pick == 1 ? kOtherOwn : kStranger;
    // Exactly the datagram's bytes, so that a read past them is caught.
    const std::vector<uint8_t> datagram(data, data + size);

    std::vector<uint32_t> savedAddresses;
    std::vector<uint32_t> savedMasks;
    poNetworkItem::GetHostNetworks(&savedAddresses, &savedMasks);
    poNetworkItem::SetHostNetworks({kHost, kOtherOwn}, {0xFFFFFF00, 0xFF000000});
    std::vector<Listed> listed;
    {
        poVrknetSocket socket;
        socket.SetChatHandler([&](const wxString& from, const wxString& text) { listed.push_back({from, text}); });
        socket.HandleDatagram(datagram.data(), datagram.size(), sender);
    }
    poNetworkItem::SetHostNetworks(savedAddresses, savedMasks);

    const bool chat = size >= sizeof(kChatHeader) && std::memcmp(data, kChatHeader, sizeof(kChatHeader)) == 0;
    poFuzzCheck(listed.size() == (chat && sender == kStranger ? 1u : 0u),
                "chat: a message listed that is not another station's, or one not listed once");
    if (listed.empty())
        return 0;
    poFuzzCheck(listed[0].m_Sender == "10.0.0.9", "chat: the sender is not the station's address");
    const wxString& text = listed[0].m_Text;
    for (wxUniChar character : text)
    {
        const uint32_t value = character.GetValue();
        poFuzzCheck(value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF),
                    "chat: a character that UTF-8 cannot write");
    }
    const wxScopedCharBuffer utf8 = text.utf8_str();
    poFuzzCheck(wxString::FromUTF8(utf8.data(), utf8.length()) == text, "chat: the text changes through UTF-8");

    const char* const start = reinterpret_cast<const char*>(data) + sizeof(kChatHeader);
    const size_t available = std::min(size - sizeof(kChatHeader), kField);
    const std::string field(start, std::find(start, start + available, '\0'));
    const bool asUtf8 = FieldHolds(field, std::string(utf8.data(), utf8.length()), 3);
    const bool asWindows1252 = luWindows1252::CanEncode(text) && FieldHolds(field, luWindows1252::Encode(text), 0);
    poFuzzCheck(asUtf8 || asWindows1252, "chat: the text is not the field's, read and trimmed");
    return 0;
}
