/*
 * Tests JsonFileDefaults, which keeps settings in a JSON file. Each JSON kind must come back
 * unchanged after a reload, and a switch counts as on unless stored false. Unreadable or odd files
 * are moved aside to a "defaults.json.bad-" sibling and logged once. Each write replaces the file
 * whole, and a failed write keeps the value in memory and logs only the start and end of a streak.
 * The fixture gives every case a fresh folder under the test home through a counter. The last test
 * starts the defaults in a forked child that gives up root, so file permissions bind it as they
 * would an ordinary user.
 */
#include "platform/desktop/linux/JsonFileDefaults.h"
#include "support/LogFileText.h"
#include "support/TestEnvironment.h"
#include "util/Log.h"
#include "util/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <functional>
#include <set>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace norvex;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Booleans, numbers, texts, lists and dictionaries must stay apart; signedness may not.
std::string kind(const json& value)
{
    // Booleans are tested first so that they never fall into the number checks.
    if (value.is_boolean()) return "boolean";
    // is_number is also true for integers, so the integer test must come first: 3 reads "integer"
    // and 0.5 reads "number".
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
        // counter is shared by all cases and grows on each SetUp, so every case gets its own
        // folder, and so does every hand-made SetUp call in a loop. remove_all clears what an
        // earlier run left there.
        folder = fs::path(test::testHome()) / ("defaults-" + std::to_string(counter++));
        fs::remove_all(folder);
        // The file sits in a norvex-audio folder that does not exist yet, so the defaults must
        // create it.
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
        // The temporary stream is flushed and closed at the end of the statement, before anything
        // reads the file.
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
    // The first instance is destroyed by now, so this one sees only what reached the file.
    JsonFileDefaults reloaded(path);
    for (const auto& [key, value] : values.items()) {
        const auto stored = reloaded.value(key);
        ASSERT_TRUE(stored) << key;
        // json equality compares numbers by value across kinds, so 3 coming back as 3.0 would pass
        // EXPECT_EQ alone; comparing kind() catches that.
        EXPECT_EQ(kind(*stored), kind(value)) << key;
        EXPECT_EQ(*stored, value) << key;
    }
    EXPECT_FALSE(reloaded.switchOn("autoRecord"));
    // showWindow was never set, yet counts as on: a missing key is on.
    EXPECT_TRUE(reloaded.switchOn("showWindow"));
    EXPECT_EQ(reloaded.textList("origins"), std::vector<std::string>{"https://x.example"});

    reloaded.remove("count");
    // remove reaches the file: a fresh instance on the same path no longer finds count.
    EXPECT_FALSE(JsonFileDefaults(path).value("count"));

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the owner may read or write the file: mode 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(JsonFileDefaultsTest, SwitchesCountAsOnUnlessFalse)
{
    JsonFileDefaults defaults(path);
    defaults.set("keyScreens", "no");
    defaults.set("showWindow", 0);
    // Neither the text "no" nor the number 0 turns a switch off; only false does.
    EXPECT_TRUE(defaults.switchOn("keyScreens"));
    EXPECT_TRUE(defaults.switchOn("showWindow"));
    EXPECT_TRUE(defaults.switchOn("missing"));
}

TEST_F(JsonFileDefaultsTest, UnreadableFileIsMovedAsideAndLogged)
{
    // Two of these are valid JSON but not an object, and they count as unreadable just like the
    // broken text.
    for (const char* bad : {"{not json", "[1,2,3]", "\"text\""}) {
        // SetUp is called by hand so that each bad text gets its own empty folder.
        SetUp();
        writeFile(bad);
        JsonFileDefaults defaults(path);
        EXPECT_FALSE(defaults.value("anything"));
        bool keptAside = false;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            // rfind from position 0 is a prefix test; what follows "bad-" is not fixed.
            if (entry.path().filename().string().rfind("defaults.json.bad-", 0) == 0) {
                std::ifstream aside(entry.path());
                std::stringstream text;
                text << aside.rdbuf();
                keptAside = text.str() == bad;
            }
        }
        EXPECT_TRUE(keptAside) << bad;
        // The bad file was moved, not copied. The next set then writes a file holding only the new
        // key, in compact form.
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
    // Twenty writes leave just defaults.json in the folder, with no temporary or backup file
    // beside it.
    EXPECT_EQ(files, 1);
}

TEST_F(JsonFileDefaultsTest, UnwritableFolderReportsFailureAndKeepsTheValue)
{
    // A plain file where the folder should be: no one, not even root, can write below it.
    fs::create_directories(folder);
    // A stream opened on the parent path creates a plain file named norvex-audio, so that folder
    // can never be created.
    std::ofstream(fs::path(path).parent_path()) << "in the way";
    JsonFileDefaults defaults(path);
    defaults.set("a", 1);
    EXPECT_FALSE(defaults.lastWriteSucceeded());
    // The write failed, but the value still answers from memory.
    EXPECT_EQ(defaults.value("a"), json(1));
}

// A full disk fails every change: the log tells when the failures begin and when they end.
TEST_F(JsonFileDefaultsTest, AStreakOfFailedWritesIsLoggedOnceAndSoIsTheRecovery)
{
    const fs::path parent = fs::path(path).parent_path();
    // remove_all comes first because after a recovery the parent is a folder holding
    // defaults.json.
    const auto blockFolder = [&] {
        fs::remove_all(parent);
        fs::create_directories(folder);
        std::ofstream(parent) << "in the way";
    };
    blockFolder();
    JsonFileDefaults defaults(path);
    // LogTail collects only the log text added after it was made.
    const test::LogTail log;
    for (int i = 0; i < 5; ++i) defaults.set("n", i);
    // Removing the blocking file lets the next set create the folder and succeed.
    fs::remove(parent);
    for (int i = 5; i < 8; ++i) defaults.set("n", i);
    EXPECT_EQ(fileText(), R"({"n":7})");
    blockFolder();
    defaults.set("n", 8);
    defaults.set("n", 9);

    const std::string added = log.added();
    // Exactly three lines. Set 0 logs the first failure and set 5 logs the recovery, while sets 1
    // to 4, 6 and 7 log nothing. Set 8 logs the new failure and set 9 stays silent.
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 3) << added;
    const std::string failed = "defaults: could not write " + path + " (";
    const size_t firstFailure = added.find(failed);
    const size_t recovery = added.find("defaults: " + path + " is written again\n");
    // rfind finds the last failure line; if there were only one, it would equal firstFailure and
    // the order check against recovery fails.
    const size_t nextFailure = added.rfind(failed);
    EXPECT_LT(firstFailure, recovery) << added;
    EXPECT_LT(recovery, nextFailure) << added;
    EXPECT_NE(nextFailure, std::string::npos) << added;
}

