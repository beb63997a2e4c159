#pragma once
/// The date and time texts of log lines.

#include "support/Os.h"

/// "MM-DD-YYYY " (with the trailing blank).
const char* DateText(const LocalTime& t);
/// "hh:mm:ss.mmm " (with the trailing blank).
const char* TimeText(const LocalTime& t);
// Each returns a buffer of the calling thread, overwritten by that thread's
// next call, so lines from two threads never see each other's texts.
