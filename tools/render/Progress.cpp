/*
 * Shows render progress on standard error, leaving standard output free for a WAV. update drops
 * calls that would repeat the last step shown, and finish ends the redrawn line.
 */
#include "tools/render/Progress.h"

#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ostrel::render {

namespace {

// In seconds of audio, not of waiting: at 48000 Hz, 240000 frames or fewer show nothing.
constexpr int64_t kQuietSeconds = 5;

bool stderrIsTerminal() {
#if defined(_WIN32)
    return _isatty(2) != 0;
#else
    return isatty(2) != 0;
#endif
}

}  // namespace

Progress::Progress(int64_t totalFrames, int sampleRate, bool enabled)
    : total(totalFrames), active(enabled && totalFrames > kQuietSeconds * sampleRate), terminal(stderrIsTerminal()) {}

void Progress::update(int64_t framesDone) {
    if (!active) return;
    const int percent = (int)(framesDone * 100 / total);
    // On a terminal the line is redrawn in place; into a log, every 25%.
    const int step = terminal ? 1 : 25;
    // Integer division groups percentages: in a log, 49 / 25 = 1 and 50 / 25 = 2, so 50 prints.
    if (percent / step == shownPercent / step) return;
    shownPercent = percent;
    if (terminal)
        std::fprintf(stderr, "\rrendering %3d%%", percent);
    else
        std::fprintf(stderr, "rendering %3d%%\n", percent);
    std::fflush(stderr);
}

void Progress::finish() {
    if (active && terminal) std::fprintf(stderr, "\n");
}

}  // namespace ostrel::render
