/*
 * Sorts the modulation slots into the route lists that the render loop runs. A first pass over the
 * slots finds the LFOs whose speed is modulated; a second records which sources are read and
 * places each valid slot's route in one list. Both passes go in slot order, which the clamped
 * float additions depend on. The result replaces the previous routes completely.
 */
#include "engine/ModMatrix.h"

#include <limits>

namespace ostrel {

namespace {

constexpr float kPerMille = 0.001f;
constexpr float kPulseWidthPerUnit = 6.5536f;

}  // namespace

void compileRoutes(const ModSlot* slots, float nyquist, ModRoutes& routes) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Shape {
        bool isFloat;
        int32_t target;
        float factor;
        float low;
        float high;
    };
    // Indexed by destination, so the rows must stay in the order of ModDestination. The cutoff
    // bound is copied into its route, so a new nyquist takes effect only when the routes are
    // compiled again.
    const Shape shapes[kNumModDestinations] = {
        {true, kTgtVolume, kPerMille, 0.0f, 10.0f},
        {true, kTgtPanning, kPerMille, 0.0f, 1.0f},
        {true, kTgtCutoff, 1.0f, 0.0f, nyquist},
        {true, kTgtResonance, kPerMille, 0.0f, 1.0f},
        {false, kTgtFine, 1.0f, 0.0f, 0.0f},
        {true, kTgtOscVolume1, kPerMille, 0.0f, 10.0f},
        {true, kTgtOscVolume2, kPerMille, 0.0f, 10.0f},
        {true, kTgtOscVolume3, kPerMille, 0.0f, 10.0f},
        {false, kTgtOscPitch1, 1.0f, 0.0f, 0.0f},
        {false, kTgtOscPitch2, 1.0f, 0.0f, 0.0f},
        {false, kTgtOscPitch3, 1.0f, 0.0f, 0.0f},
        {false, kTgtPulseWidth1, kPulseWidthPerUnit, 0.0f, 0.0f},
        {false, kTgtPulseWidth2, kPulseWidthPerUnit, 0.0f, 0.0f},
        {false, kTgtPulseWidth3, kPulseWidthPerUnit, 0.0f, 0.0f},
        {true, kTgtLfoSpeed1, 1.0f, -kInfinity, kInfinity},
        {true, kTgtLfoSpeed2, 1.0f, -kInfinity, kInfinity},
        {true, kTgtFilterParam, kPerMille, -1.0f, 1.0f},
    };
    auto valid = [](const ModSlot& slot) {
        return slotIsActive(slot) && slot.destination >= 0 && slot.destination < kNumModDestinations;
    };

    routes = ModRoutes{};
    // This needs a pass of its own because a slot may read an LFO that only a later slot drives.
    for (int n = 0; n < kNumModSlots; ++n) {
        const ModSlot& slot = slots[n];
        if (slotIsActive(slot)) routes.numActiveSlots += 1;
        if (valid(slot) && (slot.destination == kDstLfo1Speed || slot.destination == kDstLfo2Speed))
            routes.lfoDriven[slot.destination - kDstLfo1Speed] = true;
    }

    enum Group { kAhead = 0, kEachSample = 1, kAfter = 2 };
    // Zero is kAhead, so each float target starts in the earliest group. The second pass can move
    // it to a later one, never back.
    Group floatTargetGroup[kNumFloatTargets] = {};
    for (int n = 0; n < kNumModSlots; ++n) {
        const ModSlot& slot = slots[n];
        if (!valid(slot)) continue;  // a destination from a damaged program changes nothing
        const int src = slot.source;
        const bool readsLfo1 = src == kSrcLfo1 || src == kSrcMEnv1xLfo1;
        const bool readsLfo2 = src == kSrcLfo2 || src == kSrcLfo2xMEnv2;
        routes.lfoOutputUsed[0] |= readsLfo1;
        routes.lfoOutputUsed[1] |= readsLfo2;
        routes.productUsed[0] |= src == kSrcMEnv1xLfo1;
        routes.productUsed[1] |= src == kSrcLfo2xMEnv2;
        routes.hfoOutputUsed |= src == kSrcHfo;
        if (slot.destination >= kDstPw1 && slot.destination <= kDstPw3)
            routes.pulseWidthTouched[slot.destination - kDstPw1] = true;

        const Shape& s = shapes[slot.destination];
        const ModRoute route{src, s.target, slot.amount, slot.multiplier, s.factor, s.low, s.high};
        // These stay in one list even when they read a driven LFO, which keeps their slot order.
        // The usage flags are set above, before this branch leaves the loop.
        if (slot.destination == kDstCutoff || slot.destination == kDstQ || slot.destination == kDstFilterParam) {
            routes.filterRoutes.routes[routes.filterRoutes.count++] = route;
            continue;
        }
        const bool readsDriven = (readsLfo1 && routes.lfoDriven[0]) || (readsLfo2 && routes.lfoDriven[1]);
        const bool intoSpeed = slot.destination == kDstLfo1Speed || slot.destination == kDstLfo2Speed;
        if (!s.isFloat) {
            ModRouteList& list = readsDriven ? routes.afterInt : routes.aheadInt;
            list.routes[list.count++] = route;
            continue;
        }
        Group& group = floatTargetGroup[s.target];
        // Say LFO 1 is driven and three slots go into volume, from velocity, LFO 1 and velocity
        // again. The first runs ahead, the second moves volume to kAfter, and the third follows it
        // there although it reads no LFO. Had it stayed ahead, it would be added and clamped
        // before the second.
        if (readsDriven && group == kAhead) group = intoSpeed ? kEachSample : kAfter;
        ModRouteList& list = group == kAhead        ? routes.aheadFloat
                             : group == kEachSample ? routes.eachSample
                                                    : routes.afterFloat;
        // A slot adds at most one route, so no list can outgrow its kNumModSlots entries.
        list.routes[list.count++] = route;
    }
}

}  // namespace ostrel
