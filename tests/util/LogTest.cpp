/*
 * Tests the log writer and its helpers: each message becomes one stamped line in a log file whose
 * folder it creates; line breaks inside a message become spaces; a log that cannot be opened or
 * written is reported once on standard error; a line cut short by a full disk is taken back;
 * concurrent writers never interleave. Also covers isoUtcSeconds and the text of check's failures.
 */
#include "support/FileSizeLimit.h"
#include "support/LogFileText.h"
#include "support/TestEnvironment.h"
#include "util/Failure.h"
#include "util/Log.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

using namespace norvex;

namespace {

class LogTest : public ::testing::Test {
protected:
    // Removing the log's folder before each test makes every test start with no log and no folder,
    // so line counts start from zero.
    void SetUp() override { std::filesystem::remove_all(std::filesystem::path(logFilePath()).parent_path()); }
};

}  // namespace

TEST_F(LogTest, CreatesMissingFolderAndWritesEachMessageAsOneStampedLine)
{
    const struct {
        const char* message;
        const char* written;
    } cases[] = {
        {"microphone: started", "microphone: started"},
        {"", ""},
        // A close reason or a site's text must not be able to start a line of its own.
        {"closed: bye\n2025-03-01T09:05:07Z signed out", "closed: bye 2025-03-01T09:05:07Z signed out"},
        {"a\r\nb\rc\n", "a  b c "},
    };
    for (const auto& c : cases) log(c.message);
    std::istringstream lines(test::logFileText());
    const QRegularExpression stamp(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z )");
    for (const auto& c : cases) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << c.message;
        ASSERT_TRUE(stamp.match(QString::fromStdString(line)).hasMatch()) << line;
        // The stamp, "YYYY-MM-DDTHH:MM:SSZ" plus a space, is 21 characters, so the message starts
        // at offset 21.
        EXPECT_EQ(line.substr(21), c.written);
    }
    std::string extra;
    // An empty message still writes exactly one line, and nothing more follows.
    EXPECT_FALSE(std::getline(lines, extra)) << extra;
}

TEST_F(LogTest, ALogThatCannotBeOpenedIsReportedOnceOnStandardError)
{
    const std::string state = std::getenv("XDG_STATE_HOME");
    // A plain file where the log's folder should be.
    const std::string blocked = test::testHome() + "/blocked-state";
    std::ofstream(blocked) << "in the way";
    // A regular file where the folder must go makes creating the folder and opening the log fail.
    setenv("XDG_STATE_HOME", blocked.c_str(), 1);
    ::testing::internal::CaptureStderr();
    log("probe: first");
    log("probe: second");
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Restored before checking, so a failed expectation cannot leave later tests with the blocked
    // folder.
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    // One line: the path and the system's reason, in whatever language it speaks.
    EXPECT_TRUE(said.starts_with("norvex-audio: cannot write the log " + blocked + "/norvex-audio.log: ")) << said;
    // Two failed writes, one line of report.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(LogTest, AFullDiskTakesBackALineCutShortAndIsReportedOnce)
{
    log("recorder: started");
    const std::string before = test::logFileText();
    std::string said;
    // Room for part of the next line only.
    const int status = test::runWithFileSizeLimit(
        off_t(before.size()) + 30,
        [] {
            log("video: " + std::string(200, 'x'));
            log("video: " + std::string(200, 'y'));
            return 0;
        },
        &said);
    ASSERT_EQ(status, 0);
    // The partial line is gone and the second write adds nothing.
    EXPECT_EQ(test::logFileText(), before);
    EXPECT_TRUE(said.starts_with("norvex-audio: cannot write the log " + logFilePath() + ": ")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    log("recorder: room again");
    // Once there is room, writing resumes.
    EXPECT_TRUE(test::logFileText().ends_with("Z recorder: room again\n"));
}

TEST_F(LogTest, ConcurrentWritersLandWholeLines)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 200;
    const std::string payload(300, 'x');
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t, &payload] {
            for (int i = 0; i < kLines; ++i) log("t" + std::to_string(t) + " " + payload);
        });
    }
    for (auto& writer : writers) writer.join();

    std::istringstream lines(test::logFileText());
    std::string line;
    int count = 0;
    const QRegularExpression whole(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z t\d x{300}$)");
    while (std::getline(lines, line)) {
        ++count;
        ASSERT_TRUE(whole.match(QString::fromStdString(line)).hasMatch()) << line;
    }
    // Every line matching whole and the total being 8 times 200 shows none was lost, split or
    // merged.
    EXPECT_EQ(count, kThreads * kLines);
}

TEST(IsoUtcSeconds, FormatsWithZoneLetter)
{
    EXPECT_EQ(isoUtcSeconds(1740819907), "2025-03-01T09:05:07Z");
    // Zero seconds is the epoch's first second, in UTC with the zone letter.
    EXPECT_EQ(isoUtcSeconds(0), "1970-01-01T00:00:00Z");
}

TEST(Check, StatusTexts)
{
    // Status zero throws nothing; any other status throws a Failure whose description and what()
    // both read "Could not <action> (error N)." with N in signed decimal, the lowest int32
    // included.
    EXPECT_NO_THROW(check(0, "create the audio tap"));
    const struct {
        std::int32_t status;
        const char* expected;
    } cases[] = {
        {-50, "Could not create the audio tap (error -50)."},
        {7, "Could not create the audio tap (error 7)."},
        // A four-character code ('what') is written as its plain signed value.
        {0x77686174, "Could not create the audio tap (error 2003329396)."},
        {INT32_MIN, "Could not create the audio tap (error -2147483648)."},
    };
    for (const auto& c : cases) {
        try {
            check(c.status, "create the audio tap");
            ADD_FAILURE() << "no failure for " << c.status;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.description(), c.expected);
            EXPECT_STREQ(failure.what(), c.expected);
        }
    }
}
