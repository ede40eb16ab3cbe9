// The ladders' cubic soft clipper, y - y^3 * 0.1666667 (that constant, not 1/6,
// is part of their sound). Past sqrt 12 the cubic gives back more than it gets
// and a cutoff jump under a loud input ran the feedback away to infinity; its
// input is held within sqrt 12, which leaves every smaller input as it was.
#pragma once

namespace ostrel {

inline float ladderClip(float y) {
    constexpr float kCubic = 0.1666667f;
    constexpr float kInputLimit = 3.4641016f;  // sqrt 12
    if (y > kInputLimit)
        y = kInputLimit;
    else if (y < -kInputLimit)
        y = -kInputLimit;
    return y - y * y * y * kCubic;
}

}  // namespace ostrel
