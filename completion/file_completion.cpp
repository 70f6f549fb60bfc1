#include "completion/file_completion.h"

#include "completion/interpreter_quoting.h"
#include "core/shell_globals.h"

uint16_t pathCursor;
bool completionRestart;
bool completionActive;
SearchRecord completionSearch;

constexpr uint8_t kSearchAttributes = 0x37;  // everything but volume labels
constexpr uint8_t kNoMoreFiles = 18;
constexpr uint8_t kBell = 7;

// The last Tab would have put into the line what the interpreter might read
// as something else than the name: it added nothing.
static bool completionRefused;

// The text after the last blank; where the interpreter reads the line as sh
// does, the last word by its rules, so that escapes and quotes belong to it.
static InterpreterWord LastWord(const LineText& line) {
    InterpreterWord word;
    if (kQuoteCompletions) return LastInterpreterWord(line);
    uint16_t lastBlank = line.FindLastCharacter(' ');
    word.text = line.Substring(uint16_t(lastBlank + 1), kLineCapacity);
    if (kLowerCaseCompletions) word.text.ToLower();
    word.quote = kUnquoted;
    word.escapePending = false;
    word.completable = true;
    word.backquotes = 0;
    word.backquotesInDoubleQuotes = 0;
    return word;
}

// Characters of the word after its directory or drive part: the user typed them.
static uint16_t TypedPartLength(const LineText& word) {
    uint16_t cut = word.FindLastCharacter(kDirectorySeparator);
    if (kDriveSeparator != 0) {
        uint16_t drive = word.FindLastCharacter(kDriveSeparator);
        if (drive > cut) cut = drive;
    }
    return uint16_t(word.Length() - cut);
}

// Position of the separator that ends the PATH element beginning at `start`, or 0.
static uint16_t ElementEnd(uint16_t start) {
    for (uint16_t i = start; i <= searchPath.Length(); ++i)
        if (searchPath.At(i) == kPathListSeparator) return i;
    return 0;
}

static bool IsLastPlace(uint16_t place) {
    if (place == 0) return searchPath.IsEmpty();
    return ElementEnd(place) == 0;
}

static PathText DirectoryPrefix(uint16_t place, const LineText& word) {
    PathText prefix;
    prefix.Clear();
    if (place == 0 || word.FindCharacter(kDirectorySeparator) != 0) return prefix;
    uint16_t end = ElementEnd(place);
    uint16_t count = end == 0 ? uint16_t(searchPath.Length() + 1 - place) : uint16_t(end - place);
    prefix.Assign(searchPath.Substring(place, count));
    if (prefix.Last() != kDirectorySeparator) prefix.AppendCharacter(kDirectorySeparator);
    return prefix;
}

// Opens the search of one place; true when it delivers a name not beginning with '.'.
static bool SearchPlace(uint16_t place, const LineText& word) {
    PathText pattern = DirectoryPrefix(place, word);
    pattern.Append(word);
    pattern.Append("*.*");
    uint8_t code = FindFirstEntry(pattern, kSearchAttributes, completionSearch);
    while (code == 0 && completionSearch.foundName.At(1) == '.') code = FindNextEntry(completionSearch);
    return code == 0;
}

static uint16_t NextPlace(uint16_t place) {
    if (place == 0) return 1;
    return uint16_t(ElementEnd(place) + 1);
}

static bool WalkPlaces(const LineText& word) {
    for (;;) {
        uint16_t place = pathCursor;
        bool matched = SearchPlace(place, word);
        completionActive = true;
        pathCursor = NextPlace(place);
        if (IsLastPlace(place)) {
            pathCursor = 0;
            return matched;
        }
        if (matched) return true;
    }
}

CompletionText CompleteFileName(LineText line) {
    InterpreterWord word = LastWord(line);
    CompletionText result;
    result.Clear();
    if (kQuoteCompletions) {
        completionRefused = !word.completable;
        if (completionRefused) return result;
    }
    if (completionRestart) {
        if (!WalkPlaces(word.text)) return result;
        completionRestart = false;
    }
    NameText candidate = completionSearch.foundName;
    if (kLowerCaseCompletions) candidate.ToLower();
    if (FindNextEntry(completionSearch) == kNoMoreFiles) completionRestart = true;
    NameText untyped = candidate.Substring(uint16_t(TypedPartLength(word.text) + 1), kFoundNameCapacity);
    if (kQuoteCompletions)
        completionRefused = !AppendQuotedName(result, untyped, word);
    else
        result.Assign(untyped);
    return result;
}

// Cut, a quoted name could end inside its quoting: it goes in whole or not at all.
static void TakeBackWhatDoesNotFitWhole(EditorState& state, uint16_t before, uint16_t room) {
    if (state.line.Length() - before == state.lastCompletion.Length() && state.line.Length() <= room) return;
    state.line.Truncate(before);
    completionRefused = true;
}

void CompleteAtEndOfLine(EditorState& state) {
    state.extendedPending = false;
    if (completionActive) {
        uint16_t count = state.lastCompletion.Length();
        if (count > state.line.Length()) count = state.line.Length();
        uint16_t keep = uint16_t(state.line.Length() - count);
        MoveCursorToColumn(ColumnOfPosition(state, uint16_t(keep + 1)));
        ClearToEndOfLine();
        state.line.Truncate(keep);
    }
    state.lastCompletion = CompleteFileName(state.line);
    uint16_t before = state.line.Length();
    state.line.Append(state.lastCompletion);
    uint16_t room = LineRoomFor(state, state.line);
    if (kQuoteCompletions) TakeBackWhatDoesNotFitWhole(state, before, room);
    if (state.line.Length() > room) state.line.Truncate(room > before ? room : before);
    // Remember only what fitted, so that the next Tab removes no typed character.
    state.lastCompletion.Truncate(uint16_t(state.line.Length() - before));
    MoveCursorToColumn(FirstInputColumn(state));
    WriteGlyphs(state.line);
    state.cursor = uint16_t(state.line.Length() + 1);
    if (kQuoteCompletions && completionRefused) WriteCharacter(kBell);
}

void EndCompletion() {
    completionActive = false;
    completionRestart = true;
}
