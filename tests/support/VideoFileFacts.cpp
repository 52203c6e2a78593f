/*
 * Inspects a video file through FFmpeg's libavformat, libavcodec and libswscale. Input opens the
 * file, picks the video stream av_find_best_stream ranks best, converts that stream's timestamps
 * to milliseconds from its start and closes the file when it goes out of scope. readVideoFile only
 * demuxes, gathering codec, size, duration and the times of all packets and of key packets;
 * decodeVideoFrame decodes the whole stream and keeps, as an RGB32 picture, the frame nearest a
 * requested time. longestKeyFrameGapMs relies on the sorted times that readVideoFile leaves.
 */
#include "support/VideoFileFacts.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>

namespace norvex::test {

namespace {

struct Input {
    AVFormatContext* format = nullptr;
    // Stays -1 when the file has no video stream, and open then fails.
    int stream = -1;
    ~Input() { avformat_close_input(&format); }

    bool open(const std::string& path)
    {
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(format, nullptr) < 0) return false;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        return stream >= 0;
    }
    // Example: time base 1/90000, start_time 3600, pts 93600: 90000 ticks, rescaled with rounding
    // to 1000 ms.
    std::int64_t millis(std::int64_t pts) const
    {
        const AVStream* s = format->streams[stream];
        const std::int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        return av_rescale_q(pts - start, s->time_base, {1, 1000});
    }
};

}  // namespace

// Example: key frames at 0, 2000 and 4000 ms and a last frame at 5500 give gaps of 2000, 2000 and
// a tail of 1500, so 2000; with no key frames the result is 0.
std::int64_t VideoFileFacts::longestKeyFrameGapMs() const
{
    std::int64_t longest = 0;
    for (size_t i = 1; i < keyFrameTimesMs.size(); ++i) {
        longest = std::max(longest, keyFrameTimesMs[i] - keyFrameTimesMs[i - 1]);
    }
    if (!keyFrameTimesMs.empty() && !frameTimesMs.empty()) {
        // back() is the latest time only because readVideoFile sorted both lists.
        longest = std::max(longest, frameTimesMs.back() - keyFrameTimesMs.back());
    }
    return longest;
}

std::optional<VideoFileFacts> readVideoFile(const std::string& path)
{
    Input input;
    if (!input.open(path)) return std::nullopt;
    const AVCodecParameters* parameters = input.format->streams[input.stream]->codecpar;
    VideoFileFacts facts;
    facts.h264 = parameters->codec_id == AV_CODEC_ID_H264;
    // Only the exact High profile number counts; High 10 and other numbers give false.
    facts.highProfile = parameters->profile == FF_PROFILE_H264_HIGH;
    facts.width = parameters->width;
    facts.height = parameters->height;
    // The container's duration is in AV_TIME_BASE units (microseconds); it stays 0 when the
    // container gives none.
    if (input.format->duration != AV_NOPTS_VALUE) facts.durationS = input.format->duration / double(AV_TIME_BASE);
    AVPacket* packet = av_packet_alloc();
    // The one packet is reused: each is unreferenced after use; packets of other streams and
    // packets with no pts are skipped.
    while (av_read_frame(input.format, packet) >= 0) {
        if (packet->stream_index == input.stream && packet->pts != AV_NOPTS_VALUE) {
            const std::int64_t time = input.millis(packet->pts);
            facts.frameTimesMs.push_back(time);
            if (packet->flags & AV_PKT_FLAG_KEY) facts.keyFrameTimesMs.push_back(time);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // Packets arrive in decode order, where reordered frames put pts out of order; sorting yields
    // the presentation order the header promises.
    std::sort(facts.frameTimesMs.begin(), facts.frameTimesMs.end());
    std::sort(facts.keyFrameTimesMs.begin(), facts.keyFrameTimesMs.end());
    return facts;
}

std::optional<QImage> decodeVideoFrame(const std::string& path, std::int64_t timeMs)
{
    Input input;
    if (!input.open(path)) return std::nullopt;
    const AVCodecParameters* parameters = input.format->streams[input.stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codec(
        avcodec_alloc_context3(decoder), [](AVCodecContext* c) { avcodec_free_context(&c); });
    // On any failure the deleter frees the context on return.
    if (!codec || avcodec_parameters_to_context(codec.get(), parameters) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        return std::nullopt;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::optional<QImage> picture;
    // Starting at the largest value makes the first decoded frame always the best so far.
    std::int64_t bestDistance = INT64_MAX;
    // Drains every frame the decoder holds; receive fails once it needs more input or is finished,
    // which ends the loop.
    const auto take = [&] {
        while (avcodec_receive_frame(codec.get(), frame) >= 0) {
            const std::int64_t distance = std::llabs(input.millis(frame->best_effort_timestamp) - timeMs);
            // Strictly less, so on a tie the earlier decoded frame stays.
            if (distance < bestDistance) {
                bestDistance = distance;
                QImage image(frame->width, frame->height, QImage::Format_RGB32);
                SwsContext* scaler =
                    sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                   frame->height, AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
                const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
                // Reads the source as BT.709 limited range and writes full range, with brightness
                // 0 and contrast and saturation 1.0 in 16.16 fixed point, whatever the stream
                // declares.
                sws_setColorspaceDetails(scaler, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
                uint8_t* planes[1] = {image.bits()};
                const int strides[1] = {static_cast<int>(image.bytesPerLine())};
                // Writes straight into the QImage's buffer, using its bytesPerLine as stride.
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                sws_freeContext(scaler);
                picture = image;
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(input.format, packet) >= 0) {
        if (packet->stream_index == input.stream) {
            avcodec_send_packet(codec.get(), packet);
            take();
        }
        av_packet_unref(packet);
    }
    // A null packet starts draining, so frames still held for reordering come out and take()
    // compares them too; without it the last frames would be missed.
    avcodec_send_packet(codec.get(), nullptr);
    take();
    av_packet_free(&packet);
    av_frame_free(&frame);
    return picture;
}

}  // namespace norvex::test
