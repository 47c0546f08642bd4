#pragma once
// One HTTP GET on a thread of its own, under connect and total timeouts and header and body size
// caps, following a few redirects; only a 2xx answer is a success. The result is handed to the
// main thread (the runtime's main-thread queue) in a later frame.
// Destroying the request cancels it at once and its callback is never called: the owner must
// destroy it before the runtime goes (a component's member does).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpOptions {
    double connectTimeout = 3.0;  // seconds
    double totalTimeout = 5.0;    // seconds, the whole request
    size_t maxBodyBytes = 64 * 1024;
    size_t maxHeaderBytes = 16 * 1024;  // all header lines of an answer, redirects included
    long maxRedirects = 3;              // followed; a redirect left over is a protocol error
};

struct HttpResult {
    // As a mobile engine's web request reports it.
    enum class Kind { Success, ProtocolError, ConnectionError, DataProcessingError };
    Kind kind = Kind::ConnectionError;
    long status = 0;    // HTTP status, 0 without an answer
    std::string body;   // the answer (Success only)
    std::string error;  // why, for every other kind
};

class HttpGet {
  public:
    using Done = std::function<void(const HttpResult&)>;
    HttpGet(std::string url, HttpOptions options, Done done);
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // True once the callback has run.
    bool Finished() const;

    // The transfer itself, on the calling thread (the worker runs this; tests may too).
    static HttpResult Fetch(const std::string& url, const HttpOptions& options,
                            const std::function<bool()>& cancelled = {});

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace engine
