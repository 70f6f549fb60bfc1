#include "platform/host/model/screen_fit.h"

#include <stdint.h>

#include "platform/memory_screen/text_screen.h"

namespace host::model {

void FitScreenToRows(int rows) {
    int first = LogicalLineStartRow(screen.lines, screen.cursorRow);
    int last = LogicalLineEndRow(screen.lines, screen.cursorRow, screen.rows);
    while (screen.cursorRow >= rows || (last >= rows && first > 0)) {
        ScreenScrollUp();
        --screen.cursorRow;
        --last;
        if (first > 0) --first;
    }
    ScreenResize(uint8_t(rows), screen.columns);
}

}  // namespace host::model
