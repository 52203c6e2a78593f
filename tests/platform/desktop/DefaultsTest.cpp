#include "platform/desktop/linux/JsonFileDefaults.h"
#include "support/TestEnvironment.h"
#include "util/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

using namespace norvex;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Booleans, numbers, texts, lists and dictionaries must stay apart; signedness may not.
std::string kind(const json& value)
{
    if (value.is_boolean()) return "boolean";
    if (value.is_number_integer()) return "integer";
    if (value.is_number()) return "number";
    if (value.is_string()) return "text";
    if (value.is_array()) return "list";
    return value.is_object() ? "dictionary" : "other";
}

class JsonFileDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::path(test::testHome()) / ("defaults-" + std::to_string(counter++));
        fs::remove_all(folder);
        path = (folder / "norvex-audio" / "defaults.json").string();
    }
    std::string fileText() const
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void writeFile(const std::string& text) const
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }

    static inline int counter = 0;
    fs::path folder;
    std::string path;
};

}  // namespace

TEST_F(JsonFileDefaultsTest, KeepsEveryKindApartAcrossReload)
{
    const json values = {{"autoRecord", false},
                         {"count", 3},
                         {"ratio", 0.5},
                         {"translateLang", "de"},
                         {"origins", json::array({"https://x.example"})},
                         {"window", {{"x", 10}, {"y", 20}}}};
    {
        JsonFileDefaults defaults(path);
        for (const auto& [key, value] : values.items()) defaults.set(key, value);
        EXPECT_TRUE(defaults.lastWriteSucceeded());
    }
    JsonFileDefaults reloaded(path);
    for (const auto& [key, value] : values.items()) {
        const auto stored = reloaded.value(key);
        ASSERT_TRUE(stored) << key;
        EXPECT_EQ(kind(*stored), kind(value)) << key;
        EXPECT_EQ(*stored, value) << key;
    }
    EXPECT_FALSE(reloaded.switchOn("autoRecord"));
    EXPECT_TRUE(reloaded.switchOn("showWindow"));
    EXPECT_EQ(reloaded.textList("origins"), std::vector<std::string>{"https://x.example"});

    reloaded.remove("count");
    EXPECT_FALSE(JsonFileDefaults(path).value("count"));

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(JsonFileDefaultsTest, SwitchesCountAsOnUnlessFalse)
{
    JsonFileDefaults defaults(path);
    defaults.set("keyScreens", "no");
    defaults.set("showWindow", 0);
    EXPECT_TRUE(defaults.switchOn("keyScreens"));
    EXPECT_TRUE(defaults.switchOn("showWindow"));
    EXPECT_TRUE(defaults.switchOn("missing"));
}

TEST_F(JsonFileDefaultsTest, UnreadableFileIsMovedAsideAndLogged)
{
    for (const char* bad : {"{not json", "[1,2,3]", "\"text\""}) {
        SetUp();
        writeFile(bad);
        JsonFileDefaults defaults(path);
        EXPECT_FALSE(defaults.value("anything"));
        bool keptAside = false;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            if (entry.path().filename().string().rfind("defaults.json.bad-", 0) == 0) {
                std::ifstream aside(entry.path());
                std::stringstream text;
                text << aside.rdbuf();
                keptAside = text.str() == bad;
            }
        }
        EXPECT_TRUE(keptAside) << bad;
        EXPECT_FALSE(fs::exists(path)) << bad;
        defaults.set("ok", true);
        EXPECT_EQ(fileText(), R"({"ok":true})");
    }
}

TEST_F(JsonFileDefaultsTest, ReplacesTheFileWholeWithoutLeftovers)
{
    JsonFileDefaults defaults(path);
    for (int i = 0; i < 20; ++i) defaults.set("n", i);
    EXPECT_EQ(fileText(), R"({"n":19})");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(JsonFileDefaultsTest, UnwritableFolderReportsFailureAndKeepsTheValue)
{
    // A plain file where the folder should be: no one, not even root, can write below it.
    fs::create_directories(folder);
    std::ofstream(fs::path(path).parent_path()) << "in the way";
    JsonFileDefaults defaults(path);
    defaults.set("a", 1);
    EXPECT_FALSE(defaults.lastWriteSucceeded());
    EXPECT_EQ(defaults.value("a"), json(1));
}
