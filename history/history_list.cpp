/*
 * Keeps the commands in slots 1 to historyCount without gaps, the newest last. A repeated command
 * moves to that end, and a new one pushes slot 1 out of a full list. A reference is tried as a
 * number, then as a beginning, newest first.
 */
#include "history/history_list.h"

CommandText history[kHistoryScratchSlot + 1];
uint8_t historyCount;

void EmptyHistory() {
    for (uint8_t slot = kHistoryEntries; slot >= 1; --slot) history[slot].Clear();
    historyCount = 0;
}

// Moves slots from+1..to one place towards slot 1.
static void ShiftTowardsOldest(uint8_t from, uint8_t to) {
    for (uint8_t slot = from; slot < to; ++slot) history[slot] = history[slot + 1];
}

void AddToHistory() {
    uint8_t count = historyCount;
    for (uint8_t slot = 1; slot <= count; ++slot) {
        if (history[slot].Equals(commandText)) {
            // A match in slot 2 of 5 moves slots 3 to 5 down by one and refills slot 5; the count
            // stays.
            ShiftTowardsOldest(slot, count);
            history[count] = commandText;
            return;
        }
    }
    if (count < kHistoryEntries) {
        history[count + 1] = commandText;
        historyCount = uint8_t(count + 1);
        return;
    }
    ShiftTowardsOldest(1, kHistoryEntries);
    history[kHistoryEntries] = commandText;
}

void ExpandHistoryReference() {
    CountedString<79> reference;
    reference.Assign(commandText.Substring(2, 79));
    int32_t number = 0;
    // A number outside the list is looked up as text: "!25" can then find a command that begins
    // with 25.
    if (ParseInteger(reference, number) && number >= 1 && number <= historyCount) {
        commandText = history[number];
        return;
    }
    for (uint8_t slot = historyCount; slot >= 1; --slot) {
        if (history[slot].BeginsWith(reference)) {
            commandText = history[slot];
            return;
        }
    }
    commandText.Clear();
}
