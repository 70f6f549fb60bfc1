// The shortcut that writes plain text straight into the model must leave
// exactly what libvterm leaves: the same reads are fed twice from the same
// start, with the shortcut and without it, and the models compared: cells,
// display characters, marks, written rows, cursor, scrolls, the rows kept
// for the scrollback, and the emulator's answers (its own cursor, asked by
// DSR). A read ending the run tells libvterm's hidden state apart: a wrap
// that waits, a mark joining the last character.
#ifndef SHELL_TESTS_FUZZ_PLAIN_TEXT_CHECK_H
#define SHELL_TESTS_FUZZ_PLAIN_TEXT_CHECK_H

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/emulation/child_output.h"
#include "platform/host/process/child_input.h"
#include "platform/host/model/scrolled_rows.h"
#include "platform/memory_screen/text_screen.h"

using namespace host::emulation;
using namespace host::model;
using namespace host::process;

namespace plain_text_check {

struct Outcome {
    std::shared_ptr<TextScreen> model;  // large: not on the stack
    std::vector<ScrolledRow> kept;
    std::string answers;
};

inline std::string ReadAll(int fd) {
    std::string all;
    char buffer[4096];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, size_t(count));
    return all;
}

// `limit`: the scrolled-rows ring's; `rows`: the model's.
inline Outcome Run(const std::vector<std::string>& reads, bool shortcut, int rows, size_t limit) {
    int answers[2];
    if (pipe2(answers, O_NONBLOCK | O_CLOEXEC) != 0) abort();
    scrolledRows = ScrolledRows();
    scrolledRows.limit = limit;
    ScreenReset(uint8_t(rows));
    host::emulation::InitialiseEmulator(answers[1], host::process::WriteAnswer);
    host::emulation::ResizeEmulator(rows, screen.columns);
    host::emulation::UsePlainTextShortcut(shortcut);
    host::emulation::BeginChildOutput();
    for (const std::string& read : reads) host::emulation::TakeChildOutput(read.data(), read.size());
    host::emulation::TakeChildOutput("\x1b[6n", 4);  // where the emulator itself has its cursor
    Outcome outcome;
    outcome.model = std::make_shared<TextScreen>(screen);
    for (size_t i = 0; i < scrolledRows.rows.size(); ++i) outcome.kept.push_back(scrolledRows.rows[i]);
    outcome.answers = ReadAll(answers[0]);
    host::emulation::EndChildOutput();
    host::emulation::UsePlainTextShortcut(true);
    close(answers[0]);
    close(answers[1]);
    return outcome;
}

inline bool SameRow(int columns, const uint8_t* cellsA, const uint32_t* shownA, const uint32_t (*marksA)[kMarksPerCell],
                    const uint8_t* cellsB, const uint32_t* shownB, const uint32_t (*marksB)[kMarksPerCell]) {
    if (memcmp(cellsA, cellsB, size_t(columns) * 2) != 0) return false;
    for (int column = 0; column < columns; ++column) {
        if (shownA[column] != shownB[column]) return false;
        if ((shownA[column] & kShownMarked) && memcmp(marksA[column], marksB[column], sizeof marksA[column]) != 0)
            return false;
    }
    return true;
}

// A row the model takes to look plain must: scrolls and blanks leave its
// arrays of looks alone.
inline bool LooksAsFlagged(const TextScreen& model, int row) {
    if (!model.looksPlain[row]) return true;
    for (int column = 0; column < model.columns; ++column)
        if (model.shown[row][column] != 0 || !model.renditions[row][column].Plain()) return false;
    return true;
}

// "" when the two agree, else the first difference.
inline std::string Difference(const Outcome& with, const Outcome& without) {
    const TextScreen& a = *with.model;
    const TextScreen& b = *without.model;
    if (a.rows != b.rows || a.columns != b.columns) return "size";
    for (int row = 0; row < a.rows; ++row)
        if (!LooksAsFlagged(a, row) || !LooksAsFlagged(b, row))
            return "row " + std::to_string(row) + " taken to look plain shows looks of its own";
    if (a.cursorRow != b.cursorRow || a.cursorColumn != b.cursorColumn)
        return "cursor " + std::to_string(a.cursorRow) + "," + std::to_string(a.cursorColumn) + " against " +
               std::to_string(b.cursorRow) + "," + std::to_string(b.cursorColumn);
    if (a.scrolls != b.scrolls) return "scrolls " + std::to_string(a.scrolls) + " against " + std::to_string(b.scrolls);
    for (int row = 0; row < a.rows; ++row) {
        if (!SameRow(a.columns, a.video + CellOffset(a, uint8_t(row), 0), a.shown[row], a.marks[row],
                     b.video + CellOffset(b, uint8_t(row), 0), b.shown[row], b.marks[row]))
            return "model row " + std::to_string(row);
        if ((a.written[row] != 0) != (b.written[row] != 0)) return "written flag of row " + std::to_string(row);
        if (a.lines.continues[row] != b.lines.continues[row]) return "whether row " + std::to_string(row) + " goes on from the one above";
        if (memcmp(a.renditions[row], b.renditions[row], sizeof(Rendition) * a.columns) != 0)
            return "renditions of model row " + std::to_string(row);
    }
    if (with.kept.size() != without.kept.size())
        return "rows kept " + std::to_string(with.kept.size()) + " against " + std::to_string(without.kept.size());
    for (size_t i = 0; i < with.kept.size(); ++i) {
        const ScrolledRow& x = with.kept[i];
        const ScrolledRow& y = without.kept[i];
        const uint32_t(*noMarks)[kMarksPerCell] = a.marks[0];  // any: only flagged cells are compared
        if (x.Columns() != y.Columns() ||
            !SameRow(x.Columns(), x.cells.data(), x.Shown(), x.Marks() ? x.Marks() : noMarks, y.cells.data(), y.Shown(),
                     y.Marks() ? y.Marks() : noMarks) ||
            x.written != y.written || x.continues != y.continues)
            return "kept row " + std::to_string(i);
        if (x.Columns() != y.Columns() || memcmp(x.Renditions(), y.Renditions(), sizeof(Rendition) * size_t(x.Columns())) != 0)
            return "renditions of kept row " + std::to_string(i);
    }
    if (with.answers != without.answers) return "answers " + with.answers.substr(1) + " against " + without.answers.substr(1);
    return "";
}

}  // namespace plain_text_check

#endif
