/*
 * Writes an H.264 MP4 through libavformat and libx264. create checks the settings, builds an
 * Encoding that holds the muxer, encoder, reusable frame and packet, and opens the file; the
 * writer then takes start, append for each frame, and finish or cancel. The Encoding is shared by
 * pointer so that finish can drain the encoder on a detached thread that may outlive the writer.
 * Its mutex keeps that thread, append and cancel from working on the file at once, while status
 * and errorCode are atomics read without the lock.
 */
#include "platform/media/linux/FfmpegVideoWriter.h"

#include "platform/media/linux/FrameConverter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <atomic>
#include <future>
#include <limits>
#include <mutex>
#include <thread>

namespace norvex {

namespace {

// Everything of one file. Shared with the finishing thread, which may outlive the writer.
struct Encoding {
    // The converter is built once for the video's own size.
    Encoding(const VideoSettings& settings) : settings(settings), converter(settings.width, settings.height) {}
    ~Encoding()
    {
        // Frees whatever create managed to allocate, so a half-built Encoding from a failed create
        // is released too; the file is closed here only if finish or cancel left it open.
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
        avcodec_free_context(&codec);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }

    // Sends one frame (or none: the end) and writes every packet the encoder has ready.
    int encode(AVFrame* input)
    {
        // A null input starts draining: receive_packet then hands out the held-back packets and
        // finally AVERROR_EOF.
        int result = avcodec_send_frame(codec, input);
        while (result >= 0) {
            result = avcodec_receive_packet(codec, packet);
            // EAGAIN (more input needed) and EOF (fully drained) both end the loop as success.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
            if (result < 0) return result;
            // Key frames the encoder picks itself move lastKeyPts too, so append's interval counts
            // from the latest key frame of either kind.
            if (packet->flags & AV_PKT_FLAG_KEY) lastKeyPts = std::max(lastKeyPts, packet->pts);
            // The file's last frame lasts one expected frame; the others last until the next.
            packet->duration = 1000 / std::max(1, settings.expectedFramesPerSecond);
            // Converts from the encoder's millisecond base to the base the muxer settled on for
            // the stream when it wrote the header.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            result = av_interleaved_write_frame(format, packet);
        }
        return result;
    }

    // Drains the encoder and completes the file. Returns 0 or the failing call's error.
    int finish()
    {
        int result = encode(nullptr);
        // The trailer is written only after a clean drain; the file is closed either way, and the
        // first error is the one returned.
        if (result >= 0) result = av_write_trailer(format);
        const int closed = avio_closep(&format->pb);
        return result < 0 ? result : closed;
    }

    const VideoSettings settings;
    FrameConverter converter;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::int64_t startMs = 0;
    // -1 lets a first frame at pts 0 pass the later-than check.
    std::int64_t lastPts = -1;
    // Far in the past, so the first frame is always forced key; halved so that pts minus it cannot
    // overflow.
    std::int64_t lastKeyPts = std::numeric_limits<std::int64_t>::min() / 2;
    std::atomic<VideoWriterStatus> status{VideoWriterStatus::Ready};
    std::atomic<int> errorCode{0};
    // Held by whoever works on the file: the owner while encoding, the finishing thread.
    std::mutex working;
};

class FfmpegVideoWriter final : public VideoWriter {
public:
    explicit FfmpegVideoWriter(std::shared_ptr<Encoding> encoding) : encoding_(std::move(encoding)) {}

    bool start(std::int64_t firstFrameTimeMs) override
    {
        Encoding& e = *encoding_;
        // A writer starts only once, from Ready.
        if (e.status != VideoWriterStatus::Ready) return false;
        const int result = avformat_write_header(e.format, nullptr);
        if (result < 0) return fail(result);
        e.startMs = firstFrameTimeMs;
        e.status = VideoWriterStatus::Writing;
        return true;
    }

    bool readyForMoreFrames() const override { return encoding_->status == VideoWriterStatus::Writing; }

    bool append(const VideoFrame& frame) override
    {
        Encoding& e = *encoding_;
        if (e.status != VideoWriterStatus::Writing) return false;
        // pts is milliseconds since start's time zero; earlier frames, or ones not later than the
        // last taken, are dropped without touching the status.
        const std::int64_t pts = frame.timeMs - e.startMs;
        if (pts < 0 || pts <= e.lastPts) return false;
        std::lock_guard lock(e.working);
        int result = av_frame_make_writable(e.frame);
        if (result < 0) return fail(result);
        // A frame the converter cannot take is dropped, but the writer keeps going.
        if (!e.converter.convert(frame.image, e.frame)) return false;
        e.frame->pts = pts;
        // Forced one frame early, so frames at the expected rate never leave a longer gap.
        const std::int64_t frameMs = 1000 / std::max(1, e.settings.expectedFramesPerSecond);
        // With 5000 ms and 10 fps, frameMs is 100, so a frame 4900 ms or more after the last key
        // frame is forced key, before the next expected frame at 5000 would overshoot.
        const bool key = pts - e.lastKeyPts >= e.settings.maxKeyFrameInterval.count() - frameMs;
        e.frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (key) e.lastKeyPts = pts;
        e.lastPts = pts;
        result = e.encode(e.frame);
        if (result < 0) return fail(result);
        return true;
    }

