// The console operations that are only text for WriteBytes, the same on
// every console.
#include "platform/platform.h"

void WriteNumber(int32_t n, uint8_t width) {
    uint8_t digits[12];
    uint8_t count = 0;
    uint32_t magnitude = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
    do {
        digits[count++] = uint8_t('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (n < 0) digits[count++] = '-';
    uint8_t text[12 + 255];
    uint16_t length = 0;
    for (uint8_t pad = count; pad < width; ++pad) text[length++] = ' ';
    while (count > 0) text[length++] = digits[--count];
    WriteBytes(text, length);
}

void EndLine() {
    static const uint8_t kLineEnd[2] = {13, 10};
    WriteBytes(kLineEnd, 2);
}
