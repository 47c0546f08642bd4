/*
 * Sends each log line first to the innermost live LogCapture, if there is one, then to stderr when
 * its level reaches the minimum. Write holds one mutex across both steps, and the capture's
 * constructor and destructor take the same mutex to swap the capture pointer. Captures stack
 * through previous_, so they must be destroyed in the reverse order of their creation.
 */
#include "platform/log/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
LogLevel g_min = LogLevel::Info;
LogCapture* g_capture = nullptr;
std::mutex g_mutex;
// Tests capture everything; the console is quiet in tests unless asked for.
bool g_console = true;
}  // namespace

void LogDeliver(LogLevel level, std::string_view text) {
    if (g_capture) g_capture->lines_.push_back({level, std::string(text)});
}

namespace Log {
void SetMinLevel(LogLevel level) {
    g_min = level;
}
LogLevel MinLevel() {
    return g_min;
}

void Write(LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Runs before the level test, so with the minimum at Error a capture still receives Info
    // lines.
    LogDeliver(level, text);
    if (static_cast<int>(level) < static_cast<int>(g_min) || !g_console) return;
    static const char* const kTags[] = {"info", "warning", "error"};
    // A string_view need not end in a null, so the precision bounds the read. The level's value
    // indexes kTags: Warning (1) prints "[warning]".
    std::fprintf(stderr, "[%s] %.*s\n", kTags[static_cast<int>(level)], static_cast<int>(text.size()),
                 text.data());
}

bool ParseLevel(std::string_view name, LogLevel& out) {
    if (name == "information" || name == "info")
        out = LogLevel::Info;
    else if (name == "warning")
        out = LogLevel::Warning;
    else if (name == "error")
        out = LogLevel::Error;
    else
        return false;
    return true;
}
}  // namespace Log

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    previous_ = g_capture;
    g_capture = this;
}
LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_capture = previous_;
}
int LogCapture::Count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.level == level && l.text == text) ++n;
    return n;
}
bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
