/*
 * Keeps the override variable at 1 from static initialisation on, except while a ScaleOverride
 * lives.
 */
#include "tests/editor/ScaleOverride.h"

#include <cstdlib>

#include "gui/ScaleChoice.h"

namespace ostrel::test {

namespace {

void setOverride(const char* value) {
    if (value)
        setenv(kScaleOverrideVariable, value, 1);
    else
        unsetenv(kScaleOverrideVariable);
}

// Before main, and so before any test.
const bool kScaleOneByDefault = [] {
    setOverride("1");
    return true;
}();

}  // namespace

ScaleOverride::ScaleOverride(const char* value) { setOverride(value); }

// Writes 1, not the value found at construction, so an inner object's end also ends an outer one's
// setting.
ScaleOverride::~ScaleOverride() { setOverride("1"); }

}  // namespace ostrel::test
