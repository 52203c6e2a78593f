/*
 * Runs the whole program in --probe mode with a 0.5 s tap delay and judges it by its audio log
 * rather than by its output, which must stay empty.
 */
#include "PulseTestKit.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

#include <fstream>
#include <sstream>

using namespace norvex::test;

// The "--probe" mode of the program, run as a whole against the test's sound server.
TEST(ProbeModeTest, LogsBothSidesAndHearsTheSpokenSentence)
{
    NORVEX_REQUIRE(requirePulseAudio);
    const std::string state = testHome() + "/probe-state";
    // XDG_STATE_HOME points into the test folder so the log lands in probe-state/norvex-audio.log;
    // 2>&1 folds stderr into the captured output.
    const auto run = runCommand("XDG_STATE_HOME=" + state + " " + NORVEX_PROGRAM + " --probe 0.5 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");  // everything goes to the log

    std::ifstream file(state + "/norvex-audio.log");
    std::stringstream content;
    content << file.rdbuf();
    const QString log = QString::fromStdString(content.str());
    EXPECT_TRUE(log.contains("microphone: ")) << content.str();
    EXPECT_TRUE(log.contains("probe: tap starts 0.5 s after the microphone\n"));
    EXPECT_TRUE(log.contains("call audio: tap "));
    const QRegularExpression second(
        R"(probe second (\d+): \d+ frames in at \d+ Hz \(output device \d+ Hz\), \d+ samples out \(24000 = right\), peak (\d\.\d{3})\n)");
    int seconds = 0;
    double loudest = 0;
    // The per-second lines must be numbered 1, 2, 3 in order, ten in all. The loudest peak above
    // 0.05 counts as the sentence being heard.
    for (auto match = second.globalMatch(log); match.hasNext();) {
        const auto found = match.next();
        EXPECT_EQ(found.captured(1).toInt(), ++seconds);
        loudest = std::max(loudest, found.captured(2).toDouble());
    }
    EXPECT_EQ(seconds, 10);
    EXPECT_GT(loudest, 0.05) << "the spoken sentence was not heard";
    EXPECT_TRUE(log.contains(QRegularExpression(R"(probe: peak \d\.\d{3}, 0 sample-rate change notices\n)")));
}
