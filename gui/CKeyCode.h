// A key as the editor's views see it, whatever plug-in format or window
// system it came from: a character, or a named key, and the modifiers held.
// Each format's adapter (and each window layer) translates its own codes.
#pragma once

// The named keys the views answer to; kKeyNone for a plain character.
enum CVirtualKey : unsigned char {
    kKeyNone = 0,
    kKeyBack,
    kKeyTab,
    kKeyClear,
    kKeyReturn,
    kKeyPause,
    kKeyEscape,
    kKeySpace,
    kKeyNext,
    kKeyEnd,
    kKeyHome,
    kKeyLeft,
    kKeyUp,
    kKeyRight,
    kKeyDown,
    kKeyPageUp,
    kKeyPageDown,
};

// The bits of CKeyCode::modifier.
enum CKeyModifier : unsigned char {
    kModifierShift = 1 << 0,
    kModifierAlternate = 1 << 1,
    kModifierCommand = 1 << 2,
    kModifierControl = 1 << 3,
};

struct CKeyCode {
    int character = 0;  // the character typed, when virt is kKeyNone
    unsigned char virt = kKeyNone;
    unsigned char modifier = 0;
};
