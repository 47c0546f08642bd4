/*
 * Checks how Ads' start looks up the player's country over real HTTP against a local server. A
 * lookup writes the setting asset, calls Init and runs frames until the network is asked to
 * initialise, which has to happen whether or not the lookup succeeds. A usable answer leaves a
 * lower-case code in Ads::UserCountryCode; a failed one leaves it empty.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ads/ads_test_support.h"
#include "platform/log/log.h"
#include "support/local_http_server.h"

namespace {

class CountryLookupTest : public AdsTest {
  protected:
    // Runs Ads' start against the address until the network is asked to initialise.
    bool LookUp(const std::string& url) {
        // Must be written before Init, which reads it. The address goes into the JSON unescaped,
        // so it may not contain quotes or backslashes. The 0.4 s timeout keeps the silent server
        // far inside the five-second limit below.
        WriteAsset("Resources/Adsseting.json", R"({"geoUrl": ")" + url + R"(", "geoTimeout": 0.4})");
        Ads::Instance()->Init();
        // The request takes real time, so the deadline uses the steady clock and not the fixture's
        // hand-set ones.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!net->initializeCalled && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // False means that the five seconds ran out first.
        return net->initializeCalled;
    }
};

}  // namespace

TEST_F(CountryLookupTest, AnswersGiveTheCodeAndEveryFailureAnEmptyOne) {
    using S = LocalHttpServer;
    struct Case {
        const char* name;
        std::vector<std::string> replies;  // one per request, the last repeated; "": never answers
        const char* code;
        const char* logged;  // a line starting so, or nullptr
        int requests = 1;
    };
    // The target is a relative path, so the redirected request comes back to the same server and
    // takes the next reply in the list.
    const std::string moved = S::Reply(302, "text/plain", "", "Location: /json\r\n");
    // "moved for ever" makes four requests: the first and three redirects. "huge" puts 2 MiB of
    // spaces before a valid object, so it is the size and not the content that fails it. "huge
    // header" does the same with a header line of 1 MiB.
    const Case cases[] = {
        {"json",
         {S::Reply(200, "application/json", R"({"status":"success","countryCode":"DE"})")},
         "de",
         "ovarin: countryCode: DE"},
        {"no key", {S::Reply(200, "application/json", R"({"status":"fail"})")}, "", nullptr},
        {"not an object", {S::Reply(200, "application/json", R"(["DE"])")}, "", nullptr},
        {"garbage", {S::Reply(200, "application/json", "\x01\x02garbage{{")}, "", nullptr},
        {"html", {S::Reply(200, "text/html", "<html><body>Service unavailable</body></html>")}, "", nullptr},
        {"server error", {S::Reply(500, "text/html", "<html>oops</html>")}, "", "HTTP Error: "},
        {"huge",
         {S::Reply(200, "application/json", std::string(2 << 20, ' ') + R"({"countryCode":"DE"})")},
         "",
         "Error: "},
        {"silent", {""}, "", "Error: "},
        {"moved",
         {moved, S::Reply(200, "application/json", R"({"countryCode":"FR"})")},
         "fr",
         "ovarin: countryCode: FR",
         2},
        {"moved for ever", {moved}, "", "HTTP Error: HTTP/1.1 302 after 3 redirects", 4},
        {"huge header",
         {S::Reply(200, "application/json", "{}", "X: " + std::string(1 << 20, 'y') + "\r\n")},
         "",
         "Error: an answer header line longer than"},
    };
    for (const Case& c : cases) {
        // A fresh Ads for each case, since one that has started would not look up again.
        TearDown();
        SetUp();
        // One server per case, so the request count starts from zero.
        LocalHttpServer server(c.replies);
        engine::LogCapture log;
        ASSERT_TRUE(LookUp(server.Url())) << c.name << ": the start never went on";
        EXPECT_EQ(Ads::UserCountryCode, c.code) << c.name;
        EXPECT_EQ(server.Requests(), c.requests) << c.name;
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        }
        // the asset is used whatever the country (the test list holds only the empty code)
        net->FinishInitialize();
        EXPECT_TRUE(Ads::Instance()->Initialized()) << c.name;
    }
}

TEST_F(CountryLookupTest, ARefusedConnectionIsAnErrorAndTheStartGoesOn) {
    engine::LogCapture log;
    // Nothing listens on this port, so the connection itself fails before any HTTP is exchanged.
    ASSERT_TRUE(LookUp("http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort())));
    EXPECT_EQ(Ads::UserCountryCode, "");
    EXPECT_TRUE(log.Contains("Error: "));
}

TEST_F(CountryLookupTest, NoAddressMeansNoLookup) {
    ASSERT_TRUE(LookUp(""));
    EXPECT_EQ(Ads::UserCountryCode, "");
}
