// The vtable slot checks as a Windows program, run under Wine: on 32-bit
// Windows the calling convention of every method is checked along with its slot.
#include <cstdio>

#include "tests/vst3abi/SlotChecks.h"

int main() {
    int failed = 0;
    auto cases = slotcheck::allSlotCases();
    for (const auto& c : cases) {
        if (c.holds()) continue;
        ++failed;
        std::printf("FAIL %s: expected slot %d, reached %d%s%s\n", c.method, c.expectedSlot, c.reachedSlot,
                    c.objectIntact ? "" : ", object lost", c.argumentsIntact ? "" : ", arguments lost");
    }
    std::printf("%d slot cases, %d failed\n", static_cast<int>(cases.size()), failed);
    return failed == 0 ? 0 : 1;
}
