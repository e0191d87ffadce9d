#include "common/FixtureLibrary/poFixtureLibrary.h"
#include "common/Program/poGlobals.h"
#include "common/PoltraObjects/Network/poNetworkItem.h"
#include "common/Socket/Remote/poFileDownloadClient.h"
#include "common/Socket/Remote/poFileTransfer.h"
#include "fuzz/poFuzzTargets.h"
#include "tests/support/luScriptedPrompt.h"

#include <wx/filename.h>

#include <dirent.h>
#include <ftw.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

constexpr uint32_t kServerAddress = 0x7F000002; // 127.0.0.2
constexpr uint32_t kOwnAddress = 0x7F000001;

int RemoveOne(const char* path, const struct stat*, int, struct FTW* walk)
{
    // Everything below the folder, not the folder itself.
    if (walk->level > 0)
        std::remove(path);
    return 0;
}

// A folder for the downloads, made once and emptied after each input: in
// memory where the system has such a place, since every downloaded file is
// written through to the disk.
class DownloadFolder
{
public:
    DownloadFolder()
    {
        char shared[] = "/dev/shm/poltra-fuzz-XXXXXX";
        char temporary[] = "/tmp/poltra-fuzz-XXXXXX";
        if (mkdtemp(shared))
            m_Path = shared;
        else if (mkdtemp(temporary))
            m_Path = temporary;
    }
    ~DownloadFolder()
    {
        Empty();
        if (!m_Path.empty())
            rmdir(m_Path.c_str());
    }
    const std::string& GetPath() const { return m_Path; }
    void Empty() const
    {
        if (!m_Path.empty())
            nftw(m_Path.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
    }

private:
    std::string m_Path;
};

// The names in a folder, without "." and "..".
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(directory))
        {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(directory);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What a faithful client makes of the stream, read straight from the
// packet layout: the files it must write (name, then data; a later file of
// the same name with other bytes ends the download, the earlier one kept)
// and whether the stream held the whole download. Names that are not
// plain printable ASCII of a length every file system takes make the
// outcome depend on the system, and a library file that names includes
// makes it depend on the library's reader: such a download is marked
// unsure and only the safety checks apply.
struct Expected
{
    bool m_Complete = false;
    bool m_Unsure = false;
    std::map<std::string, std::string> m_Files;
};

class StreamReader
{
public:
    explicit StreamReader(const Bytes& stream) : m_Stream(stream) {}

    bool Header(uint32_t* length, uint16_t* type)
    {
        if (m_Stream.size() - m_At < poFileTransfer::kHeaderSize)
            return false;
        const bool known = poFileTransfer::ParseHeader(m_Stream.data() + m_At, poFileTransfer::kHeaderSize, length, type);
        m_At += poFileTransfer::kHeaderSize;
        return known;
    }
    bool Take(uint32_t length, std::string* bytes)
    {
        if (m_Stream.size() - m_At < length)
            return false;
        bytes->assign(m_Stream.begin() + static_cast<long>(m_At), m_Stream.begin() + static_cast<long>(m_At + length));
        m_At += length;
        return true;
    }

private:
    const Bytes& m_Stream;
    size_t m_At = 0;
};

// One file: a name packet, then a data packet.
bool ExpectFile(StreamReader& reader, Expected* expected, bool library)
{
    uint32_t length = 0;
    uint16_t type = 0;
    std::string name;
    if (!reader.Header(&length, &type) || type != poFileTransfer::kFileName || length == 0 ||
        length > poFileDownloadClient::kMaxNameLength || !reader.Take(length, &name))
        return false;
    if (name == "." || name == ".." || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return false;
    if (name.size() > 100 ||
        std::any_of(name.begin(), name.end(), [](char c) { return c < 0x20 || c > 0x7E; }))
        expected->m_Unsure = true;
    std::string data;
    if (!reader.Header(&length, &type) || type != poFileTransfer::kFileData || !reader.Take(length, &data))
        return false;
    // An include line, in ASCII or in a wide encoding its byte-order mark
    // announces.
    if (library && expected->m_Files.empty() &&
        (data.find("#include") != std::string::npos || data.rfind("\xFF\xFE", 0) == 0 ||
         data.rfind("\xFE\xFF", 0) == 0 || data.rfind(std::string("\0\0\xFE\xFF", 4), 0) == 0))
        expected->m_Unsure = true;
    const auto earlier = expected->m_Files.find(name);
    if (earlier != expected->m_Files.end())
        return earlier->second == data;
    expected->m_Files[name] = data;
    return true;
}

Expected Expect(const Bytes& stream, bool library)
{
    Expected expected;
    StreamReader reader(stream);
    if (!library)
    {
        expected.m_Complete = ExpectFile(reader, &expected, false);
        return expected;
    }
    uint32_t length = 0;
    uint16_t type = 0;
    std::string count;
    if (!reader.Header(&length, &type) || type != poFileTransfer::kFileCount || length != 1 ||
        !reader.Take(1, &count) || count[0] == 0)
        return expected;
    for (int i = 0; i < static_cast<uint8_t>(count[0]); ++i)
    {
        if (!ExpectFile(reader, &expected, true))
            return expected;
    }
    expected.m_Complete = true;
    return expected;
}

// The fixed parts of the wire format.
void CheckFormat(const uint8_t* data, size_t size)
{
    uint32_t length = 0x5A5A5A5A;
    uint16_t type = 0x5A5A;
    const bool parsed = poFileTransfer::ParseHeader(data, size, &length, &type);
    poFuzzCheck(!parsed || size == poFileTransfer::kHeaderSize, "file transfer: a header of the wrong size read");
    if (size >= poFileTransfer::kHeaderSize &&
        poFileTransfer::ParseHeader(data, poFileTransfer::kHeaderSize, &length, &type))
    {
        poFuzzCheck(type == poFileTransfer::kFileData || type == poFileTransfer::kFileName ||
                        type == poFileTransfer::kNothing || type == poFileTransfer::kFileCount,
                    "file transfer: an unknown type read");
        poFuzzCheck(length == (uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                               uint32_t(data[3]) << 24),
                    "file transfer: the length is not the first four bytes, low first");
        const auto written = poFileTransfer::Header(length, type);
        uint32_t lengthAgain = 0;
        uint16_t typeAgain = 0;
        poFuzzCheck(poFileTransfer::ParseHeader(written.data(), written.size(), &lengthAgain, &typeAgain) &&
                        lengthAgain == length && typeAgain == type,
                    "file transfer: a header does not read back");
    }
    else if (!parsed)
        poFuzzCheck(length == 0x5A5A5A5A && type == 0x5A5A, "file transfer: a refused header changed the result");
    poFuzzCheck(!poFileTransfer::IsAnnouncement(data, size) || size == poFileTransfer::kAnnouncementSize,
                "file transfer: an announcement of the wrong size");
    const auto announcement = poFileTransfer::Announcement();
    poFuzzCheck(poFileTransfer::IsAnnouncement(announcement.data(), announcement.size()),
                "file transfer: the announcement is not one");

    // The front of the input as a request word.
    const std::string word(reinterpret_cast<const char*>(data), std::min<size_t>(size, 12));
    const auto request = poFileTransfer::Request(word.c_str());
    const size_t used = std::min(std::strlen(word.c_str()), poFileTransfer::kRequestSize);
    poFuzzCheck(std::memcmp(request.data(), word.data(), used) == 0 &&
                    std::all_of(request.begin() + static_cast<long>(used), request.end(), [](uint8_t b) { return b == 0; }),
                "file transfer: the request is not the word and zeros");
}

// Puts a hook aside for one input (none installed meanwhile) and back.
template <typename Hook> class HookAside
{
public:
    // Saved as the function it is: a function made from the hook itself
    // would wrap it once more on every input.
    explicit HookAside(Hook& hook) : m_Hook(hook), m_Saved(static_cast<const typename Hook::Function&>(hook))
    {
        m_Hook = nullptr;
    }
    ~HookAside() { m_Hook = m_Saved; }
    HookAside(const HookAside&) = delete;
    HookAside& operator=(const HookAside&) = delete;

private:
    Hook& m_Hook;
    typename Hook::Function m_Saved;
};

// What one download ended with.
struct Outcome
{
    std::vector<wxString> m_Messages;
    std::vector<wxString> m_Opened;
    int m_Stored = 0;
    int m_State = 0;
    Bytes m_Request;
};

// Runs one download against the stream, played from the other end of a
// socketpair in the pieces the sizes give (the last size repeats), then
// the connection closes and the count-down runs out.
Outcome Download(const DownloadFolder& folder, bool library, const Bytes& stream, const std::vector<size_t>& pieces)
{
    Outcome outcome;
    luScriptedPrompt prompt;
    // "Download and set Path", so that a finished download shows itself.
    prompt.AnswerMessage(wxID_YES);
    prompt.AnswerText(wxString::FromUTF8(folder.GetPath().c_str()));
    int server = -1;
    poFileDownloadClient client(nullptr);
    client.SetConnector(
        [&server](luTcpClient& socket, uint32_t address, uint16_t)
        {
            int ends[2];
            if (address != kServerAddress || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
                return false;
            socket.Adopt(ends[0]);
            server = ends[1];
            return true;
        });
    HookAside<decltype(poFileDownloadClient::s_ShowProgress)> showProgress(poFileDownloadClient::s_ShowProgress);
    HookAside<decltype(poFileDownloadClient::s_UpdateProgress)> updateProgress(poFileDownloadClient::s_UpdateProgress);
    HookAside<decltype(poFileDownloadClient::s_ProgressCancelled)> cancelled(poFileDownloadClient::s_ProgressCancelled);
    HookAside<decltype(poFileDownloadClient::s_CloseProgress)> closeProgress(poFileDownloadClient::s_CloseProgress);
    HookAside<decltype(poFileDownloadClient::s_OpenShowFile)> openShowFile(poFileDownloadClient::s_OpenShowFile);
    HookAside<decltype(poFixtureLibrary::s_StorePaths)> storePaths(poFixtureLibrary::s_StorePaths);
    poFileDownloadClient::s_OpenShowFile = [&outcome](const wxString& path) { outcome.m_Opened.push_back(path); };
    poFixtureLibrary::s_StorePaths = [&outcome]() { ++outcome.m_Stored; };

    client.OnAnnouncement(kServerAddress);
    const bool started = library ? client.SynchronizeFixtureLibrary() : client.SynchronizeShowFile();
    poFuzzCheck(started && server >= 0, "file download: the download did not start");
    client.OnSocketReady();
    outcome.m_Request.resize(poFileTransfer::kRequestSize + 1);
    const ssize_t asked = recv(server, outcome.m_Request.data(), outcome.m_Request.size(), MSG_DONTWAIT);
    outcome.m_Request.resize(asked > 0 ? size_t(asked) : 0);

    size_t at = 0;
    for (size_t i = 0; at < stream.size(); ++i)
    {
        const size_t piece = std::min(stream.size() - at, pieces[std::min(i, pieces.size() - 1)]);
        // A client that has ended is not written to any more.
        if (client.GetState() < poFileDownloadClient::SHOW_FILE_ASKED)
            break;
        if (send(server, stream.data() + at, piece, MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(piece))
            break;
        at += piece;
        client.OnSocketReady();
        poFuzzCheck(client.GetBytesRead() <= at, "file download: more read than was sent");
    }
    close(server);
    client.OnSocketReady();
    if (client.GetState() != poFileDownloadClient::IDLE)
        client.Tick(poFileDownloadClient::kCountdown);
    outcome.m_State = client.GetState();
    for (const luScriptedPrompt::Question& question : prompt.GetQuestions())
    {
        if (question.m_Kind == "message" && question.m_Style == wxOK)
            outcome.m_Messages.push_back(question.m_Message);
    }
    return outcome;
}
} // namespace

// The file server's wire format (header, announcement, request) and the
// download client's packet reading: the first byte chooses a show file
// (even) or a fixture library (odd), the second how the stream is split
// into reads (0: at once), the rest is what the server sends. A download
// ends idle with one message or none; it finishes only when the stream held
// every packet, and then the folder holds exactly the files the stream
// names, each with exactly its announced bytes.
int poFuzzFileTransfer(const uint8_t* data, size_t size)
{
    CheckFormat(data, size);
    const bool library = poFuzzTakeByte(&data, &size) & 1;
    const uint8_t split = poFuzzTakeByte(&data, &size);
    const Bytes stream(data, data + size);
    std::vector<size_t> pieces;
    if (split == 0)
        pieces.push_back(stream.size() + 1);
    else
    {
        // Sizes from 1 to the split value, varied.
        unsigned x = split;
        for (int i = 0; i < 64; ++i)
        {
            x = x * 1103515245u + 12345u;
            pieces.push_back(1 + (x >> 16) % split);
        }
    }

    // Never deleted before exit: an emptied folder stays for the next input.
    static const DownloadFolder folder;
    poFuzzCheck(!folder.GetPath().empty(), "file download: no folder");

    std::vector<uint32_t> addresses, masks;
    poNetworkItem::GetHostNetworks(&addresses, &masks);
    poNetworkItem::SetHostNetworks({kOwnAddress}, {0xFF000000});
    poFixtureLibrary* const fixtureLibrary = g_FixtureLibrary;
    const wxString libraryLocation = g_FixtureLibraryLocation;
    g_FixtureLibrary = nullptr;
    g_FixtureLibraryLocation = "/before/fixture.txt";

    const Outcome outcome = Download(folder, library, stream, pieces);

    const std::string destination = library ? folder.GetPath() + "/Fixture Library" : folder.GetPath();
    const std::vector<std::string> names = NamesIn(destination);
    const std::vector<std::string> around = NamesIn(folder.GetPath());
    const wxString setPath = g_FixtureLibraryLocation;

    poNetworkItem::SetHostNetworks(addresses, masks);
    g_FixtureLibrary = fixtureLibrary;
    g_FixtureLibraryLocation = libraryLocation;

    const Bytes request = library ? Bytes{'L', 'i', 'b', 'r', 'a', 'r', 'y', 0, 0, 0}
                                  : Bytes{'P', 'a', 't', 'c', 'h', 'l', 'i', 's', 't', 0};
    poFuzzCheck(outcome.m_Request == request, "file download: not the request of its kind");
    poFuzzCheck(outcome.m_State == poFileDownloadClient::IDLE, "file download: not ended");
    poFuzzCheck(outcome.m_Messages.size() <= 1, "file download: more than one message");
    poFuzzCheck(outcome.m_Opened.size() + size_t(outcome.m_Stored) <= 1, "file download: taken twice");
    // Nothing beside the chosen folder: a library only in its own folder.
    if (library)
        poFuzzCheck(around == std::vector<std::string>{"Fixture Library"}, "file download: a file beside the library");

    const bool finished = outcome.m_Messages.empty() && (library ? outcome.m_Stored == 1 : outcome.m_Opened.size() == 1);
    poFuzzCheck(finished || (outcome.m_Opened.empty() && outcome.m_Stored == 0 && setPath == "/before/fixture.txt"),
                "file download: a download that did not finish was taken");
    const Expected expected = Expect(stream, library);
    poFuzzCheck(!finished || expected.m_Complete, "file download: finished on a short or wrong stream");
    if (!expected.m_Unsure)
    {
        if (expected.m_Complete)
            poFuzzCheck(finished, "file download: a whole download failed");
        // Every file written is one the stream named, with exactly its bytes.
        for (const std::string& name : names)
        {
            const auto file = expected.m_Files.find(name);
            poFuzzCheck(file != expected.m_Files.end(), "file download: a file the stream did not name");
            poFuzzCheck(ReadFile(destination + "/" + name) == file->second,
                        "file download: a file not as announced");
        }
        if (finished)
            poFuzzCheck(names.size() == expected.m_Files.size(), "file download: a file missing");
    }
    // A download that does not finish says why.
    poFuzzCheck(finished || outcome.m_Messages.size() == 1, "file download: ended without a word");
    folder.Empty();
    return 0;
}
