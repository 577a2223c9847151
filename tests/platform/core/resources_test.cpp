/*
 * Checks how the resources root is derived from the program's path and how text is then loaded
 * from it by a name without extension. Each test builds a small directory tree under the temporary
 * folder, calls LocateDefaultRoot with a program path inside it, and compares the root that
 * Resources keeps. That root is static state, so one test or case can see what the previous one
 * left.
 */
#include "platform/core/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Relative to the folder that holds the program: from usr/bin it leads to
// usr/share/morvale/resources.
constexpr const char* kInstalled = "../share/morvale/resources";

// Every call in one process yields the same path and wipes it first, so two roots cannot be in use
// at once.
fs::path FreshRoot() {
    fs::path root = fs::temp_directory_path() / ("morvale-res-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    return root;
}

TEST(Resources, FindsByPathWithoutExtensionInOrderAndStaysInsideTheRoot) {
    fs::path root = FreshRoot();
    fs::create_directories(root / "share/morvale/resources/text/statics");
    fs::create_directories(root / "bin");
    std::ofstream(root / "share/morvale/resources/text/statics/versions.json") << "{\"v\":1}";
    // Both files match the name "versions", and the lookup below must answer with the JSON one.
    std::ofstream(root / "share/morvale/resources/text/statics/versions.txt") << "older";
    // Lies one level above the resources root, exactly where "../secret" would lead if a name
    // could climb out.
    std::ofstream(root / "share/morvale/secret.json") << "outside";

    ASSERT_TRUE(Resources::LocateDefaultRoot((root / "bin" / "morvale").string(), kInstalled));
    EXPECT_EQ(Resources::Root(), (root / "share/morvale/resources").string());
    EXPECT_EQ(Resources::LoadText("text/statics/versions").value(), "{\"v\":1}");
    EXPECT_FALSE(Resources::LoadText("text/statics/missing").has_value());
    EXPECT_FALSE(Resources::LoadText("../secret").has_value());
    fs::remove_all(root);
}

// The program finds its own resources from where its file is, not from the folder it was
// started in, and never takes a resources folder that merely lies somewhere above it.
TEST(Resources, LocatesTheBuildTreeOrTheInstalledPrefixBesideTheProgram) {
    struct Case {
        const char* name;
        const char* program;
        const char* resources;  // created; "" for none
        const char* expected;   // "" when nothing may be found
    };
    const Case cases[] = {
        {"build tree", "build/morvale", "build/assets/resources", "build/assets/resources"},
        {"installed prefix", "usr/bin/morvale", "usr/share/morvale/resources",
         "usr/share/morvale/resources"},
        {"prefix moved elsewhere", "opt/games/moved/bin/morvale",
         "opt/games/moved/share/morvale/resources", "opt/games/moved/share/morvale/resources"},
        {"folder two levels up is not ours", "a/b/bin/morvale", "a/assets/resources", ""},
        {"nothing installed", "usr/bin/morvale", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path root = FreshRoot();
        fs::create_directories((root / c.program).parent_path());
        std::ofstream(root / c.program) << "";
        if (*c.resources != '\0')
            fs::create_directories(root / c.resources);
        // Drops the root found by the previous case, so a failed lookup cannot be mistaken for a
        // successful one.
        Resources::SetRoot("");
        bool found = Resources::LocateDefaultRoot((root / c.program).string(), kInstalled);
        EXPECT_EQ(found, *c.expected != '\0');
        EXPECT_EQ(Resources::Root(), found ? (root / c.expected).string() : "");
        fs::remove_all(root);
    }
}

TEST(Resources, ALinkToTheProgramFindsTheResourcesOfItsTarget) {
    fs::path root = FreshRoot();
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/morvale/resources");
    fs::create_directories(root / "home/bin");
    std::ofstream(root / "usr/bin/morvale") << "";
    // There is no share folder under home, so the lookup can succeed only by following the link to
    // usr/bin.
    fs::create_symlink(root / "usr/bin/morvale", root / "home/bin/morvale");

    ASSERT_TRUE(Resources::LocateDefaultRoot((root / "home/bin/morvale").string(), kInstalled));
    EXPECT_EQ(Resources::Root(), (root / "usr/share/morvale/resources").string());
    // The answer comes from the running process and not from the argument, so this test must be
    // built into a binary named test_core.
    EXPECT_EQ(fs::path(Resources::RunningExecutable("ignored")).filename(), "test_core");
    fs::remove_all(root);
}

}  // namespace
}  // namespace platform
