/*
 * Runs the HTTP client against a local server that plays back canned replies, so every outcome in
 * the table can be produced on this machine. The blocking Fetch is checked against a table of
 * replies and the result they must give. The fixture tests create an HttpGet object and run engine
 * frames, since its callback is delivered inside a frame; one waits for the result, the other
 * destroys the request while the server stays silent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine_test_support.h"
#include "platform/http/http_get.h"
#include "support/local_http_server.h"

using engine::HttpGet;
using engine::HttpResult;
using Kind = engine::HttpResult::Kind;

TEST(HttpGetFetch, KindsOfOutcome) {
    engine::HttpOptions quick;
    // Short limits keep the silent case quick: that server sends nothing, so the fetch can end
    // only by its timeout.
    quick.connectTimeout = 0.3;
    quick.totalTimeout = 0.3;
    quick.maxBodyBytes = 1024;
    using S = LocalHttpServer;
    struct Case {
        const char* name;
        std::vector<std::string> replies;  // one per request, the last repeated
        Kind kind;
        long status;
        int requests = 1;
        const char* error = "";  // a fragment of it
    };
    // The last reply is repeated, so this one alone makes an endless chain: the first request plus
    // three followed redirects gives 4 requests, and the fourth 302 becomes the result.
    const std::string moved = S::Reply(302, "text/plain", "", "Location: /elsewhere\r\n");
    const Case cases[] = {
        {"ok", {S::Reply(200, "text/plain", "hello")}, Kind::Success, 200},
        {"404", {S::Reply(404, "text/plain", "no")}, Kind::ProtocolError, 404},
        {"500", {S::Reply(500, "text/plain", "no")}, Kind::ProtocolError, 500},
        {"too large", {S::Reply(200, "text/plain", std::string(4096, 'x'))}, Kind::DataProcessingError, 200},
        {"silent", {""}, Kind::ConnectionError, 0},
        {"not http", {"garbage\r\n\r\n"}, Kind::ConnectionError, 0},
        {"redirect followed", {moved, S::Reply(200, "text/plain", "hello")}, Kind::Success, 200, 2},
        {"redirects without end", {moved}, Kind::ProtocolError, 302, 4, "after 3 redirects"},
        {"redirect to nowhere",
         {S::Reply(301, "text/plain", "")},
         Kind::ProtocolError,
         301,
         1,
         "HTTP/1.1 301"},
        {"no content", {S::Reply(204, "text/plain", "")}, Kind::Success, 204},
        {"many headers",
         {S::Reply(200, "text/plain", "hi", std::string(2000, 'X') + ": y\r\n")},
         Kind::DataProcessingError,
         200,
         1,
         "headers larger than 1024"},
        {"one huge header",
         {S::Reply(200, "text/plain", "hi", "X: " + std::string(1 << 20, 'y') + "\r\n")},
         Kind::DataProcessingError,
         200,
         1,
         "header line longer than"},
    };
    quick.maxHeaderBytes = 1024;
    for (const Case& c : cases) {
        LocalHttpServer server(c.replies);
        auto t0 = std::chrono::steady_clock::now();
        HttpResult r = HttpGet::Fetch(server.Url() + "/json", quick);
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_EQ(r.kind, c.kind) << c.name << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.name;
        // A body is expected only on success, and 204 is the one success without one.
        EXPECT_EQ(r.body.empty(), c.kind != Kind::Success || c.status == 204) << c.name;
        EXPECT_EQ(r.error.empty(), c.kind == Kind::Success) << c.name;
        // An empty fragment is found at position 0 of any string, so cases without one pass here.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
        EXPECT_EQ(server.Requests(), c.requests) << c.name;
        EXPECT_LT(took, 5.0) << c.name << ": the timeout did not hold";  // a hang, not a speed check
    }
    HttpResult refused =
        HttpGet::Fetch("http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()), quick);
    EXPECT_EQ(refused.kind, Kind::ConnectionError);
    HttpResult fileUrl = HttpGet::Fetch("file:///etc/passwd", quick);  // only the web
    EXPECT_NE(fileUrl.kind, Kind::Success);
}

class HttpGetTest : public EngineTest {};

TEST_F(HttpGetTest, TheResultArrivesOnTheMainThreadInAFrame) {
    LocalHttpServer server(LocalHttpServer::Reply(200, "application/json", "{}"));
    std::thread::id where;
    std::string body;
    // The callback writes to locals by reference, so they are declared before the request and
    // outlive it.
    HttpGet get(server.Url(), {}, [&](const HttpResult& r) {
        where = std::this_thread::get_id();
        body = r.body;
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Frames must run here, or the callback would have no frame to arrive in; the deadline turns a
    // lost result into a failure, not a hang.
    while (!get.Finished() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Frames(1);
    }
    ASSERT_TRUE(get.Finished());
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(body, "{}");
}

TEST_F(HttpGetTest, DestroyingARequestCancelsItAndItNeverCallsBack) {
    LocalHttpServer server("");  // never answers
    bool called = false;
    auto t0 = std::chrono::steady_clock::now();
    {
        engine::HttpOptions slow;
        // Far above the 10 s bound below, so a destructor that waited out the request would fail
        // the test.
        slow.totalTimeout = 30;
        HttpGet get(server.Url(), slow, [&](const HttpResult&) { called = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Gives a callback already queued for the main thread its chance to run, so a late one is
    // caught.
    Frames(3);
    EXPECT_FALSE(called);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 10.0);
}
