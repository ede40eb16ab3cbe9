// The editor tests draw at scale 1 unless a test asks for another: the user's
// override is set to 1 for the whole process before any test runs, so that
// no desktop's DPI can change a picture or a size. A test that wants another
// scale, or no override at all (to see the host's factor or the desktop's
// hint win), holds a ScaleOverride; it puts the 1 back when it goes.
#pragma once

namespace ostrel::test {

class ScaleOverride {
public:
    // value: what OSTREL_EDITOR_SCALE reads meanwhile; null removes it.
    explicit ScaleOverride(const char* value);
    ~ScaleOverride();
    ScaleOverride(const ScaleOverride&) = delete;
    ScaleOverride& operator=(const ScaleOverride&) = delete;
};

}  // namespace ostrel::test
