#pragma once

#include <functional>
#include <string>
#include <vector>

struct luJsonValue;

// A small WebDriver client for tests: starts chromedriver on a free
// loopback port and one headless Chromium session through it (a profile
// folder of its own, removed at the end), and drives the page over the
// W3C WebDriver protocol with libcurl. Every call blocks until chromedriver
// answered; failures leave their reason in GetError. Ends the session and
// chromedriver on destruction.
class luWebDriver
{
public:
    struct LogEntry
    {
        std::string m_Level;
        std::string m_Message;
    };

    // The window size in CSS pixels (a phone's by default).
    explicit luWebDriver(int width = 390, int height = 844);
    ~luWebDriver();
    luWebDriver(const luWebDriver&) = delete;
    luWebDriver& operator=(const luWebDriver&) = delete;

    // False when chromedriver or the browser did not start; GetError says why.
    bool IsReady() const { return !m_Session.empty(); }
    const std::string& GetError() const { return m_Error; }

    // Loads the page and waits for its load event.
    bool Navigate(const std::string& url);
    // The first element matching the CSS selector ("" when none), or all.
    std::string FindElement(const std::string& css);
    std::vector<std::string> FindElements(const std::string& css);
    bool Click(const std::string& element);
    // One try at clicking the first element matching the selector that is
    // shown and enabled: kClicked, kNotYet (none such, or the page replaced
    // it between finding and clicking, as a list rebuilt on refresh does) or
    // kClickFailed (GetError says why). Callers wait on it with their loop.
    enum ClickResult
    {
        kClicked,
        kNotYet,
        kClickFailed
    };
    ClickResult ClickShown(const std::string& css);
    bool SendKeys(const std::string& element, const std::string& text);
    bool Clear(const std::string& element);
    // The rendered text of the element.
    std::string GetText(const std::string& element);
    // Runs the script as a function body (arguments unused) and gives its
    // result: a string as it is, true/false, a number or "null" as text.
    std::string ExecuteScript(const std::string& script);
    // The browser's console messages since the last call.
    std::vector<LogEntry> TakeBrowserLog();
    // Saves a PNG of the page's viewport.
    bool SaveScreenshot(const std::string& path);

    // Asks the condition again and again (it may drive the browser; the
    // step runs in between, e.g. the test's event loop) until it holds or
    // the time is up; the condition's last answer.
    static bool WaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds,
                          const std::function<void()>& step = std::function<void()>());

private:
    // One request to chromedriver; its parsed "value" member. False (and
    // the reason in m_Error) when it failed or answered an error.
    bool Request(const char* method, const std::string& path, const std::string& body, luJsonValue* value,
                 long timeoutSeconds = 60);
    std::string SessionPath(const std::string& rest) const { return "/session/" + m_Session + rest; }
    bool StartDriver();
    void StopDriver();

    int m_Port = 0;
    int m_DriverPid = -1;
    // The read end of the driver's standard output.
    int m_DriverOutput = -1;
    std::string m_Profile;
    std::string m_Session;
    std::string m_Error;
    int m_Width;
    int m_Height;
};
