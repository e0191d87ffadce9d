/*
 * Runs chromedriver as a child process and talks to it in JSON over HTTP on the loopback address.
 * The constructor starts the driver, reads its port from its standard output, polls its status and
 * then opens a session, whose id the page calls check for through IsReady. Those calls build a
 * JSON body with Quote, send it through Request and read the "value" member that JsonReader parsed
 * from the answer. A failed request leaves its reason in m_Error. The destructor ends the session
 * first, then the driver, and removes the profile folder last.
 */
#include "tests/support/luWebDriver.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

// Just enough JSON for the WebDriver answers.
struct luJsonValue
{
    enum Kind
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    };
    // Says which of the fields below is filled. Null is the start value, so a value never filled
    // reads the same as a JSON null.
    Kind m_Kind = Null;
    bool m_Bool = false;
    double m_Number = 0;
    std::string m_String;
    std::vector<luJsonValue> m_Items;
    // Pairs in the order of the text; of two members with the same name Get finds the first.
    std::vector<std::pair<std::string, luJsonValue>> m_Members;

    // Null when there is no such member, and for a value that is no object, as its member list is
    // empty. The pointer leads into this value and must not outlive it.
    const luJsonValue* Get(const std::string& name) const
    {
        for (const auto& member : m_Members)
        {
            if (member.first == name)
                return &member.second;
        }
        return nullptr;
    }
    // A missing member, one of another kind and an empty string all give "", so callers need just
    // one test.
    std::string GetString(const std::string& name) const
    {
        const luJsonValue* value = Get(name);
        return value && value->m_Kind == String ? value->m_String : std::string();
    }
};

namespace
{
const char kElementKey[] = "element-6066-11e4-a52e-4f735466cecf";
const char kDriver[] = "/usr/bin/chromedriver";
const char kBrowser[] = "/usr/bin/chromium";

// Recursive descent over one text: each method reads on from m_Pos, which never goes back. After a
// false the target may be half filled and is to be dropped.
class JsonReader
{
public:
    explicit JsonReader(const std::string& text) : m_Text(text) {}

