// The sample templates are written by the tool at every build, byte for byte
// as they are kept in templates/.
#include <filesystem>

#include "support/files.h"
#include "tool.h"

namespace tt {
namespace {

// The loop goes over the kept files, so a sample the build no longer writes fails, but an extra
// file in the build folder goes unnoticed.
TEST(SampleTemplates, TheBuildWritesThemByteForByteAsKept) {
    const std::filesystem::path kept = std::filesystem::path(QUILPOST_SOURCE_DIR) / "templates";
    const std::filesystem::path built = std::filesystem::path(QUILPOST_BINARY_DIR) / "templates";
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kept)) {
        if (entry.path().extension() != ".BIN") continue;
        samples++;
        std::string want = pmtest::ReadFile(entry.path().string());
        std::string got = pmtest::ReadFile((built / entry.path().filename()).string());
        // An empty kept file would equal an empty built one, and the comparison below would pass
        // without comparing anything.
        EXPECT_FALSE(want.empty()) << entry.path();
        // Compared inside EXPECT_TRUE so that a difference prints the file name and not two binary
        // files.
        EXPECT_TRUE(got == want) << entry.path().filename() << " differs from what the build wrote";
    }
    // Without this an empty folder would pass, as the loop would never run.
    EXPECT_GT(samples, 0);
}

// The two runs differ only in the output name, so equal bytes also show that the name does not get
// into the template.
TEST_F(ToolTest, MakingATemplateTwiceGivesTheSameBytes) {
    const std::vector<std::string> args = {"new",    "--size", "#10",      "--language", "postscript",
                                           "--from", "A|B",    "--offset", "0.5,0.5"};
    std::vector<std::string> first = args, second = args;
    first.insert(first.end(), {"-o", Path("a.BIN")});
    second.insert(second.end(), {"-o", Path("b.BIN")});
    ASSERT_EQ(Tool(first).status, 0);
    ASSERT_EQ(Tool(second).status, 0);
    EXPECT_EQ(pmtest::ReadFile(Path("a.BIN")), pmtest::ReadFile(Path("b.BIN")));
}

}  // namespace
}  // namespace tt
