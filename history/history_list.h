// The list of the last twenty distinct commands, oldest in slot 1.
#ifndef SHELL_HISTORY_HISTORY_LIST_H
#define SHELL_HISTORY_HISTORY_LIST_H

#include "core/shell_globals.h"

constexpr uint8_t kHistoryEntries = 20;
constexpr uint8_t kHistoryScratchSlot = 21;  // the F3 key's copy of the typed text

// Slots 1 to 21; index 0 is never used so that slot numbers read as they are listed.
extern CommandText history[kHistoryScratchSlot + 1];
extern uint8_t historyCount;

void EmptyHistory();
// Records commandText as the newest entry.
void AddToHistory();
// Rewrites commandText, which begins with "!", into the entry it names or the empty text.
void ExpandHistoryReference();

#endif
