/*
 * Runs one blocking libcurl GET on a worker thread and hands the outcome to the main thread. The
 * constructor starts the worker, which calls Fetch and then posts a closure that invokes the
 * callback. Inside Fetch, libcurl's callbacks share one Transfer to enforce the size caps and poll
 * for cancellation; its flags and the curl code then decide the result kind. Request, worker and
 * closure co-own Shared, so the closure can still read the cancelled flag after the request is
 * gone.
 */
#include "platform/http/http_get.h"

#include <curl/curl.h>

#include <fmt/format.h>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/engine/runtime.h"

namespace engine {

struct HttpGet::Shared {
    std::mutex mutex;
    std::atomic<bool> cancelled{false};
    // Written by the posted closure and read by Finished() without the lock, so both belong on the
    // main thread.
    bool finished = false;
    Done done;
    std::thread thread;
};

namespace {

struct Transfer {
    std::string body;
    size_t cap = 0;
    bool tooLarge = false;
    size_t headerBytes = 0, headerCap = 0;
    bool headerTooLarge = false;
    const std::function<bool()>* cancelled = nullptr;
};

// The count runs on across redirects because nothing resets it. A total equal to the cap passes;
// with a cap of 16384, 16000 bytes plus a 500-byte line stops.
size_t OnHeader(char*, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    t->headerBytes += n;
    if (t->headerBytes > t->headerCap) {
        t->headerTooLarge = true;
        return 0;  // stops the transfer
    }
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Tested before appending, so the stored body never exceeds the cap.
    if (t->body.size() + n > t->cap) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    t->body.append(data, n);
    return n;
}

// A non-zero return makes libcurl abort. An empty function, Fetch's default, is skipped because
// calling it would throw.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (t->cancelled && *t->cancelled && (*t->cancelled)()) ? 1 : 0;
}

// libcurl takes 0 as its default connect timeout or as no total limit, so zero and negative
// settings become 1 ms; 2.5 s gives 2500.
long Millis(double seconds) {
    return seconds <= 0.0 ? 1L : static_cast<long>(seconds * 1000.0);
}

}  // namespace

HttpResult HttpGet::Fetch(const std::string& url, const HttpOptions& options,
                          const std::function<bool()>& cancelled) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpResult r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "cannot start a request";
        return r;
    }
    Transfer t;
    t.cap = options.maxBodyBytes;
    t.headerCap = options.maxHeaderBytes;
    t.cancelled = &cancelled;
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: we are on a thread
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Millis(options.connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Millis(options.totalTimeout));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    // With following off, a 302 is the final answer and ends below as a ProtocolError.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // libcurl calls the progress function only when this is 0; without it a cancel would go
    // unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);

    std::string why = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
    // The cap flags come first: a callback that stops the transfer surfaces as a curl write error,
    // which would otherwise be reported as a ConnectionError.
    if (t.tooLarge) {
        r.kind = HttpResult::Kind::DataProcessingError;
        r.error = fmt::format("answer larger than {} bytes", options.maxBodyBytes);
    } else if (t.headerTooLarge) {
        r.kind = HttpResult::Kind::DataProcessingError;
        r.error = fmt::format("answer headers larger than {} bytes", options.maxHeaderBytes);
    } else if (code == CURLE_OUT_OF_MEMORY) {
        // libcurl refuses a header line past its own limit, before our cap sees it, as "out of memory"
        r.kind = HttpResult::Kind::DataProcessingError;
        r.error = fmt::format("an answer header line longer than {} bytes", CURL_MAX_HTTP_HEADER);
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        r.kind = HttpResult::Kind::ProtocolError;
        r.error = fmt::format("HTTP/1.1 {} after {} redirects", r.status, options.maxRedirects);
    } else if (code != CURLE_OK) {
        r.kind = HttpResult::Kind::ConnectionError;
        r.error = why;
    } else if (r.status < 200 || r.status >= 300) {
        // A redirect without an address to follow, too, is no answer.
        r.kind = HttpResult::Kind::ProtocolError;
        r.error = fmt::format("HTTP/1.1 {}", r.status);
    } else {
        r.kind = HttpResult::Kind::Success;
        r.body = std::move(t.body);
    }
    return r;
}

HttpGet::HttpGet(std::string url, HttpOptions options, Done done) : shared_(std::make_shared<Shared>()) {
    shared_->done = std::move(done);
    auto shared = shared_;
    shared_->thread = std::thread([shared, url = std::move(url), options] {
        HttpResult result = Fetch(url, options, [&] { return shared->cancelled.load(); });
        // The destructor sets the flag under the same mutex, so a cancel cannot slip in between
        // this check and the post.
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->cancelled || !Runtime::Exists()) return;
        Runtime::Get().PostToMainThread([shared, result = std::move(result)] {
            // Checked again because the request may have been destroyed while the closure was
            // queued.
            if (shared->cancelled) return;
            shared->finished = true;
            // Moved to a local first, so the callback's captures are released once it returns.
            if (auto done = std::move(shared->done)) done(result);
        });
    });
}

HttpGet::~HttpGet() {
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->cancelled = true;
    }
    // Blocks until the worker ends; a running transfer stops at libcurl's next progress call.
    shared_->thread.join();
}

bool HttpGet::Finished() const {
    return shared_->finished;
}

}  // namespace engine
