// Where the toolkit reads the time for what it times itself: the pause
// before a double click stops counting as one, the rest before a readout
// shows. Tests hand the frame a clock they move by hand.
#pragma once

#include <cstdint>

class CTimeSource {
public:
    virtual ~CTimeSource() = default;
    // Milliseconds from any fixed start; only differences count, and they
    // survive the count wrapping around.
    virtual uint32_t milliseconds() const = 0;

    // The machine's steady clock.
    static const CTimeSource& system();
};

// A clock moved by hand: for tests, and for tools that draw the panel as it
// looks after a pause without waiting for it.
class CManualTimeSource : public CTimeSource {
public:
    uint32_t milliseconds() const override { return now; }
    void advance(uint32_t ms) { now += ms; }

    uint32_t now = 0;
};
