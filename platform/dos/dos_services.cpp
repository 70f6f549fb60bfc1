// The DOS services (INT 21h): environment, current directory, directory
// searches, running a child, the end of the program, the command tail.
#include "platform/dos/dos_program.h"
#include "platform/platform.h"

extern "C" uint16_t DosExec(const char* path, const void* parameterBlock);

namespace {

// The environment string the shared lookup is reading, copied near.
LineChar environmentEntry[256];

// The command tail as DOS left it at PSP:80h, before anything can reuse that place.
uint8_t commandTail[127];
uint16_t commandTailLength = 0;

// One search at a time: DOS keeps its state in the DTA, so each search owns
// this one and the handle tells a later search from an earlier one.
uint8_t searchArea[43];
uint32_t searchGeneration = 0;

struct __attribute__((packed)) ExecParameters {
    uint16_t environmentSegment;  // 0: a copy of ours
    uint16_t tailOffset, tailSegment;
    uint16_t firstFcbOffset, firstFcbSegment;
    uint16_t secondFcbOffset, secondFcbSegment;
};

uint16_t EnvironmentSegment() { return FarWord(ProgramSegment(), 0x2C); }

template <uint16_t N>
void CopyAsAsciiz(const CountedString<N>& text, uint16_t limit, char* out) {
    uint16_t count = text.Length() < limit ? text.Length() : limit;
    for (uint16_t i = 0; i < count; ++i) out[i] = char(text.chars[i]);
    out[count] = 0;
}

uint8_t SearchCall(uint16_t function, const char* pattern, uint8_t attributeMask) {
    asm volatile("int $0x21" : : "a"(uint16_t(0x1A00)), "d"(searchArea) : "cc", "memory");
    uint16_t ax = function;
    uint8_t failed;
    asm volatile("int $0x21\n\tsetc %1" : "+a"(ax), "=q"(failed) : "c"(uint16_t(attributeMask)), "d"(pattern) : "cc", "memory");
    return failed ? uint8_t(ax) : 0;
}

void TakeFoundName(SearchRecord& record) {
    const char* name = reinterpret_cast<const char*>(searchArea + 0x1E);
    uint16_t length = 0;
    while (length < 12 && name[length] != 0) ++length;
    record.foundName.AssignBytes(reinterpret_cast<const uint8_t*>(name), length);
}

}  // namespace

void SaveCommandTail() {
    uint8_t length = FarByte(ProgramSegment(), 0x80);
    commandTailLength = length < sizeof commandTail ? length : sizeof commandTail;
    for (uint16_t i = 0; i < commandTailLength; ++i) commandTail[i] = FarByte(ProgramSegment(), uint16_t(0x81 + i));
}

const uint8_t* RawCommandTail(uint16_t& count) {
    count = commandTailLength;
    return commandTail;
}

const LineChar* RawEnvironmentEntry(uint16_t index) {
    uint16_t segment = EnvironmentSegment();
    if (segment == 0) return 0;
    uint16_t offset = 0;
    // The block is strings ended by 0, and one more 0 after the last; it is at most 32 KiB.
    for (uint16_t skipped = 0; skipped < index; ++skipped) {
        if (FarByte(segment, offset) == 0) return 0;
        while (offset < 0x8000 && FarByte(segment, offset) != 0) ++offset;
        ++offset;
    }
    if (offset >= 0x8000 || FarByte(segment, offset) == 0) return 0;
    uint16_t length = 0;
    while (length < sizeof environmentEntry - 1 && FarByte(segment, uint16_t(offset + length)) != 0) {
        environmentEntry[length] = LineChar(FarByte(segment, uint16_t(offset + length)));
        ++length;
    }
    environmentEntry[length] = 0;
    return environmentEntry;
}

DirectoryText CurrentDirectory() {
    uint16_t drive = 0x1900;
    asm volatile("int $0x21" : "+a"(drive) : : "cc");
    char path[68];
    path[0] = 0;
    asm volatile("int $0x21" : : "a"(uint16_t(0x4700)), "d"(uint16_t(0)), "S"(path) : "cc", "memory");
    DirectoryText text;
    text.Clear();
    text.AppendCharacter(uint8_t('A' + uint8_t(drive)));
    text.AppendCharacter(':');
    text.AppendCharacter('\\');
    text.Append(path);
    return text;
}

uint8_t FindFirstEntry(const PathText& pattern, uint8_t attributeMask, SearchRecord& record) {
    char asciiz[80];
    CopyAsAsciiz(pattern, 79, asciiz);
    uint8_t code = SearchCall(0x4E00, asciiz, attributeMask);
    if (code != 0) return code;
    record.handle = ++searchGeneration;
    record.position = 0;
    TakeFoundName(record);
    return 0;
}

uint8_t FindNextEntry(SearchRecord& record) {
    if (record.handle != searchGeneration || searchGeneration == 0) return 18;
    uint8_t code = SearchCall(0x4F00, 0, 0);
    if (code != 0) return code;
    ++record.position;
    TakeFoundName(record);
    return 0;
}

uint8_t RunProgram(const PathText& path, const TailText& tail) {
    char program[80];
    CopyAsAsciiz(path, 79, program);
    uint8_t block[128];
    uint8_t count = uint8_t(tail.Length() < 126 ? tail.Length() : 126);
    block[0] = count;
    for (uint8_t i = 0; i < count; ++i) block[i + 1] = tail.chars[i];
    block[count + 1] = 13;
    uint16_t segment = ProgramSegment();
    ExecParameters parameters = {0, uint16_t(uintptr_t(block)), segment, 0x5C, segment, 0x6C, segment};
    ForgetConsoleLines();
    return uint8_t(DosExec(program, &parameters));
}

// DOS runs one program at a time: no job of an earlier command writes on.
bool BackgroundOutputWaiting() { return false; }
void WriteBackgroundOutput() {}

void EndProgram(uint8_t exitCode) {
    RestoreInterruptVectors();
    asm volatile("int $0x21" : : "a"(uint16_t(0x4C00 | exitCode)));
    __builtin_unreachable();
}
