// A progress line on stderr for renders long enough to make someone wait.
#pragma once

#include <cstdint>

namespace ostrel::render {

class Progress {
public:
    // Silent unless enabled and the render is longer than a few seconds.
    Progress(int64_t totalFrames, int sampleRate, bool enabled);
    void update(int64_t framesDone);
    void finish();

private:
    int64_t total;
    bool active;
    bool terminal;
    int shownPercent = -1;
};

}  // namespace ostrel::render
