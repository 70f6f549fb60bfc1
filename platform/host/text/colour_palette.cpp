/*
 * Converts between palette indexes and RGB by arithmetic and plain search. Distances are squared
 * differences summed over the three components, and a tie keeps the candidate looked at first.
 * RgbOfIndex is the base the two index searches measure against, so a change to its formulas must
 * be matched in NearestOf256, which works them backwards.
 */
#include "platform/host/text/colour_palette.h"

namespace host::text {

namespace {

// The VGA text palette, in ANSI order: what DOS shows its sixteen colours as.
const Rgb kAnsi16[16] = {
    {0, 0, 0},      {170, 0, 0},    {0, 170, 0},    {170, 85, 0},    {0, 0, 170},    {170, 0, 170},
    {0, 170, 170},  {170, 170, 170}, {85, 85, 85},  {255, 85, 85},   {85, 255, 85},  {255, 255, 85},
    {85, 85, 255},  {255, 85, 255}, {85, 255, 255}, {255, 255, 255},
};
const uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

long Distance(Rgb a, Rgb b) {
    long red = long(a.red) - b.red, green = long(a.green) - b.green, blue = long(a.blue) - b.blue;
    return red * red + green * green + blue * blue;
}

// The cube level nearest to one component.
int NearestLevel(int component) {
    int best = 0;
    for (int level = 1; level < 6; ++level)
        if (__builtin_abs(component - kCubeLevels[level]) < __builtin_abs(component - kCubeLevels[best])) best = level;
    return best;
}

}  // namespace

Rgb RgbOfIndex(int index) {
    index &= 0xFF;
    if (index < 16) return kAnsi16[index];
    if (index >= 232) {
        // 232 gives 8 and 255 gives 238, so the greys hold neither pure black nor pure white.
        uint8_t grey = uint8_t(8 + (index - 232) * 10);
        return Rgb{grey, grey, grey};
    }
    int cube = index - 16;
    // The index less 16 is a number of three base-6 digits, red first: 208 gives 192, digits 5, 2,
    // 0, so {255, 135, 0}.
    return Rgb{kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

int NearestOf16(Rgb colour) {
    int best = 0;
    long bestDistance = Distance(colour, kAnsi16[0]);
    for (int i = 1; i < 16; ++i) {
        long distance = Distance(colour, kAnsi16[i]);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// The nearest of the cube, and the nearest of the greys; the nearer of the two.
int NearestOf256(Rgb colour) {
    int cube = 16 + 36 * NearestLevel(colour.red) + 6 * NearestLevel(colour.green) + NearestLevel(colour.blue);
    int average = (colour.red + colour.green + colour.blue) / 3;
    // Rounds to the nearest grey: an average of 128 gives (128 - 3) / 10 = 12, index 244, which is
    // grey 128. Below 8 the subtraction could go negative, and from 243 up the step passes 23,
    // hence the two bounds.
    int step = average < 8 ? 0 : (average - 8 + 5) / 10;
    int grey = 232 + (step > 23 ? 23 : step);
    return Distance(colour, RgbOfIndex(grey)) < Distance(colour, RgbOfIndex(cube)) ? grey : cube;
}

int Nearest16OfIndex(int index) {
    // Filled once, at the first call, so that later calls cost a lookup and not a search.
    static const struct Table {
        uint8_t nearest[256];
        Table() {
            for (int i = 0; i < 256; ++i) nearest[i] = uint8_t(i < 16 ? i : NearestOf16(RgbOfIndex(i)));
        }
    } table;
    return table.nearest[index & 0xFF];
}

}  // namespace host::text
