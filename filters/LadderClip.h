// The cubic soft clipper on the last stage of the two ladder models,
// y - y^3 * 0.1666667 (that constant, not 1/6, is part of their sound).
// Beyond sqrt 12 the cubic returns more than it is given, and after a sudden
// cutoff jump under a loud input the ladder's feedback would run away to
// infinity; the clipper's input is held within sqrt 12, which changes nothing
// for any input inside that range.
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
