#include "support/LogFileText.h"
#include "util/Failure.h"
#include "util/Log.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

using namespace norvex;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove_all(std::filesystem::path(logFilePath()).parent_path()); }
};

}  // namespace

TEST_F(LogTest, CreatesMissingFolderAndWritesStampedLines)
{
    log("microphone: started");
    log("");
    log("two\nlines");
    const std::string content = test::logFileText();
    const QRegularExpression shape(
        R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z microphone: started\n\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z \n)"
        R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z two\nlines\n$)");
    EXPECT_TRUE(shape.match(QString::fromStdString(content)).hasMatch()) << content;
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
    EXPECT_EQ(count, kThreads * kLines);
}

TEST(IsoUtcSeconds, FormatsWithZoneLetter)
{
    EXPECT_EQ(isoUtcSeconds(1740819907), "2025-03-01T09:05:07Z");
    EXPECT_EQ(isoUtcSeconds(0), "1970-01-01T00:00:00Z");
}

TEST(Check, StatusTexts)
{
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
