// The web remote asks for pages over real HTTP (127.0.0.1) from a worker
// thread while the GUI thread keeps changing the show: every page is built
// on the GUI thread, so the show is never read from two threads at once.
// Built into the ThreadSanitizer run as well.
#include "common/WebServer/poWebServerController.h"
#include "tests/common/PoltraObjects/Fixture/poFixtureTestSupport.h"

#include "Library/PropertyGridBaseClasses/luStringProperty.h"
#include "tests/support/luTestApp.h"

#include <gtest/gtest.h>

#include <curl/curl.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace
{
constexpr int kFixtures = 60;
constexpr int kRequests = 40;

size_t Collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

struct Reply
{
    long m_Status = 0;
    std::string m_Body;
};

// One request on a connection of its own; status 0 when it failed.
Reply Fetch(uint16_t port, const std::string& target)
{
    Reply reply;
    CURL* curl = curl_easy_init();
    if (!curl)
        return reply;
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + target;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A safety net: a server that never answers fails the test instead of
    // hanging it.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.m_Body);
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.m_Status);
    curl_easy_cleanup(curl);
    return reply;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

typedef poFixtureFixture WebServerControllerThreads;
} // namespace

TEST_F(WebServerControllerThreads, RequestsWhileTheGuiThreadChangesFixtures)
{
    std::vector<poFixture*> fixtures;
    for (int i = 0; i < kFixtures; ++i)
        fixtures.push_back(AddFixture("Spot", "Basic", static_cast<unsigned>(i + 1)));
    poWebServerController controller(nullptr, 6006, luWebServer::kAnyPort);
    ASSERT_TRUE(controller.IsListening());
    const uint16_t port = controller.GetWebServer().GetPort();

    std::future<std::vector<Reply>> replies = std::async(std::launch::async, [port] {
        std::vector<Reply> got;
        for (int i = 0; i < kRequests; ++i)
            got.push_back(Fetch(port, "/filteredlist.xml?filter=GenericDescription==Fixture"));
        return got;
    });
    // Between the events it dispatches, the GUI thread renames a fixture
    // and changes a note, as a technician typing in the grid would.
    int change = 0;
    const bool done = luRunEventLoopUntil(
        [&] {
            poFixture* fixture = fixtures[static_cast<size_t>(change % kFixtures)];
            fixture->SetName(wxString::Format("Renamed %d", change));
            luStringProperty* note = dynamic_cast<luStringProperty*>(fixture->FindProperty("GenericNote"));
            if (note)
                note->SetValue(wxString::Format("note %d", change));
            ++change;
            return replies.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        },
        60000);
    ASSERT_TRUE(done);
    for (const Reply& reply : replies.get())
    {
        EXPECT_EQ(200, reply.m_Status);
        EXPECT_EQ(static_cast<size_t>(kFixtures), Count(reply.m_Body, "<object ")) << reply.m_Body;
    }
    controller.Stop();
    EXPECT_FALSE(controller.IsListening());
}
