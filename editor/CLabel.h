// The value text under a knob: white on the black value field, centred.
#pragma once

#include "gui/CParamDisplay.h"

class CLabel : public CParamDisplay {
public:
    static constexpr int kMaxChars = 7;

    explicit CLabel(const CRect& size);

    // Null stores the empty text, an empty text "---", any other its first
    // seven characters. Marks the label for redrawing.
    void setText(const char* newText);
    const char* getText() const { return text; }

    void draw(CDrawContext* context) override;

private:
    char text[256];
};
