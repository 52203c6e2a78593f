// Memory of the voice agent's road (session link, voice player, jitter buffer) when the site sends
// speech faster than it plays: MESSAGES messages (default 60) of 62.5 s of speech each, just under
// the socket's 4 MiB message bound, one every SECONDS_APART seconds of playback (default 2), in
// virtual time. One figure a line: the resident set before, after every tenth message, at the end,
// its peak, and how much it grows per message from the tenth on.
//   build/bench/site/norvex_voice_flood_bench [MESSAGES [SECONDS_APART]]
#include "ResidentMemory.h"
#include "audio/VoicePlayer.h"
#include "site/SessionLink.h"
#include "support/FakeVoiceOutput.h"
#include "support/FakeWebSocket.h"
#include "support/ManualScheduler.h"
#include "support/TestEnvironment.h"
#include "util/ProcessConstants.h"

#include <QByteArray>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace norvex;
using namespace norvex::bench;

namespace {

const std::string kToken = "abcdefghijklmnopqrst";
constexpr int kSamplesPerMessage = 1'500'000;  // 62.5 s at 24 kHz: 4,000,000 Base64 characters
constexpr int kRenderFrames = 240;             // 10 ms, as the sound server asks

// The bot's speech as the site sends it: 16-bit little-endian mono PCM in Base64.
std::string speechMessage()
{
    QByteArray pcm(2 * kSamplesPerMessage, '\0');
    for (int i = 0; i < kSamplesPerMessage; ++i) {
        const auto value = static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 220 / 24000));
        pcm[2 * i] = static_cast<char>(value & 0xff);
        pcm[2 * i + 1] = static_cast<char>((value >> 8) & 0xff);
    }
    return R"({"trigger":"realtime_audio.bot_output","data":{"chunk":")" + pcm.toBase64().toStdString() +
           R"(","sample_rate":24000}})";
}

}  // namespace

int main(int argc, char** argv)
{
    // The run's files and every process it starts go with it, however it ends.
    test::enterTestHome();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int messages = argc > 1 ? std::atoi(argv[1]) : 60;
    const double secondsApart = argc > 2 ? std::strtod(argv[2], nullptr) : 2;
    setProcessConstants({});
    std::printf("voice_flood_messages %d\n", messages);
    std::printf("voice_flood_seconds_of_speech_per_message %.1f\n", kSamplesPerMessage / RATE);
    std::printf("voice_flood_seconds_played_between_messages %.1f\n", secondsApart);

    auto time = std::make_shared<test::VirtualTime>();
    auto sockets = std::make_shared<test::FakeWebSocketFactory>();
    auto link = SessionLink::make(ORIGINS[0] + "/r/" + kToken,
                                  {sockets, std::make_shared<test::ManualScheduler>(time, "norvex.link"),
                                   std::make_shared<test::ManualScheduler>(time, "main"), [] { return false; }});
    auto engine = std::make_unique<test::FakeVoiceOutput>();
    test::FakeVoiceOutput* output = engine.get();
    auto player = VoicePlayer::create(std::move(engine), std::make_shared<test::ManualScheduler>(time, "norvex.voice"));
    // As the app hands the link's voice to the player.
    link->onVoice = [player](const SessionLink::VoiceEvent& event) {
        if (event.kind == SessionLink::VoiceEvent::Kind::audio) player->play(event.audio, event.sampleRateHz);
    };
    link->open();
    time->runUntilIdle();

    const int pullsApart = static_cast<int>(secondsApart * RATE / kRenderFrames);
    const double before = residentMiB();
    resetResidentPeak();
    std::printf("voice_flood_rss_before_mib %.0f\n", before);
    double afterTenth = before;
    for (int sent = 0; sent < messages; ++sent) {
        sockets->text(speechMessage());
        time->runUntilIdle();
        for (int pull = 0; pull < pullsApart; ++pull) output->pull(kRenderFrames);
        if ((sent + 1) % 10 != 0) continue;
        const double now = residentMiB();
        std::printf("voice_flood_rss_after_%d_messages_mib %.0f\n", sent + 1, now);
        if (sent + 1 == 10) afterTenth = now;
    }
    const double after = residentMiB();
    std::printf("voice_flood_rss_end_mib %.0f\n", after);
    std::printf("voice_flood_rss_peak_mib %.0f\n", peakResidentMiB());
    if (messages > 10)
        std::printf("voice_flood_rss_growth_per_message_from_the_tenth_mib %.2f\n",
                    (after - afterTenth) / (messages - 10));
    link->finish();
    time->dropPending();
    return 0;
}
