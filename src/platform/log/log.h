#pragma once
// The game's log: three levels, a console sink, and a capture sink for tests.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
// Lines below this level are dropped (console and capture alike).
void SetMinLevel(LogLevel level);
LogLevel MinLevel();

void Write(LogLevel level, std::string_view text);
inline void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
inline void Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
inline void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

template <class... A>
void Infof(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warningf(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Errorf(fmt::format_string<A...> f, A&&... a) {
    Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}

// Parses "information"/"info", "warning", "error"; false on anything else.
bool ParseLevel(std::string_view name, LogLevel& out);
}  // namespace Log

// Collects every line written while it lives (tests). Console output continues.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    int Count(LogLevel level, std::string_view text) const;  // exact text matches
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

  private:
    friend void LogDeliver(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    LogCapture* previous_ = nullptr;
};

}  // namespace engine
