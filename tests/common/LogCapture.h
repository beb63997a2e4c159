#pragma once
/// Collects the log lines written while a scope is alive, on one thread: each
/// line with the tag in front and no other decoration, unless others are
/// asked for. The level and decorations go back to their defaults afterwards.

#include "support/OvLog.h"

#include <string>
#include <string_view>
#include <vector>

namespace testlog {

class LogCapture {
public:
    explicit LogCapture(int level = kOvLogDetail, int decor = kOvLogDecorTag) {
        OvLogSetWriter(&LogCapture::Capture, this);
        OvLogSetDecor(decor);
        OvLogSetLevel(level);
    }
    ~LogCapture() {
        OvLogSetWriter(nullptr, nullptr);
        OvLogSetDecor(kOvLogDefaultDecor);
        OvLogSetLevel(kOvLogInfo);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// The lines that start with `prefix` (a tag and a blank, say), in order.
    std::vector<std::string> Starting(std::string_view prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : lines) {
            if (line.starts_with(prefix)) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::vector<std::string> lines;

private:
    static void Capture(void* arg, int, const char* line) {
        static_cast<LogCapture*>(arg)->lines.emplace_back(line);
    }
};

} // namespace testlog
