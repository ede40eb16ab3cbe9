// The audio path allocates nothing: every allocation on this thread is
// counted while renders, parameter changes, program changes, chunk restores
// and MIDI of every kind run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "tests/plugin/PluginFixture.h"

// The C library's own entry points. The replacements below call these, since calling malloc() from
// inside malloc() would recurse.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
// Per thread, so allocations made by other threads while the test runs do not disturb the count.
thread_local bool counting = false;
thread_local long allocations = 0;

void note() {
    if (counting) ++allocations;
}
}  // namespace

extern "C" void* malloc(size_t n) {
    note();
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t s) {
    note();
    return __libc_calloc(n, s);
}
extern "C" void* realloc(void* p, size_t n) {
    note();
    return __libc_realloc(p, n);
}
extern "C" void free(void* p) { __libc_free(p); }

// Goes straight to __libc_malloc() so that one `new` counts once, not again in malloc(). A request
// for zero bytes is raised to one because operator new must not return null.
void* operator new(size_t n) {
    note();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Counted by the operator it forwards to.
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    note();
    return __libc_malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// Releases are not counted, but they have to match the allocator used above.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, size_t) noexcept { __libc_free(p); }

namespace ostrel::test {
namespace {

// Counts for as long as it is in scope. The constructor resets the total, so regions on one thread
// must not overlap: an inner one would clear the outer count and stop it early.
class Counted {
public:
    Counted() {
        allocations = 0;
        counting = true;
    }
    ~Counted() { counting = false; }
    long count() const { return allocations; }
};

// Prepared outside the counted region: the fixture's own helpers allocate.
std::vector<uint8_t> eventBlock(const std::vector<VstMidiEvent>& events, std::vector<VstMidiEvent>& storage) {
    // The block points into `storage`, which therefore has to outlive it and stay unchanged while
    // the block is in use.
    storage = events;
    // Leaves room for one pointer per event behind the struct, as `events` is indexed beyond its
    // declared length.
    std::vector<uint8_t> block(sizeof(VstEvents) + sizeof(VstEvent*) * events.size());
    auto* list = reinterpret_cast<VstEvents*>(block.data());
    list->numEvents = (VstInt32)events.size();
    for (size_t n = 0; n < events.size(); ++n) list->events[n] = reinterpret_cast<VstEvent*>(&storage[n]);
    return block;
}

VstMidiEvent midi(uint8_t status, uint8_t d1, uint8_t d2, int delta) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof(e);
    e.deltaFrames = delta;
    e.midiData[0] = (char)status;
    e.midiData[1] = (char)d1;
    e.midiData[2] = (char)d2;
    return e;
}

TEST(Allocation, NothingOnTheAudioPathAfterConstruction) {
    PluginFixture f;
    std::vector<VstMidiEvent> storage;
    std::vector<VstMidiEvent> events;
    // Every message kind, every mapped controller, program changes, odd bytes.
    for (int status : {0x90, 0x80, 0xA0, 0xD0, 0xE0, 0xF0, 0xF8, 0x05})
        events.push_back(midi((uint8_t)status, 60, 100, 3));
    // The delta frames never decrease through the list, so the events arrive in time order.
    for (int controller : {1, 5, 7, 8, 65, 75, 76, 80, 81, 82, 83, 123, 64, 0})
        events.push_back(midi(0xB0, (uint8_t)controller, 90, 10));
    events.push_back(midi(0xC0, 5, 0, 20));
    events.push_back(midi(0x90, 64, 127, 30));
    // Controller 65 was sent as 90 above and drops to 0 here, so the notes at 30 and 50 follow
    // different values of it.
    events.push_back(midi(0xB0, 65, 0, 40));
    events.push_back(midi(0x90, 67, 127, 50));
    auto block = eventBlock(events, storage);
    void* chunk = nullptr;
    const VstInt32 bankSize = f.synth->getChunk(&chunk, false);
    // Copying the chunk allocates, so it is done before counting starts.
    std::vector<uint8_t> bank(static_cast<uint8_t*>(chunk), static_cast<uint8_t*>(chunk) + bankSize);
    std::vector<float> left(512), right(512);
    float* outs[2] = {left.data(), right.data()};
    char text[64];
    // The recording host stores automation callbacks; room for them is made
    // first so that only the plug-in's own allocations are counted.
    RecordingHost::calls().clear();
    RecordingHost::calls().reserve(100000);

    // Has to come after all the preparation above; from here on each allocation on this thread
    // fails the test.
    Counted counted;
    for (int round = 0; round < 20; ++round) {
        f.synth->processEvents(reinterpret_cast<VstEvents*>(block.data()));
        for (int index = 0; index < 94; ++index) {
            // Steps through 0.0 to 1.0 in tenths: index 3 in round 2 gives 23 % 11 = 1, so 0.1.
            // Twenty rounds take each parameter through all eleven values.
            f.synth->setParameter(index, (float)((index * 7 + round) % 11) / 10.0f);
            f.synth->getParameterDisplay(index, text);
        }
        f.synth->setParameter(0, 0.0f);
        f.synth->setProgram(round % 128);
        // Restores the bank in rounds 0, 5, 10 and 15, right after a program change.
        if (round % 5 == 0) f.synth->setChunk(bank.data(), bankSize, false);
        // Three block lengths, down to a single frame, through both render calls.
        f.synth->processReplacing(nullptr, outs, 512);
        f.synth->process(nullptr, outs, 64);
        f.synth->processReplacing(nullptr, outs, 1);
    }
    EXPECT_EQ(counted.count(), 0);
}

// The control for the test above: a count of zero means something only if the replaced operators
// are really in use. The vector object and its buffer make at least two allocations.
TEST(Allocation, TheCounterSeesAllocations) {
    Counted counted;
    std::vector<int>* v = new std::vector<int>(100);
    delete v;
    EXPECT_GE(counted.count(), 2);
}

}  // namespace
}  // namespace ostrel::test
