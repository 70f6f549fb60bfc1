// Where the characters of the line stand on the screen, on a platform whose
// characters take more or fewer columns than one.
#include "editor/editor_state.h"

uint16_t ColumnAfterCharacters(uint16_t column, const LineChar* chars, uint16_t count) {
    uint32_t at = column, rowColumns = ScreenColumns();
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t columns = CharacterColumns(chars[i]);
        // Column `at` is the last of its row when at % rowColumns == 0.
        if (columns == 2 && at % rowColumns == 0) ++at;
        at += columns;
    }
    return at > 0xFFFF ? 0xFFFF : uint16_t(at);
}

uint16_t CharactersThatFit(const EditorState& state, const LineChar* chars, uint16_t count) {
    uint32_t span = ScreenLineSpan(), rowColumns = ScreenColumns();
    uint32_t at = FirstInputColumn(state);
    uint16_t fit = 0;
    while (fit < count && fit < kLineCapacity) {
        uint8_t columns = CharacterColumns(chars[fit]);
        uint32_t next = at + columns + (columns == 2 && at % rowColumns == 0 ? 1 : 0);
        if (next > span) break;
        at = next;
        ++fit;
    }
    return fit;
}
