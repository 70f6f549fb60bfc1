// The filter's shortcuts against its rules: a child's output, cut into
// reads of any size, comes out of the filter exactly as it does a byte at a
// time through every rule, and leaves the same state behind.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz_input.h"
#include "platform/host/emulation/child_output.h"

using namespace host::emulation;

namespace {

bool SameState(const host::emulation::OutputFilter& a, const host::emulation::OutputFilter& b) {
    if (a.state != b.state || a.combining != b.combining || a.utf8Left != b.utf8Left) return false;
    if (std::string(a.lastCharacter.bytes, a.lastCharacter.length) !=
        std::string(b.lastCharacter.bytes, b.lastCharacter.length))
        return false;
    if (a.state != host::emulation::OutputFilter::kGround && a.held != b.held) return false;
    if (a.titleSet != b.titleSet || a.title != b.title || a.inOsc != b.inOsc || (a.inOsc && a.osc != b.osc)) return false;
    if (a.utf8Left > 0 && (a.utf8Bytes != b.utf8Bytes || a.utf8Value != b.utf8Value ||
                           a.utf8Lowest != b.utf8Lowest || a.utf8Highest != b.utf8Highest))
        return false;
    return true;
}

}  // namespace

// The first byte is the size of each read (0: all in one); the rest is the
// child's output.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader header{data, size < 1 ? size : 1};
    size_t readSize = header.Take();
    const char* output = reinterpret_cast<const char*>(data) + header.next;
    size_t count = size - header.next;
    if (readSize == 0) readSize = count;

    host::emulation::OutputFilter shortcuts, rules;
    std::string shortcutsOut, shortcutsModes, rulesOut, rulesModes;
    for (size_t done = 0; done < count;) {
        size_t piece = count - done < readSize ? count - done : readSize;
        host::emulation::FilterForLibvterm(shortcuts, output + done, piece, shortcutsOut, shortcutsModes);
        done += piece;
    }
    host::emulation::FilterForLibvtermByteByByte(rules, output, count, rulesOut, rulesModes);
    Require(shortcutsOut == rulesOut, "the shortcuts pass on what the rules pass on");
    Require(shortcutsModes == rulesModes, "the shortcuts send the terminal what the rules send it");
    Require(SameState(shortcuts, rules), "the shortcuts leave the filter as the rules leave it");
    return 0;
}
