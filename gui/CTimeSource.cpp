/*
 * Supplies one shared clock, built on std::chrono's steady_clock.
 */
#include "gui/CTimeSource.h"

#include <chrono>

namespace {

class SteadyTimeSource : public CTimeSource {
public:
    uint32_t milliseconds() const override {
        auto since = std::chrono::steady_clock::now().time_since_epoch();
        // Keeps the low 32 bits, so the count wraps about every 49.7 days.
        return (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    }
};

}  // namespace

const CTimeSource& CTimeSource::system() {
    static const SteadyTimeSource clock;
    return clock;
}
