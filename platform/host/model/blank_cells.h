// Rows of cells blanked at once: a fast child's every line brings one in.
#ifndef SHELL_PLATFORM_HOST_MODEL_BLANK_CELLS_H
#define SHELL_PLATFORM_HOST_MODEL_BLANK_CELLS_H

#include <stdint.h>
#include <string.h>

namespace host::model {

// `columns` cells from `cells` on become blanks in `attribute`. Four cells
// a store: a loop of byte stores is built by the compiler into words on the
// stack that it loads back each step, which stalls every one of them.
inline void BlankCells(uint8_t* cells, int columns, uint8_t attribute) {
    const uint8_t pattern[8] = {' ', attribute, ' ', attribute, ' ', attribute, ' ', attribute};
    uint64_t four;
    memcpy(&four, pattern, sizeof four);
    int column = 0;
    for (; column + 4 <= columns; column += 4) memcpy(cells + column * 2, &four, sizeof four);
    for (; column < columns; ++column) {
        cells[column * 2] = ' ';
        cells[column * 2 + 1] = attribute;
    }
}

}  // namespace host::model

#endif
