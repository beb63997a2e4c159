#pragma once
/// The one clock of the click display and the meters: the performance counter
/// in seconds, monotonic. Its reading has no fixed origin; only differences
/// count. Message thread.

/// Seconds on the performance counter; 0 when the counter has no positive
/// frequency (every time then reads 0: a valid level never expires, a held
/// peak never falls).
double highResSeconds();

/// A clock in seconds that replaces the performance counter, so that a test
/// can set the time the display and the meters see.
using HighResClock = double (*)();
/// Installs `clock` for every later reading; null restores the counter.
void setHighResClock(HighResClock clock);
