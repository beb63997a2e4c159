#include "support/DateTimeText.h"

#include <cstdio>

namespace {
constexpr size_t kTextSize = 32;
}

const char* DateText(const LocalTime& t) {
    thread_local char text[kTextSize];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d ", t.month, t.dayOfMonth, t.year);
    return text;
}

const char* TimeText(const LocalTime& t) {
    thread_local char text[kTextSize];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d ", t.hour, t.minute, t.second, t.millisecond);
    return text;
}