    // Blanks may follow the value, but nothing else: "{} x" fails.
    bool Read(luJsonValue* value) { return Value(value, 0) && (Blanks(), m_Pos == m_Text.size()); }

private:
    void Blanks()
    {
        // strchr also finds the terminating zero of its list, so without the last test a zero byte
        // would count as a blank.
        while (m_Pos < m_Text.size() && std::strchr(" \t\r\n", m_Text[m_Pos]) && m_Text[m_Pos] != 0)
            ++m_Pos;
    }
    bool Take(char c)
    {
        Blanks();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == c)
        {
            ++m_Pos;
            return true;
        }
        return false;
    }
    // Skips no blanks itself. compare stops at the end of the text, so a rest shorter than the
    // word is just no match.
    bool Word(const char* word)
    {
        const size_t length = std::strlen(word);
        if (m_Text.compare(m_Pos, length, word) != 0)
            return false;
        m_Pos += length;
        return true;
    }
    // The lead byte holds the top bits, each following byte six more: 0x20AC has 2 above bit 12,
    // then 2, then 0x2C, and becomes E2 82 AC.
    static void AppendUtf8(std::string* out, unsigned code)
    {
        if (code < 0x80)
            out->push_back(static_cast<char>(code));
        else if (code < 0x800)
        {
            out->push_back(static_cast<char>(0xC0 | (code >> 6)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out->push_back(static_cast<char>(0xE0 | (code >> 12)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            out->push_back(static_cast<char>(0xF0 | (code >> 18)));
            out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    // Wants exactly four digits of either case: "00e9" gives 0xE9.
    bool Hex4(unsigned* code)
    {
        if (m_Pos + 4 > m_Text.size())
            return false;
        *code = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char c = m_Text[m_Pos++];
            *code <<= 4;
            if (c >= '0' && c <= '9')
                *code |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                *code |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                *code |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }
    // Appends the unescaped string to out. The closing quote is the one good end; running out of
    // text fails. Bytes outside escapes are copied as they are, so UTF-8 stays UTF-8.
    bool Text(std::string* out)
    {
        if (!Take('"'))
            return false;
        while (m_Pos < m_Text.size())
        {
            const char c = m_Text[m_Pos++];
            if (c == '"')
                return true;
            if (c != '\\')
            {
                out->push_back(c);
                continue;
            }
            if (m_Pos >= m_Text.size())
                return false;
            const char e = m_Text[m_Pos++];
            switch (e)
            {
            case 'n':
                out->push_back('\n');
                break;
            case 't':
                out->push_back('\t');
                break;
            case 'r':
                out->push_back('\r');
                break;
            case 'b':
                out->push_back('\b');
                break;
            case 'f':
                out->push_back('\f');
                break;
            case 'u':
            {
                unsigned code = 0;
                if (!Hex4(&code))
                    return false;
                // Characters above 0xFFFF come as two escapes. D83D DE00 gives 0x10000 + (0x3D <<
                // 10) + 0x200 = 0x1F600. Word moves on only if a second escape follows.
                if (code >= 0xD800 && code < 0xDC00 && Word("\\u"))
                {
                    unsigned low = 0;
                    if (!Hex4(&low))
                        return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, code);
                break;
            }
            // The quote, the backslash and the slash stand for themselves.
            default:
                out->push_back(e);
                break;
            }
        }
        return false;
    }
    // Expects a freshly made value, since it appends to its string and lists. depth counts the
    // arrays and objects around this value; the limit bounds the recursion.
    bool Value(luJsonValue* value, int depth)
    {
        if (depth > 64)
            return false;
        Blanks();
        if (m_Pos >= m_Text.size())
            return false;
        const char c = m_Text[m_Pos];
        if (c == '"')
        {
            value->m_Kind = luJsonValue::String;
            return Text(&value->m_String);
        }
        if (c == '{')
        {
            ++m_Pos;
            value->m_Kind = luJsonValue::Object;
            // The empty object is settled before the loop, which wants a member each time round;
            // so "{}" is read, but a comma right before the closing brace fails.
            if (Take('}'))
                return true;
            do
            {
                std::pair<std::string, luJsonValue> member;
                if (!Text(&member.first) || !Take(':') || !Value(&member.second, depth + 1))
                    return false;
                value->m_Members.push_back(std::move(member));
            } while (Take(','));
            return Take('}');
        }
        if (c == '[')
        {
            ++m_Pos;
            value->m_Kind = luJsonValue::Array;
            if (Take(']'))
                return true;
            do
            {
                // Made in place and filled there. The recursion adds to the new item's own lists
                // and not to this one, so the pointer stays valid.
                value->m_Items.emplace_back();
                if (!Value(&value->m_Items.back(), depth + 1))
                    return false;
            } while (Take(','));
            return Take(']');
        }
        if (Word("true") || Word("false"))
        {
            value->m_Kind = luJsonValue::Bool;
            // m_Pos now stands behind the word. Both words end in 'e'; the letter before it is 'u'
            // in "true" and 's' in "false".
            value->m_Bool = m_Text[m_Pos - 1] == 'e' && m_Text[m_Pos - 2] == 'u';
            return true;
        }
        // m_Kind is Null already.
        if (Word("null"))
            return true;
        const size_t start = m_Pos;
        // Cuts out the run of characters a number can have and leaves the rest to strtod: "-1.5e2"
        // gives -150. Any other character leaves the run empty, which is how an unknown word
        // fails.
        while (m_Pos < m_Text.size() && std::strchr("+-.eE0123456789", m_Text[m_Pos]) && m_Text[m_Pos] != 0)
            ++m_Pos;
        if (m_Pos == start)
            return false;
        value->m_Kind = luJsonValue::Number;
        value->m_Number = std::strtod(m_Text.substr(start, m_Pos - start).c_str(), nullptr);
        return true;
    }

    // A reference, not a copy: the text has to outlive the reader.
    const std::string& m_Text;
    size_t m_Pos = 0;
};

// Gives the text as a JSON string with its quotes, so it can be put straight into a body. The loop
// variable is unsigned because a signed byte of UTF-8 could be negative and would be taken for a
// control character.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        }
        else if (c < 0x20)
        {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", c);
            out += escape;
        }
        else
            out.push_back(static_cast<char>(c));
    }
    return out + "\"";
}

// libcurl calls this for each piece of the answer, so it appends. Returning another count than it
// was given would make libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The port chromedriver says it listens on ("... started successfully on
// port 45485."), 0 until it has said it.
int ReportedPort(const std::string& output)
{
    const std::string said = "on port ";
    const size_t at = output.rfind(said);
    // The dot proves that the number is complete, as a read can end amid its digits: "on port 454"
    // gives 0, "on port 45485." gives 45485.
    if (at == std::string::npos || output.find('.', at) == std::string::npos)
        return 0;
    return std::atoi(output.c_str() + at + said.size());
}

// Collects 6 bits per character and gives out a byte whenever 8 are there. For "TWFu", T (19) and
// W (22) make 1238 in 12 bits; 1238 >> 4 is 77, 'M', and 4 bits wait for the next character.
// Padding and line ends are skipped, other foreign characters fail.
bool Base64Decode(const std::string& text, std::string* bytes)
{
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text)
    {
        int v = -1;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else if (c == '=' || c == '\n' || c == '\r')
            continue;
        else
            return false;
        // Bits shifted out at the top belong to bytes already given out.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            bytes->push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return true;
}
} // namespace

// Each failure returns early with m_Session empty, so IsReady stays false. The object is still
// complete then, and its destructor cleans up whatever was started.
luWebDriver::luWebDriver(int width, int height) : m_Width(width), m_Height(height)
{
    if (!StartDriver())
        return;
    // mkdtemp writes the name it chose over the X's, so this must be a writable array. m_Profile
    // is set only once the folder exists, as the destructor deletes what it names.
    char pattern[] = "/tmp/lu-chromium-XXXXXX";
    if (!mkdtemp(pattern))
    {
        m_Error = "no profile folder";
        return;
    }
    m_Profile = pattern;
    const std::string size = std::to_string(m_Width) + "," + std::to_string(m_Height);
    // The logging preference asks for console messages of all levels, which TakeBrowserLog fetches
    // later.
    const std::string body =
        std::string("{\"capabilities\":{\"alwaysMatch\":{\"browserName\":\"chrome\",") +
        "\"goog:loggingPrefs\":{\"browser\":\"ALL\"}," +
        "\"goog:chromeOptions\":{\"binary\":" + Quote(kBrowser) +
        ",\"args\":[\"--headless=new\",\"--no-sandbox\",\"--disable-gpu\",\"--disable-dev-shm-usage\"," +
        "\"--no-first-run\",\"--no-default-browser-check\",\"--disable-extensions\",\"--hide-scrollbars\"," +
        "\"--window-size=" + size + "\",\"--user-data-dir=" + m_Profile + "\"]," +
        // The desktop window has a least width; a phone's screen is set as
        // the page sees it.
        "\"mobileEmulation\":{\"deviceMetrics\":{\"width\":" + std::to_string(m_Width) +
        ",\"height\":" + std::to_string(m_Height) + ",\"pixelRatio\":1.0,\"touch\":true}}}}}}";
    luJsonValue value;
    // The browser starts within this request, so it gets 120 s instead of the usual 60.
    if (!Request("POST", "/session", body, &value, 120))
        return;
    const std::string session = value.GetString("sessionId");
    if (session.empty())
    {
        m_Error = "chromedriver gave no session";
        return;
    }
    m_Session = session;
}

luWebDriver::~luWebDriver()
{
    if (!m_Session.empty())
    {
        luJsonValue value;
        // Needs the driver still running, so it comes before StopDriver. Its result is not looked
        // at: the driver is stopped either way.
        Request("DELETE", SessionPath(""), "", &value, 30);
    }
    StopDriver();
    if (!m_Profile.empty())
    {
        // With an error_code remove_all reports a file it cannot delete there and does not throw
        // out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_Profile, ignored);
    }
}

// Waits in two phases within one deadline: first for the port on the driver's output, then for its
// status to say ready. When the time is up the driver is left running, and the destructor's
// StopDriver ends it.
bool luWebDriver::StartDriver()
{
    if (access(kDriver, X_OK) != 0 || access(kBrowser, X_OK) != 0)
    {
        m_Error = "chromium or chromedriver is not installed";
        return false;
    }
    // The driver takes a free port itself and says which: a port found free
    // here could be taken by another test before the driver binds it.
    int output[2];
    // Close-on-exec keeps both ends out of the driver and of other programs started meanwhile. The
    // copy that dup2 makes for standard output does not inherit the flag, so the driver keeps that
    // one.
    if (pipe2(output, O_CLOEXEC) != 0)
    {
        m_Error = "no pipe for chromedriver's output";
        return false;
    }
    const pid_t child = fork();
    if (child == 0)
    {
        // The kernel kills the driver when its parent dies, so a crashed test leaves none behind.
        // The setting lasts through execl.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(output[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        // The sanitizers of the test program are not the driver's business.
        unsetenv("LD_PRELOAD");
        execl(kDriver, kDriver, "--port=0", "--allowed-ips=127.0.0.1", static_cast<char*>(nullptr));
        // Reached only when execl failed. _exit skips the exit handlers and stream buffers copied
        // from the test program; the parent notices the end through waitpid below.
        _exit(127);
    }
    // The write end belongs to the child. Left open here, it would keep the pipe from ever
    // reporting its end.
    close(output[1]);
    if (child < 0)
    {
        close(output[0]);
        m_Error = "cannot start chromedriver";
        return false;
    }
    m_DriverPid = child;
    // Kept open while the driver runs, so that its writes never fail.
    m_DriverOutput = output[0];
    std::string said;
    // Ready when its status says so; a loaded machine may take seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (m_Port == 0)
        {
            // Waits 50 ms at most, so that the deadline and the driver's end are checked in
            // between.
            pollfd readable = {m_DriverOutput, POLLIN, 0};
            if (poll(&readable, 1, 50) > 0)
            {
                char buffer[512];
                const ssize_t got = read(m_DriverOutput, buffer, sizeof(buffer));
                if (got > 0)
                    said.append(buffer, static_cast<size_t>(got));
                // Searches all the output so far, since the message may arrive in pieces.
                m_Port = ReportedPort(said);
            }
        }
        else
        {
            luJsonValue value;
            // A failure here just means another round, as the driver may not answer yet.
            if (Request("GET", "/status", "", &value, 5))
            {
                const luJsonValue* ready = value.Get("ready");
                if (ready && ready->m_Kind == luJsonValue::Bool && ready->m_Bool)
                    return true;
            }
            poll(nullptr, 0, 50);
        }
        if (waitpid(m_DriverPid, nullptr, WNOHANG) == m_DriverPid)
        {
            // The child is reaped and its number may be given to another process, so StopDriver
            // must not signal it any more.
            m_DriverPid = -1;
            m_Error = "chromedriver ended at start: " + said;
            return false;
        }
    }
    m_Error = "chromedriver did not become ready: " + said;
    return false;
}

void luWebDriver::StopDriver()
{
    // The driver ended by itself during the start: only the pipe is left to close.
    if (m_DriverOutput >= 0 && m_DriverPid <= 0)
    {
        close(m_DriverOutput);
        m_DriverOutput = -1;
    }
    if (m_DriverPid <= 0)
        return;
    kill(m_DriverPid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // 0 means still running. SIGTERM gets 10 s to work; SIGKILL cannot be caught, so the wait
    // after it may block.
    while (waitpid(m_DriverPid, nullptr, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            kill(m_DriverPid, SIGKILL);
            waitpid(m_DriverPid, nullptr, 0);
            break;
        }
        poll(nullptr, 0, 20);
    }
    // Back to the start values, so that a second call finds nothing to do.
    m_DriverPid = -1;
    if (m_DriverOutput >= 0)
        close(m_DriverOutput);
    m_DriverOutput = -1;
    m_Port = 0;
}

// Needs m_Port. The body is sent for POST only, and *value is written on success only.
bool luWebDriver::Request(const char* method, const std::string& path, const std::string& body,
                          luJsonValue* value, long timeoutSeconds)
{
    CURL* curl = curl_easy_init();
    if (!curl)
    {
        m_Error = "no curl handle";
        return false;
    }
    std::string answer;
    const std::string url = "http://127.0.0.1:" + std::to_string(m_Port) + path;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Keeps a proxy set in the environment from being used for the loopback address.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // Keeps libcurl from using signals for its timeouts in the test program.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    if (std::strcmp(method, "POST") == 0)
    {
        // libcurl keeps the pointer and does not copy the body, which has to live until
        // curl_easy_perform returns.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK)
    {
        m_Error = std::string(method) + " " + path + ": " + curl_easy_strerror(result);
        return false;
    }
    luJsonValue whole;
    if (!JsonReader(answer).Read(&whole))
    {
        m_Error = std::string(method) + " " + path + ": unreadable answer " + answer.substr(0, 200);
        return false;
    }
    // WebDriver errors carry a "value" too, with "error" and "message" in it, so the answer is
    // parsed before the status is judged. inner points into whole and is copied out before the
    // return.
    const luJsonValue* inner = whole.Get("value");
    if (status != 200)
    {
        m_Error = std::string(method) + " " + path + ": HTTP " + std::to_string(status);
        if (inner)
            m_Error += " " + inner->GetString("error") + ": " + inner->GetString("message").substr(0, 400);
        return false;
    }
    *value = inner ? *inner : luJsonValue();
    return true;
}

bool luWebDriver::Navigate(const std::string& url)
{
    luJsonValue value;
    // IsReady comes first here and in the calls below, because without a session the path would
    // lack its id.
    return IsReady() && Request("POST", SessionPath("/url"), "{\"url\":" + Quote(url) + "}", &value);
}

std::string luWebDriver::FindElement(const std::string& css)
{
    // Asks for all matches, since no match is then an empty list and not an error from the driver.
    const std::vector<std::string> all = FindElements(css);
    return all.empty() ? std::string() : all.front();
}

std::vector<std::string> luWebDriver::FindElements(const std::string& css)
{
    std::vector<std::string> found;
    luJsonValue value;
    if (!IsReady() || !Request("POST", SessionPath("/elements"),
                               "{\"using\":\"css selector\",\"value\":" + Quote(css) + "}", &value))
        return found;
    for (const luJsonValue& item : value.m_Items)
    {
        // An element comes as an object whose member of this name holds the id; items without it
        // are left out.
        const std::string id = item.GetString(kElementKey);
        if (!id.empty())
            found.push_back(id);
    }
    return found;
}

bool luWebDriver::Click(const std::string& element)
{
    luJsonValue value;
    return IsReady() && !element.empty() &&
           Request("POST", SessionPath("/element/" + element + "/click"), "{}", &value);
}

luWebDriver::ClickResult luWebDriver::ClickShown(const std::string& css)
{
    const std::string element = FindElement(css);
    // offsetParent is null for an element that display:none hides, itself or through a parent. A
    // failed script gives "", which counts as not yet. css stands between single quotes here, so
    // attribute values in it take double quotes.
    if (element.empty() ||
        ExecuteScript("var e = document.querySelector('" + css +
                      "'); return !!e && e.offsetParent !== null && !e.disabled;") != "true")
        return kNotYet;
    if (Click(element))
        return kClicked;
    // Relies on Request putting the driver's error name into m_Error: an element replaced since it
    // was found is worth another try, other failures are not.
    return m_Error.find("stale element") != std::string::npos ? kNotYet : kClickFailed;
}

bool luWebDriver::SendKeys(const std::string& element, const std::string& text)
{
    luJsonValue value;
    return IsReady() && !element.empty() &&
           Request("POST", SessionPath("/element/" + element + "/value"), "{\"text\":" + Quote(text) + "}",
                   &value);
}

bool luWebDriver::Clear(const std::string& element)
{
    luJsonValue value;
    return IsReady() && !element.empty() &&
           Request("POST", SessionPath("/element/" + element + "/clear"), "{}", &value);
}

// An element without text and a failed request both give "".
std::string luWebDriver::GetText(const std::string& element)
{
    luJsonValue value;
    if (!IsReady() || element.empty() ||
        !Request("GET", SessionPath("/element/" + element + "/text"), "", &value))
        return std::string();
    return value.m_String;
}

std::string luWebDriver::ExecuteScript(const std::string& script)
{
    luJsonValue value;
    if (!IsReady() || !Request("POST", SessionPath("/execute/sync"),
                               "{\"script\":" + Quote(script) + ",\"args\":[]}", &value))
        return std::string();
    switch (value.m_Kind)
    {
    case luJsonValue::String:
        return value.m_String;
    case luJsonValue::Bool:
        return value.m_Bool ? "true" : "false";
    case luJsonValue::Number:
    {
        // %g keeps six significant digits: 42 gives "42", 1234567 gives "1.23457e+06".
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value.m_Number);
        return text;
    }
    case luJsonValue::Null:
        return "null";
    // Arrays and objects; a script that wants to hand back their contents has to return a string.
    default:
        return "?";
    }
}

std::vector<luWebDriver::LogEntry> luWebDriver::TakeBrowserLog()
{
    std::vector<LogEntry> entries;
    luJsonValue value;
    if (!IsReady() || !Request("POST", SessionPath("/se/log"), "{\"type\":\"browser\"}", &value))
        return entries;
    for (const luJsonValue& item : value.m_Items)
        entries.push_back({item.GetString("level"), item.GetString("message")});
    return entries;
}

bool luWebDriver::SaveScreenshot(const std::string& path)
{
    luJsonValue value;
    if (!IsReady() || !Request("GET", SessionPath("/screenshot"), "", &value) ||
        value.m_Kind != luJsonValue::String)
        return false;
    std::string bytes;
    // Checked before the file is opened, so a bad answer leaves an older picture untouched.
    if (!Base64Decode(value.m_String, &bytes) || bytes.size() < 8)
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed first, because a write error may show only when the buffer goes out. A file that
    // could not be opened gives false here too.
    return static_cast<bool>(file.flush());
}

bool luWebDriver::WaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds,
                            const std::function<void()>& step)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;)
    {
        if (condition())
            return true;
        // Asked once more after the deadline, so that what the last step brought about still
        // counts. Even a timeout of 0 asks the condition.
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        if (step)
            step();
        else
            poll(nullptr, 0, 25);
    }
}
