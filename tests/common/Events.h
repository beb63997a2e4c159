#pragma once
/// Reading what the stages report, as the click display does.

#include "blocks/EventFifo.h"

#include <vector>

namespace sig {

/// Pops every event of one channel, in order.
inline std::vector<ClickEvent> PopEvents(EventFifo* events, int channel) {
    std::vector<ClickEvent> all;
    ClickEvent chunk[200];
    for (;;) {
        int count = 200;
        EventFifoPop(events, channel, chunk, &count);
        if (count == 0) {
            return all;
        }
        all.insert(all.end(), chunk, chunk + count);
    }
}

/// How many of the events are of one kind.
inline int CountKind(const std::vector<ClickEvent>& events, int kind) {
    int n = 0;
    for (const ClickEvent& e : events) {
        n += e.kind == kind ? 1 : 0;
    }
    return n;
}

} // namespace sig
