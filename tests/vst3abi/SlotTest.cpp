// Every method of every interface reached through its own vtable slot, with
// the object and the arguments a host passes.
#include <gtest/gtest.h>

#include "tests/vst3abi/SlotChecks.h"

namespace {

TEST(Vst3Slots, EveryMethodAtItsSlotWithObjectAndArgumentsIntact) {
    for (const auto& c : slotcheck::allSlotCases()) {
        EXPECT_TRUE(c.holds()) << c.method << ": expected slot " << c.expectedSlot << ", reached " << c.reachedSlot
                               << (c.objectIntact ? "" : ", object lost")
                               << (c.argumentsIntact ? "" : ", arguments lost");
    }
}

}  // namespace
