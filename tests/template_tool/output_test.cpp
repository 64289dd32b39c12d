// The tool writes its outputs as the program writes its settings: whole or
// not at all, never through a planted link, and never over anything but a
// regular file; "-o -" writes to standard output.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "support/files.h"
#include "tool.h"

namespace tt {
namespace {

const std::vector<std::string> kNew = {"new", "--size", "DL", "--language", "postscript"};

std::vector<std::string> NewTo(const std::string& output) {
    std::vector<std::string> args = kNew;
    args.insert(args.end(), {"-o", output});
    return args;
}

bool IsRoot() {
    return geteuid() == 0;
}

struct Target {
    const char* name;
    // Makes what stands at (or beside) the output name; false: the row
    // cannot be shown on this machine.
    std::function<bool(const std::string& out, const std::string& dir)> make;
    int status;
    const char* says;
    // What must hold afterwards.
    std::function<void(const std::string& out, const std::string& dir)> check;
};

mode_t ModeOf(const std::string& path) {
    struct stat st = {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

TEST_F(ToolTest, AnOutputIsWrittenOnlyOverARegularFileOrNothing) {
    const std::string secret = "root's own secret";
    const Target cases[] = {
        {"link_planted_at_the_old_temporary_name",
         [&](const std::string& out, const std::string& dir) {
             pmtest::WriteFile(dir + "/victim", secret);
             chmod((dir + "/victim").c_str(), 0600);
             return symlink((dir + "/victim").c_str(), (out + ".new").c_str()) == 0;
         },
         0, "",
         [&](const std::string& out, const std::string& dir) {
             EXPECT_EQ(pmtest::ReadFile(dir + "/victim"), secret);
             EXPECT_TRUE(S_ISLNK(ModeOf(out + ".new")));
             EXPECT_TRUE(S_ISREG(ModeOf(out)));
             EXPECT_EQ(pmtest::ReadFile(out).rfind("%!", 0), 0u);
         }},
        {"device_node",
         [](const std::string& out, const std::string&) {
             return mknod(out.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         1, "not written: it is not a regular file",
         [](const std::string& out, const std::string&) { EXPECT_TRUE(S_ISCHR(ModeOf(out))); }},
        {"fifo", [](const std::string& out, const std::string&) { return mkfifo(out.c_str(), 0600) == 0; }, 1,
         "not written: it is not a regular file",
         [](const std::string& out, const std::string&) { EXPECT_TRUE(S_ISFIFO(ModeOf(out))); }},
        {"folder", [](const std::string& out, const std::string&) { return mkdir(out.c_str(), 0755) == 0; },
         1, "not written: it is not a regular file",
         [](const std::string& out, const std::string&) { EXPECT_TRUE(S_ISDIR(ModeOf(out))); }},
        {"old_file_keeps_its_mode",
         [](const std::string& out, const std::string&) {
             pmtest::WriteFile(out, "old");
             return chmod(out.c_str(), 0640) == 0;
         },
         0, "",
         [](const std::string& out, const std::string&) {
             EXPECT_EQ(ModeOf(out) & 07777, 0640u);
             EXPECT_EQ(pmtest::ReadFile(out).rfind("%!", 0), 0u);
         }},
    };
    for (const Target& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = Path(c.name);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        const std::string out = dir + "/dl.BIN";
        if (!c.make(out, dir)) {
            EXPECT_EQ(c.name, std::string("device_node")) << "cannot make the fixture";
            continue;  // a device node needs root
        }
        Result r = Tool(NewTo(out));
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        c.check(out, dir);
        // No new file is left beside the output, whatever happened.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// A folder that takes no new file: the tool says so and leaves the folder
// as it was. Root passes folder permissions, so the tool runs as nobody.
TEST_F(ToolTest, AReadOnlyFolderGetsNoOutputAndTheToolSaysWhy) {
    const std::string dir = Path("ro");
    ASSERT_EQ(mkdir(dir.c_str(), 0555), 0);
    chmod(Path("").c_str(), 0755);
    std::string runner = IsRoot() ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    Result r = Tool(NewTo(dir + "/dl.BIN"), runner);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("cannot be written: the folder or the file may not be written"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(ToolTest, ADashWritesTheOutputToStandardOutput) {
    std::filesystem::remove("-");  // the tool runs in the build folder
    ASSERT_EQ(Tool(NewTo(Path("file.BIN"))).status, 0);
    Result r = Tool(NewTo("-"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, pmtest::ReadFile(Path("file.BIN")));
    EXPECT_FALSE(std::filesystem::exists("-"));
}

}  // namespace
}  // namespace tt
