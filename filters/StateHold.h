// The hold on the state of the linear models. A fixed setting keeps each
// model's state within a small multiple of its input; changing coefficients
// under a running state can pump energy in, and at the wrong rhythm of
// coefficient updates the state grows without bound. Past a limit that no
// fixed setting reaches, the state of a section is scaled back to the limit.
// One factor for all of it, not a clip of each variable: the recursion is
// linear, so a scaled state rings on as the smaller state would,
// and with the coefficients still it dies away as the filter's own ringing
// does; a clip could lock into an oscillation of its own.
#pragma once

namespace ostrel {

// `size` is the largest magnitude in the state: in a direct form that of the
// value just written, the older one having been held a sample before. Past
// `limit`, both state variables are scaled by limit / size.
inline void holdState(float limit, float size, float& a, float& b) {
    if (size > limit) {
        const float scale = limit / size;
        a = a * scale;
        b = b * scale;
    }
}

}  // namespace ostrel