    bool finish(Millis timeout) override
    {
        auto encoding = encoding_;
        // Outside Writing there is nothing to finish; the call only tells whether the file is
        // already complete.
        if (encoding->status != VideoWriterStatus::Writing) return encoding->status == VideoWriterStatus::Completed;
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        // The thread holds its own references to the Encoding and the promise, so after a timeout
        // it still completes, and frees the Encoding, once the writer is gone.
        std::thread([encoding, done] {
            std::lock_guard lock(encoding->working);
            const int result = encoding->finish();
            // A cancel made while finishing has set Cancelled, and this keeps it.
            if (encoding->status == VideoWriterStatus::Writing) {
                encoding->errorCode = result < 0 ? result : 0;
                encoding->status = result < 0 ? VideoWriterStatus::Failed : VideoWriterStatus::Completed;
            }
            done->set_value();
        }).detach();
        // On timeout the result is false while the status may still read Writing.
        if (finished.wait_for(timeout) != std::future_status::ready) return false;
        return encoding->status == VideoWriterStatus::Completed;
    }

    void cancel() override
    {
        Encoding& e = *encoding_;
        if (e.status == VideoWriterStatus::Completed) return;
        // Setting Cancelled first stops further appends and keeps a running finish from reporting
        // Completed.
        e.status = VideoWriterStatus::Cancelled;
        // A finish still running keeps the file open until it ends; otherwise it closes now.
        std::unique_lock lock(e.working, std::try_to_lock);
        // try_to_lock keeps cancel from waiting on a slow finish.
        if (lock.owns_lock() && e.format->pb) avio_closep(&e.format->pb);
    }

    VideoWriterStatus status() const override { return encoding_->status; }
    int errorCode() const override { return encoding_->errorCode; }

private:
    // Records the failing call's code and returns false, so callers can return fail(result)
    // directly.
    bool fail(int code)
    {
        encoding_->errorCode = code;
        encoding_->status = VideoWriterStatus::Failed;
        return false;
    }

    std::shared_ptr<Encoding> encoding_;
};

// The encoder's settings; false when libx264 is missing or refuses them.
bool openEncoder(Encoding& e)
{
    // Only libx264 is taken; without it create returns null.
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder) return false;
    e.codec = avcodec_alloc_context3(encoder);
    if (!e.codec) return false;
    const VideoSettings& s = e.settings;
    AVCodecContext* c = e.codec;
    c->width = s.width;
    c->height = s.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // A millisecond time base, so the pts that append computes go in unchanged.
    c->time_base = {1, 1000};
    c->framerate = {s.expectedFramesPerSecond, 1};
    c->bit_rate = s.averageBitsPerSecond;
    // The key-frame distance in frames: 10 fps and 5000 ms give 50.
    c->gop_size = static_cast<int>(s.expectedFramesPerSecond * s.maxKeyFrameInterval.count() / 1000);
    c->profile = FF_PROFILE_H264_HIGH;
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    // When the container wants global headers, the encoder puts its parameter sets in extradata.
    if (e.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "preset", "superfast", 0);
    av_opt_set(c->priv_data, "profile", "high", 0);
    av_opt_set_int(c->priv_data, "forced-idr", 1, 0);
    if (avcodec_open2(c, encoder, nullptr) < 0) return false;
    // Copied only after opening, once the encoder has filled in its parameters and extradata.
    e.stream->time_base = c->time_base;
    return avcodec_parameters_from_context(e.stream->codecpar, c) >= 0;
}

}  // namespace

std::unique_ptr<VideoWriter> FfmpegVideoWriters::create(const std::string& path, const VideoSettings& settings)
{
    // The encoder's progress lines would go to standard error for every file.
    av_log_set_level(AV_LOG_ERROR);
    // 4:2:0 halves both dimensions for the colour planes, so sizes must be even and at least 2.
    if (settings.width < 2 || settings.height < 2 || settings.width % 2 || settings.height % 2) return nullptr;
    if (settings.expectedFramesPerSecond < 1 || settings.averageBitsPerSecond < 1) return nullptr;
    auto encoding = std::make_shared<Encoding>(settings);
    Encoding& e = *encoding;
    // Any null return from here on drops the shared Encoding, whose destructor frees what was
    // allocated so far.
    if (avformat_alloc_output_context2(&e.format, nullptr, "mp4", path.c_str()) < 0 || !e.format) return nullptr;
    e.stream = avformat_new_stream(e.format, nullptr);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.stream || !e.frame || !e.packet || !openEncoder(e)) return nullptr;
    e.frame->format = AV_PIX_FMT_YUV420P;
    e.frame->width = settings.width;
    e.frame->height = settings.height;
    if (av_frame_get_buffer(e.frame, 0) < 0) return nullptr;
    // The file is created only after every other step has succeeded.
    if (avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return nullptr;
    return std::make_unique<FfmpegVideoWriter>(std::move(encoding));
}

}  // namespace norvex