namespace {

std::string textOf(const fs::path& path)
{
    // Read in binary mode so bytes are compared exactly as stored.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What stands at `path`, told apart well enough to see that nothing was lost or changed.
std::string fingerprint(const fs::path& path)
{
    std::error_code error;
    // symlink_status reports a link as itself. Following the /dev/zero link would send textOf into
    // reading an endless device.
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || status.type() == fs::file_type::not_found) return "nothing";
    switch (status.type()) {
        case fs::file_type::symlink:
            return "link to " + fs::read_symlink(path).string();
        case fs::file_type::fifo:
            return "fifo";
        case fs::file_type::directory: {
            std::string entries = "folder:";
            for (const auto& entry : fs::directory_iterator(path)) entries += " " + entry.path().filename().string();
            return entries;
        }
        default:
            return "file " + textOf(path);
    }
}

std::set<std::string> asideNames(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Full paths are kept so they can be fingerprinted later and matched against the onDisk
        // keys.
        if (entry.path().filename().string().starts_with("defaults.json.bad-")) names.insert(entry.path().string());
    }
    return names;
}

// Root may read and rename anything, so as root the defaults start in a child process that gave
// root up; otherwise in a child as well, alike. Returns whether the defaults started and kept a
// value set afterwards.
bool startAsOrdinaryUser(const std::string& path, const std::string& stateFolder)
{
    // Exit codes of the child: 2 if it could not give up root, 1 if the value was not kept, 0 on
    // success. _exit skips the parent's copied exit handlers.
    const pid_t child = fork();
    if (child == 0) {
        // setgid must come before setuid: once the user id is given up, the group can no longer be
        // changed.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        // The child's log goes into this folder, where the test reads norvex-audio.log.
        setenv("XDG_STATE_HOME", stateFolder.c_str(), 1);
        JsonFileDefaults defaults(path);
        defaults.set("a", 1);
        _exit(defaults.value("a") == json(1) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Anything but a normal exit with 0 counts as failure, including a signal.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A private folder in the program's home that the ordinary user of startAsOrdinaryUser() can reach:
// while it exists, others may pass through the home (never list it), which only its user may enter
// otherwise. Inside the home it goes with the program however the program ends.
struct SharedFolder {
    const fs::path home{test::testHome()};
    // homeWas is taken when the member is initialised, before the constructor body adds
    // others_exec, so the destructor can restore the home's original mode.
    const fs::perms homeWas{fs::status(home).permissions()};
    fs::path root;
    SharedFolder()
    {
        fs::permissions(home, fs::perms::others_exec, fs::perm_options::add);
        std::string pattern = (home / "shared-XXXXXX").string();
        // mkdtemp fills in the Xs inside pattern's own buffer. On failure root stays empty, so the
        // destructor removes nothing.
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "no shared folder in " << home;
            return;
        }
        root = pattern;
        // Mode 0711: the owner has full access, and others may only pass through.
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }
    ~SharedFolder()
    {
        std::error_code ignored;
        if (!root.empty()) fs::remove_all(root, ignored);
        // The error codes keep the destructor from throwing if removal or restoring fails.
        fs::permissions(home, homeWas, ignored);
    }
    // A folder the ordinary user owns.
    fs::path make(const std::string& name) const
    {
        const fs::path folder = root / name;
        fs::create_directories(folder);
        giveAway(folder);
        return folder;
    }
    static void giveAway(const fs::path& path)
    {
        if (geteuid() == 0) {
            // Only root can change owners. Without root the child runs as the same user, so
            // ownership already fits. lchown changes a link itself, not what it points to.
            EXPECT_EQ(lchown(path.c_str(), 65534, 65534), 0) << path;
        }
    }
};

}  // namespace

TEST(JsonFileDefaults, BadFilesAreNeverLostAndTheDefaultsStart)
{
    const auto write = [](const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
        // Every file written for a case is given away as well, so the child owns what it must
        // move.
        SharedFolder::giveAway(path);
    };
    const auto stamp = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    const struct {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& file, int round)> prepare;
        int rounds;
        bool movable;
    } cases[] = {
        {"damaged twice in one second, beside older asides",
         [&](const fs::path&, const fs::path& file, int round) {
             if (round == 0) {
                 // Asides dated this second and the next already exist, so names built from the
                 // current second are taken. The final check expects these files untouched.
                 for (auto second : {stamp(), stamp() + 1})
                     write(file.string() + ".bad-" + std::to_string(second), "older aside");
             }
             // The round number makes each round's damaged text different, so the two moved files
             // can be told apart.
             write(file, "{damaged " + std::to_string(round));
         },
         2, true},
        {"damaged in a read-only folder",
         [&](const fs::path& folder, const fs::path& file, int) {
             write(file, "[1,2]");
             // The folder keeps read and pass-through but loses write, so nothing in it can be
             // renamed; this case expects the file left in place.
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         },
         1, false},
        {"unreadable",
         [&](const fs::path&, const fs::path& file, int) {
             write(file, R"({"kept":true})");
             // The owner may write but not read the file, so its contents cannot be loaded.
             fs::permissions(file, fs::perms::owner_write);
         },
         1, true},
        {"a folder",
         [&](const fs::path&, const fs::path& file, int) {
             fs::create_directory(file);
             write(file / "inside", "x");
             SharedFolder::giveAway(file);
         },
         1, true},
        {"a FIFO",
         [&](const fs::path&, const fs::path& file, int) {
             ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
             SharedFolder::giveAway(file);
         },
         1, true},
        {"a device",
         [&](const fs::path&, const fs::path& file, int) {
             // A link to a device; fingerprint records "link to /dev/zero", so the checks see the
             // link itself moved, not the device.
             fs::create_symlink("/dev/zero", file);
             SharedFolder::giveAway(file);
         },
         1, true},
        {"over 1 MiB",
         [&](const fs::path&, const fs::path& file, int) {
             // A valid object, but its text runs past 1 MiB; this case expects it moved aside like
             // the damaged ones.
             write(file, "{\"k\":\"" + std::string(1024 * 1024, 'x') + "\"}");
         },
         1, true},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SharedFolder shared;
        const fs::path state = shared.make("state");
        const fs::path folder = shared.make("defaults-" + std::to_string(index++));
        const fs::path file = folder / "defaults.json";
        // Maps each new aside path to the fingerprint of what stood at the file before that round.
        std::map<std::string, std::string> onDisk;  // everything that must survive, by where it is now
        for (int round = 0; round < c.rounds; ++round) {
            c.prepare(folder, file, round);
            const std::set<std::string> asidesBefore = asideNames(folder);
            const std::string original = fingerprint(file);
            // Its length marks where this round's log text begins.
            const std::string logBefore = textOf(state / "norvex-audio.log");

            EXPECT_TRUE(startAsOrdinaryUser(file, state)) << "round " << round;

            std::set<std::string> added;
            for (const std::string& name : asideNames(folder)) {
                if (!asidesBefore.contains(name)) added.insert(name);
            }
            if (c.movable) {
                // Each round adds exactly one aside, and the file then holds only what the child
                // set.
                EXPECT_EQ(added.size(), 1u) << "round " << round;
                if (!added.empty()) onDisk[*added.begin()] = original;
                EXPECT_EQ(fingerprint(file), R"(file {"a":1})") << "round " << round;
            } else {
                EXPECT_TRUE(added.empty());
                // A file that cannot be moved must also not be written over.
                EXPECT_EQ(fingerprint(file), original) << "written over";
            }
            const std::string logged = textOf(state / "norvex-audio.log").substr(logBefore.size());
            EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
            // One log line per start: it names the folder the file was moved to, or says nothing
            // is saved.
            EXPECT_NE(logged.find(c.movable ? "; moved to " + folder.string() : "nothing is saved"), std::string::npos)
                << logged;
        }
        // Every moved file still holds what it held. In the twice-damaged case, both rounds'
        // asides exist side by side.
        for (const auto& [where, what] : onDisk) EXPECT_EQ(fingerprint(where), what) << where;
        for (const std::string& name : asideNames(folder)) {
            if (!onDisk.contains(name)) {
                // Any other aside must be one of the older ones written in round 0.
                EXPECT_EQ(fingerprint(name), "file older aside") << name;
            }
        }
    }
}
