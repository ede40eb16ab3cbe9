// A clock the test moves by hand, for what the toolkit times: double clicks
// and the rest before a readout shows.
#pragma once

#include "gui/CTimeSource.h"

namespace ostrel::test {

class ManualClock : public CManualTimeSource {
public:
    // Near the wrap of the count, so that every test crosses it.
    ManualClock() { now = 0xffffff00u; }
};

}  // namespace ostrel::test
