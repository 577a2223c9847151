#include "platform/core/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(Resources, FindsByPathWithoutExtensionInOrderAndStaysInsideTheRoot) {
    fs::path root = fs::temp_directory_path() / ("morvale-res-" + std::to_string(::getpid()));
    fs::create_directories(root / "assets/resources/text/statics");
    fs::create_directories(root / "bin");
    std::ofstream(root / "assets/resources/text/statics/versions.json") << "{\"v\":1}";
    std::ofstream(root / "assets/resources/text/statics/versions.txt") << "older";
    std::ofstream(root / "secret.json") << "outside";

    ASSERT_TRUE(Resources::LocateDefaultRoot((root / "bin" / "morvale").string()));
    EXPECT_EQ(Resources::Root(), (root / "assets/resources").string());
    EXPECT_EQ(Resources::LoadText("text/statics/versions").value(), "{\"v\":1}");
    EXPECT_FALSE(Resources::LoadText("text/statics/missing").has_value());
    EXPECT_FALSE(Resources::LoadText("../../secret").has_value());
    fs::remove_all(root);
}

}  // namespace
}  // namespace platform
