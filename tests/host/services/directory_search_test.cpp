// Directory searches and completion over a real file system.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "completion/file_completion.h"
#include "core/shell_globals.h"
#include "platform/host/services/directory_search.h"
#include "platform/host/text/cp437.h"

using namespace host::services;

namespace {

// Runs pattern searches and Tab completion against real directories made under /tmp. Tests fill a
// TemporaryTree, whose destructor deletes it again, then collect a search to its end through
// AllNames or press Tab repeatedly through HostCompletion. The expected lists fix the order, the
// case rules and the meaning of wildcards. Completion also depends on global state: the fixture
// resets the cursor and the two flags, while searchPath is left for each test to set.
class TemporaryTree {
public:
    TemporaryTree() {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // string literal.
        char name[] = "/tmp/shell-search-XXXXXX";
        root = mkdtemp(name);
    }
    ~TemporaryTree() { system(("rm -rf '" + root + "'").c_str()); }
    // A trailing slash makes a directory, anything else a one-byte file. Parents are not created,
    // so "src/" has to be added before "src/Main.cpp". The returned path keeps the slash.
    std::string Add(const std::string& relative) {
        std::string path = root + "/" + relative;
        if (path.back() == '/')
            mkdir(path.c_str(), 0755);
        else
            std::ofstream(path) << "x";
        return path;
    }
    std::string root;
};

// Follows one search to its end: the first call fills the record, and each further call continues
// from that same record until a code other than 0 comes back.
std::vector<std::string> AllNames(const std::string& pattern) {
    SearchRecord record = {};
    std::vector<std::string> names;
    uint8_t code = host::services::FindEntries(pattern, 0x37, record);
    while (code == 0) {
        names.push_back(host::text::Utf8OfCodePoints(record.foundName.chars, record.foundName.Length()));
        code = FindNextEntry(record);
    }
    // 18 means the names ran out. A missing directory gives 3, so a mistyped path cannot pass as
    // an empty list.
    EXPECT_EQ(code, 18);
    return names;
}

TEST(DosWildcards, KeepTheirMeaningOnTheHost) {
    // A final "*.*" does not demand a dot, so "foo" matches "fo*.*". A "?" needs one character: in
    // "f?o*.*" against "fo" it takes the "o", and nothing is left for the pattern's own "o".
    struct { const char* pattern; const char* name; bool matches; } cases[] = {
        {"fo*.*", "foo", true},       {"fo*.*", "fo.txt", true},   {"fo*.*", "format.com", true},
        {"fo*.*", "Foo", false},      {"*.*", "x", true},          {"*.*", "a.b.c", true},
        {"f?o*.*", "fxo", true},      {"f?o*.*", "fo", false},     {"a b*.*", "a b c.txt", true},
    };
    for (auto c : cases) EXPECT_EQ(host::services::DosWildcardMatches(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(HostSearch, SortedCaseSensitiveLongNamesNeverDotNames) {
    TemporaryTree tree;
    for (const char* name : {"make.sh", "Makefile", "a very long file name.txt", ".hidden", "mz/", "ma"}) tree.Add(name);
    // Order is by byte value, so "Makefile" comes before every lowercase name. The directory is
    // listed without its slash.
    EXPECT_EQ(AllNames(tree.root + "/*.*"),
              (std::vector<std::string>{"Makefile", "a very long file name.txt", "ma", "make.sh", "mz"}));
    EXPECT_EQ(AllNames(tree.root + "/ma*.*"), (std::vector<std::string>{"ma", "make.sh"}));
    SearchRecord record = {};
    // A name set beforehand shows that neither failure, no match (18) or no such directory (3),
    // overwrites the record's name.
    record.foundName.Assign("kept");
    EXPECT_EQ(host::services::FindEntries(tree.root + "/zz*.*", 0x37, record), 18);
    EXPECT_EQ(host::services::FindEntries(tree.root + "/nowhere/*.*", 0x37, record), 3);
    EXPECT_EQ(host::text::Utf8OfCodePoints(record.foundName.chars, record.foundName.Length()), "kept");
}

TEST(HostSearch, AWordBeginningWithTildeSearchesTheHomeDirectory) {
    TemporaryTree tree;
    tree.Add("notes.txt");
    // Copied before setenv, because the pointer from getenv may no longer hold the old value once
    // the variable changes.
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", tree.root.c_str(), 1);
    EXPECT_EQ(AllNames("~/no*.*"), std::vector<std::string>{"notes.txt"});
    setenv("HOME", savedHome.c_str(), 1);
}

class HostCompletion : public ::testing::Test {
protected:
    void SetUp() override {
        completionRestart = true;
        completionActive = false;
        pathCursor = 0;
    }
    // Completions of `word` on successive Tabs, as CompleteFileName gives them.
    std::vector<std::string> Completions(const std::string& word, int presses) {
        // Each press gets a fresh line with the same word and no flag is reset in between, so
        // moving on to the next name relies on the global state alone.
        std::vector<std::string> out;
        for (int i = 0; i < presses; ++i) {
            LineText line;
            line.Assign(word.c_str());
            CompletionText text = CompleteFileName(line);
            out.push_back(host::text::Utf8OfCodePoints(text.chars, text.Length()));
        }
        return out;
    }
    TemporaryTree tree;
};

TEST_F(HostCompletion, AThreeDirectoryPathKeepsEachNamesOwnCase) {
    std::string a = tree.Add("a/"), b = tree.Add("b/"), c = tree.Add("c/");
    tree.Add("a/GitLab-Runner");
    tree.Add("c/git-upload-pack-with-a-long-name");
    tree.Add("c/gitk");
    searchPath.Assign((a + ":" + b + ":" + c).c_str());
    // Keeps names in the directory the tests were started from out of the matches.
    ASSERT_EQ(chdir(tree.root.c_str()), 0);
    // A sole match is followed by nothing on the second Tab, whereas the two names for "git" come
    // round again on the third.
    EXPECT_EQ(Completions("Gi", 2), (std::vector<std::string>{"tLab-Runner", ""}));
    EXPECT_EQ(Completions("git", 3), (std::vector<std::string>{"-upload-pack-with-a-long-name", "k", "-upload-pack-with-a-long-name"}));
}

TEST_F(HostCompletion, AWordWithADirectorySearchesThatDirectory) {
    tree.Add("src/");
    tree.Add("src/Main.cpp");
    tree.Add("src/my notes.txt");
    searchPath.Clear();
    EXPECT_EQ(Completions(tree.root + "/src/M", 1), std::vector<std::string>{"ain.cpp"});
    EXPECT_EQ(Completions(tree.root + "/src/", 3), (std::vector<std::string>{"Main.cpp", "my\\ notes.txt", "Main.cpp"}));
}

}  // namespace

namespace {

// A listing kept from an earlier Tab never hides what changed in the
// directory since: names added, removed and renamed are seen at once.
TEST(HostSearch, AKeptListingFollowsEveryChangeOfTheDirectory) {
    TemporaryTree tree;
    std::string added = tree.Add("added/"), removed = tree.Add("removed/"), renamed = tree.Add("renamed/");
    // Add takes a path relative to the root, so the root and its slash are cut off:
    // "<root>/added/" becomes "added/".
    for (const std::string& directory : {added, removed, renamed})
        for (const char* name : {"alpha", "alpine", "beta"}) tree.Add(directory.substr(tree.root.size() + 1) + "/" + name);
    // Only a directory that has not changed for a while is kept.
    usleep(2200 * 1000);
    // These first searches give a listing the chance to be kept; without them the later ones could
    // not meet a stale one.
    for (const std::string& directory : {added, removed, renamed})
        EXPECT_EQ(AllNames(directory + "/al*.*"), (std::vector<std::string>{"alpha", "alpine"}));
    tree.Add("added/alps");
    unlink((removed + "/alpha").c_str());
    rename((renamed + "/alpine").c_str(), (renamed + "/alpaca").c_str());
    EXPECT_EQ(AllNames(added + "/al*.*"), (std::vector<std::string>{"alpha", "alpine", "alps"}));
    EXPECT_EQ(AllNames(removed + "/al*.*"), (std::vector<std::string>{"alpine"}));
    EXPECT_EQ(AllNames(renamed + "/al*.*"), (std::vector<std::string>{"alpaca", "alpha"}));
}

TEST(HostSearch, APlainWordMatchesTheNamesThatBeginWithItAndWildcardsKeepTheirMeaning) {
    TemporaryTree tree;
    for (const char* name : {"file1", "file1.txt", "file10", "File1", "xfile1", "f.i.le"}) tree.Add(name);
    EXPECT_EQ(AllNames(tree.root + "/file1*.*"), (std::vector<std::string>{"file1", "file1.txt", "file10"}));
    EXPECT_EQ(AllNames(tree.root + "/f?le1*.*"), (std::vector<std::string>{"file1", "file1.txt", "file10"}));
    // With a leading "*" the 1 may stand anywhere, so only "f.i.le" drops out.
    EXPECT_EQ(AllNames(tree.root + "/*1*.*"), (std::vector<std::string>{"File1", "file1", "file1.txt", "file10", "xfile1"}));
}

}  // namespace
