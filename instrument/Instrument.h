// The instrument, whatever plug-in format carries it: the engine it owns,
// the bank of 128 programs, the one parameter path every change takes, the
// state a host saves and restores, and MIDI intake. A format's adapter
// translates its host's calls to these and implements InstrumentHost for
// what starts here (controller automation, program switches, values for
// the editor).
//
// Threads: render and midiEvent come on the host's audio thread; parameter,
// program and state calls on any thread. Those write the current program
// record at once (so reads answer the new value) and mark what changed; the
// audio thread copies marked settings into the engine at the next sample
// boundary. The engine itself is touched only by the audio thread, and by
// resume / setSampleRate while audio is stopped.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/SynthEngine.h"
#include "instrument/BankChunk.h"
#include "params/ParamIndex.h"
#include "params/SynthProgram.h"

namespace ostrel {

class InstrumentHost;

class Instrument : private EngineHost {
public:
    static constexpr int kNumParams = params::kNumParams;

    // host may be null (tools and tests that need no callbacks); it must
    // outlive the instrument.
    explicit Instrument(InstrumentHost* host);
    ~Instrument() override;
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // Audio stopped: brings the engine up to date and restarts it silent.
    void resume();
    // Audio stopped.
    void setSampleRate(float sampleRate);

    // Audio thread: frames of stereo output, written or (accumulate) added to.
    // Nothing happens for a null buffer or no frames.
    void render(float* left, float* right, int32_t frames, bool replace);
    // Audio thread: one MIDI message of the coming block, at its frame
    // offset; messages on other channels than the instrument's are dropped.
    // A block with more messages than the queue holds loses its newest ones.
    void midiEvent(uint8_t status, uint8_t data1, uint8_t data2, int32_t deltaFrames);

    // Any thread. The host's view of a parameter: values in 0..1 (anything
    // else held to it), names, units and display texts of kMaxParamText.
    void setParameter(int index, float value);
    float getParameter(int index) const;
    void getParameterLabel(int index, char* label) const;
    void getParameterDisplay(int index, char* text) const;
    void getParameterName(int index, char* text) const;

    // Any thread. Out-of-range program numbers are ignored or refused.
    int32_t getProgram() const { return currentProgram.load(std::memory_order_relaxed); }
    void setProgram(int32_t program);
    // Names of up to 24 characters; text must hold 25.
    void setProgramName(const char* name);
    void getProgramName(char* name) const;
    bool getProgramNameIndexed(int32_t index, char* text) const;

    // Any thread. The state answered is a copy made by this call, in a buffer
    // of the instance: it stays as it is, whatever other threads change,
    // until the next saveState. A bank is the records and the trailer.
    int32_t saveState(const void** data, bool program);
    // Restores a program (428 bytes) or a bank, with the trailer or in the
    // plain form of the records alone; answers the size taken, 0 if refused.
    int32_t restoreState(const void* data, int32_t byteSize, bool program);

    // For tests and tools that drive the instrument directly, while no render
    // runs: brings the engine up to date with every change made so far.
    void syncEngine() { applyPendingChanges(); }
    SynthEngine& engine() { return *synth; }
    const SynthProgram& program(int n) const { return programs[n]; }
    int32_t getMidiChannel() const { return midiChannel.load(std::memory_order_relaxed); }
    // Any thread: the rate's Nyquist frequency the parameters convert with.
    float nyquist() const { return parameterNyquist.load(std::memory_order_relaxed); }

private:
    // Audio thread (or audio stopped).
    void automateParameter(int index, float value) override;
    void changeProgram(int program) override;
    void applyPendingChanges() override;
    void loadProgram(int32_t n);
    void applyParameter(int index, const SynthParams& stored);

    void initialiseBank();
    void markChanged(int bit);
    SynthProgram& currentRecord() { return programs[currentProgram.load(std::memory_order_relaxed)]; }
    const SynthProgram& currentRecord() const { return programs[currentProgram.load(std::memory_order_relaxed)]; }

    // One bit per parameter, and one past them all for a program load.
    static constexpr int kProgramLoadBit = 127;
    static_assert(kNumParams <= kProgramLoadBit);

    InstrumentHost* host = nullptr;
    SynthProgram programs[kNumPrograms];
    alignas(4) uint8_t chunkSnapshot[kBankStateChunkSize] = {};
    SynthEngine* synth = nullptr;
    std::atomic<int32_t> midiChannel{0};
    std::atomic<int32_t> currentProgram{0};
    std::atomic<float> parameterNyquist{22050.0f};
    std::atomic<uint64_t> changed[2] = {0, 0};
    std::atomic<bool> changesPending{false};
};

}  // namespace ostrel
