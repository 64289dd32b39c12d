// The shipped help library against the program's help tables, and where the
// help manager looks for a library.
#include "help/library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ids.h"
#include "res/load.h"

using namespace pm::help;
namespace fs = std::filesystem;

namespace {

// LoadResource reports the size in bytes, hence the halving; an odd last byte is dropped. A
// resource that is not found gives an empty vector, which the callers assert against before they
// index it.
std::vector<USHORT> Words(ULONG type, ULONG id) {
    ULONG size = 0;
    const USHORT* data = static_cast<const USHORT*>(pm::res::LoadResource(NULLHANDLE, type, id, &size));
    return data ? std::vector<USHORT>(data, data + size / 2) : std::vector<USHORT>();
}

Library Shipped() {
    Library lib;
    std::string error;
    EXPECT_EQ(ReadLibrary(QUILPOST_SOURCE_DIR "/resources/quilpost.ipf", &lib, &error), 0u) << error;
    return lib;
}

// Every window of the help table, every item of its subtables, their
// extended help and the general and keys help have a panel: a control added
// without its help fails here.
TEST(ShippedLibrary, HasAPanelForEveryIdOfTheHelpTables) {
    Library lib = Shipped();
    // A set, so a panel that several items share counts once towards the minimum below.
    std::set<USHORT> needed = {IDH_GENERAL, IDH_KEYS};
    std::vector<USHORT> table = Words(RT_HELPTABLE, IDH_TABLE);
    ASSERT_FALSE(table.empty());
    // The table is a run of three-word entries, window, subtable and extended help panel, closed
    // by a zero word. The bound keeps i + 2 inside the data should that zero be absent.
    for (std::size_t i = 0; i + 2 < table.size() && table[i] != 0; i += 3) {
        needed.insert(table[i + 2]);
        std::vector<USHORT> sub = Words(RT_HELPSUBTABLE, table[i + 1]);
        ASSERT_FALSE(sub.empty()) << "subtable " << table[i + 1];
        // The first word of a subtable is the length of an entry in words, so optional words after
        // the item and its panel are stepped over. With a length of 2 the entries start at words
        // 1, 3, 5 and so on.
        for (std::size_t k = 1; k + 1 < sub.size() && sub[k] != 0; k += sub[0]) needed.insert(sub[k + 1]);
    }
    // Catches a walk that stopped early, which would otherwise pass with few panels checked.
    EXPECT_GT(needed.size(), 30u);
    for (USHORT panel : needed) EXPECT_NE(lib.Find(panel), nullptr) << "no help panel " << panel;
    EXPECT_FALSE(lib.index.empty());
}

class Folders : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("helpdirs-" + std::to_string(getpid()));
        fs::create_directories(root_);
        // A std::string cannot be made from the null that getenv returns for an unset variable.
        // Unset and empty are both kept as "", and TearDown unsets the variable for either.
        saved_ = std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS") : "";
    }
    void TearDown() override {
        unsetenv("HELP");
        if (saved_.empty())
            unsetenv("XDG_DATA_DIRS");
        else
            setenv("XDG_DATA_DIRS", saved_.c_str(), 1);
        fs::remove_all(root_);
    }
    // One byte is enough for the searches, which go by name, and makes the file invalid as a
    // library for the reading tests. The temporary stream closes at the end of its statement, so
    // the file is complete on return.
    std::string Put(const std::string& folder) {
        fs::create_directories(root_ / folder);
        std::string path = (root_ / folder / "Test.Hlp").string();
        std::ofstream(path) << "x";
        return path;
    }
    std::string Dir(const std::string& folder) { return (root_ / folder).string(); }
    fs::path root_;
    std::string saved_;
};

TEST_F(Folders, HelpPathComesFirstInItsOrderThenXdgDataDirs) {
    std::string second = Put("b");
    std::string xdg = Put("share/quilpost");
    setenv("XDG_DATA_DIRS", Dir("share").c_str(), 1);
    // Both separators are used on purpose, and neither "missing" nor "a" exists yet, so the search
    // has to pass over them to reach "b".
    setenv("HELP", (Dir("missing") + ";" + Dir("a") + ":" + Dir("b")).c_str(), 1);
    EXPECT_EQ(FindLibrary("Test.Hlp"), second);
    // HELP is unchanged; the new file alone changes the answer, so the folders are looked at
    // afresh on each call.
    std::string first = Put("a");
    EXPECT_EQ(FindLibrary("Test.Hlp"), first);
    unsetenv("HELP");
    EXPECT_EQ(FindLibrary("Test.Hlp"), xdg);
    EXPECT_EQ(FindLibrary("Other.Hlp"), "");
}

TEST_F(Folders, TheExecutablesFolderAndShareBesideItFollowHelp) {
    unsetenv("HELP");
    // The folder is never created: the list names folders whether they exist or not.
    setenv("XDG_DATA_DIRS", Dir("none").c_str(), 1);
    std::vector<std::string> folders = LibraryFolders();
    std::string exe = fs::read_symlink("/proc/self/exe").parent_path().string();
    ASSERT_GE(folders.size(), 3u);
    EXPECT_EQ(folders[0], exe);
    // Normalising removes the "..": for a program in /x/bin this is /x/share/quilpost.
    EXPECT_EQ(folders[1], (fs::path(exe) / ".." / "share" / "quilpost").lexically_normal().string());
    EXPECT_EQ(folders[2], Dir("none") + "/quilpost");
}

TEST_F(Folders, ReadingGivesTheHelpManagersErrorCodes) {
    Library lib;
    std::string error;
    EXPECT_EQ(ReadLibrary(Dir("nowhere/Test.Hlp"), &lib, &error), HMERR_OPEN_LIB_FILE);
    std::string bad = Put("bad");
    EXPECT_EQ(ReadLibrary(bad, &lib, &error), HMERR_INVALID_LIB_FILE);
    EXPECT_EQ(error, bad + ":1: text before :userdoc.");
}

// A library larger than any help text (a sparse file of 64 GiB, or one just
// past the bound) is refused with the help error, before it is held.
TEST_F(Folders, ALibraryLargerThanTheBoundIsRefusedUnread) {
    const struct {
        const char* name;
        unsigned long long size;
        ULONG rc;
    } cases[] = {
        {"sparse_64_GiB", 64ULL << 30, HMERR_READ_LIB_FILE},
        {"one_byte_past_the_bound", kLibraryBound + 1, HMERR_READ_LIB_FILE},
        {"at_the_bound", kLibraryBound, HMERR_INVALID_LIB_FILE},  // read, and then refused as no library
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Put(c.name);
        // Lengthens the one-byte file with a hole that reads as zeros, so even 64 GiB takes next
        // to no disk space.
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
        Library lib;
        std::string error;
        EXPECT_EQ(ReadLibrary(path, &lib, &error), c.rc) << error;
        if (c.rc == HMERR_READ_LIB_FILE) {
            EXPECT_EQ(error, path + ": larger than a help library may be (16 MiB)");
        }
    }
}

}  // namespace
