/*
 * Runs the HTTP client against an in-process server on a loopback port, one route per outcome: an
 * echoed POST, an error status, a timeout, an oversized body and a redirect to a file URL.
 */
#include "services/device/http.h"
#include "support/services_fixture.h"

#include <httplib.h>

using namespace Services;

using HttpClientTest = ServicesFixture;

TEST_F(HttpClientTest, TalksToARealServerWithinItsLimits) {
    setenv("no_proxy", "127.0.0.1", 1);
    httplib::Server server;
    server.Post("/echo", [](const auto& request, auto& response) {
        response.set_content(request.get_header_value("X-Who") + request.body, "text/plain");
    });
    server.Get("/down", [](const auto&, auto& response) { response.status = 503; });
    server.Get("/slow", [](const auto&, auto&) { std::this_thread::sleep_for(std::chrono::milliseconds(600)); });
    server.Get("/huge",
               [](const auto&, auto& response) { response.set_content(std::string(5000, 'x'), "text/plain"); });
    server.Get("/escape", [](const auto&, auto& response) { response.set_redirect("file:///etc/passwd"); });
    // Binding before the thread starts makes the port known here, for the requests below.
    const std::string site = "http://127.0.0.1:" + std::to_string(server.bind_to_any_port("127.0.0.1"));
    std::thread serving([&] { server.listen_after_bind(); });

    const HttpResponse echo = Await(Http().Send({site + "/echo", "POST", {{"X-Who", "me:"}}, "hello"}));
    EXPECT_TRUE(echo.IsSuccess());
    EXPECT_EQ(echo.body, "me:hello");
    EXPECT_EQ(FindHeader(echo.headers, "content-type"), "text/plain");
    // An error status still arrives as a response; Await does not throw for it.
    EXPECT_EQ(Await(Http().Send({site + "/down"})).status, 503);
    EXPECT_EQ(FailureOf(Http().Send({.url = site + "/slow", .timeoutSeconds = 0.1f})), ErrorKind::Cancellation);
    // The body is 5000 bytes, one past this cap.
    EXPECT_EQ(FailureOf(Http().Send({.url = site + "/huge", .maxResponseBytes = 4999})), ErrorKind::HttpRequest);
    EXPECT_EQ(FailureOf(Http().Send({site + "/escape"})), ErrorKind::HttpRequest);

    // Stopping makes listen_after_bind return; without it the join would wait forever.
    server.stop();
    serving.join();
}
