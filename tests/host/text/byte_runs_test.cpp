// The word-at-a-time scans of byte runs.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/text/byte_runs.h"

using namespace host::text;

namespace {

// The word-at-a-time scans end where a byte-at-a-time one would: every
// byte at the edge of each class, at every place in and past a word.
TEST(ByteRuns, EndAtTheFirstByteOutsideTheirClass) {
    auto printable = [](unsigned char b) { return b >= 0x20 && b < 0x7F; };
    auto plainText = [&](unsigned char b) { return printable(b) || b == '\r' || b == '\n'; };
    auto asciiButEscape = [](unsigned char b) { return b < 0x80 && b != 0x1B; };
    auto byByte = [](const std::string& bytes, auto inClass) {
        size_t i = 0;
        while (i < bytes.size() && inClass(static_cast<unsigned char>(bytes[i]))) ++i;
        return i;
    };
    const unsigned char edges[] = {0x00, 0x01, 0x0A, 0x0D, 0x1B, 0x1F, 0x20, 0x21, 0x7E, 0x7F, 0x80, 0x9B, 0xC3, 0xFF};
    for (unsigned char edge : edges) {
        for (size_t at = 0; at < 20; ++at) {
            for (size_t length : {at + 1, at + 9, size_t(24)}) {
                std::string bytes(length, 'x');
                if (at < length) bytes[at] = char(edge);
                if (length > at + 3) bytes[at + 3] = '\n';  // a second stop behind the first
                SCOPED_TRACE(testing::Message() << "byte " << int(edge) << " at " << at << " of " << length);
                EXPECT_EQ(host::text::PrintableRun(bytes.data(), bytes.size()), byByte(bytes, printable));
                EXPECT_EQ(host::text::PlainTextRun(bytes.data(), bytes.size()), byByte(bytes, plainText));
                EXPECT_EQ(host::text::AsciiRunWithoutEscape(bytes.data(), bytes.size()), byByte(bytes, asciiButEscape));
            }
        }
    }
}

}  // namespace
