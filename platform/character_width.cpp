/*
 * Finds a character's columns by binary search, which needs the table's spans in ascending order
 * and without overlap; both ends belong to a span.
 */
#include "platform/character_width.h"

#include "platform/character_width_table.h"

uint8_t LookUpCharacterColumns(uint32_t c) {
    uint16_t low = 0, high = kCharacterWidthSpans;
    while (low < high) {
        uint16_t middle = uint16_t((low + high) / 2);
        if (c > kCharacterWidthTable[middle].last)
            low = uint16_t(middle + 1);
        else if (c < kCharacterWidthTable[middle].first)
            high = middle;
        else
            return kCharacterWidthTable[middle].columns;
    }
    // A character in no span takes one column.
    return 1;
}
