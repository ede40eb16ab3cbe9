/*
 * Peels decimal digits off the magnitude from the low end, then copies them out in reverse behind
 * any minus sign, so a text cut at maxLength keeps its leading characters.
 */
#include "params/IntegerText.h"

namespace ostrel::params {

void integerText(int32_t value, char* text, int maxLength) {
    if (maxLength <= 0) return;
    if (value >= 100000000) {
        const char* huge = "Huge!";
        int n = 0;
        for (; n < maxLength && huge[n]; ++n) text[n] = huge[n];
        text[n] = 0;
        return;
    }
    char digits[16];
    int count = 0;
    bool negative = value < 0;
    // Widen so that the most negative value has a magnitude.
    long long magnitude = negative ? -(long long)value : (long long)value;
    while (magnitude > 0 && count < 15) {
        digits[count++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    }
    int n = 0;
    if (negative && n < maxLength) text[n++] = '-';
    while (count > 0 && n < maxLength) text[n++] = digits[--count];
    // n can reach maxLength, so text needs maxLength + 1 bytes.
    text[n] = 0;
}

}  // namespace ostrel::params
