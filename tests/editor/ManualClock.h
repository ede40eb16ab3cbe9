// A clock the test moves by hand, for what the toolkit times: double clicks
// and the rest before a readout shows.
#pragma once

#include "gui/CTimeSource.h"

namespace ostrel::test {

class ManualClock : public CTimeSource {
public:
    uint32_t milliseconds() const override { return now; }
    void advance(uint32_t ms) { now += ms; }

    // Near the wrap of the count, so that every test crosses it.
    uint32_t now = 0xffffff00u;
};

}  // namespace ostrel::test
