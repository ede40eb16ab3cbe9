// What the instrument tells whoever carries it (a plug-in format's adapter):
// the few events that start inside the instrument and must reach the host or
// the editor. Each call names the thread it comes on; none may block.
#pragma once

namespace ostrel {

class InstrumentHost {
public:
    virtual ~InstrumentHost() = default;

    // Any thread, after a parameter took a new value by any path (host,
    // editor, MIDI controller, state restore): the place for an open editor
    // to follow. Must only post, never draw.
    virtual void parameterChanged(int index, float value) = 0;
    // Audio thread: a MIDI controller moved a parameter, already stored and
    // reported through parameterChanged; the host records it as automation.
    virtual void controllerMoved(int index, float value) = 0;
    // Any thread (the audio thread for MIDI Program Change): the current
    // program was switched, so an editor shows its values at its next idle.
    virtual void programSwitched() = 0;
};

}  // namespace ostrel
