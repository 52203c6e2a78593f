/*
 * Converts Qt pictures into fixed-size 4:2:0 frames. convert() first brings the picture to a
 * 32-bit layout and asks fitInto() where it lands in the frame. It paints the frame black when the
 * picture will not fill it, then has libswscale scale it into that rectangle with BT.709
 * coefficients. The scaler stays in scaler_ and is reused while sizes repeat.
 */
#include "platform/media/linux/FrameConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace norvex {

namespace {

int evenAtLeastTwo(double length)
{
    // Truncates, then rounds down to even, never below 2: 6.9 gives 6, 7.5 gives 6, 1.2 gives 2.
    return std::max(2, static_cast<int>(length) / 2 * 2);
}

// Black in limited-range 4:2:0.
void fillBlack(AVFrame* frame)
{
    for (int row = 0; row < frame->height; ++row)
        std::memset(frame->data[0] + row * frame->linesize[0], 16, frame->width);
    for (int plane = 1; plane < 3; ++plane) {
        // Each chroma plane has half the rows and half the bytes per row of luma.
        for (int row = 0; row < frame->height / 2; ++row) {
            std::memset(frame->data[plane] + row * frame->linesize[plane], 128, frame->width / 2);
        }
    }
}

}  // namespace

QRect fitInto(int sourceWidth, int sourceHeight, int videoWidth, int videoHeight)
{
    // A source with no size fills the whole video.
    if (sourceWidth <= 0 || sourceHeight <= 0) return {0, 0, videoWidth, videoHeight};
    // Sizes rounded to even pixels differ a little in aspect; that is stretched, not barred.
    const double aspects =
        (static_cast<double>(sourceWidth) / sourceHeight) / (static_cast<double>(videoWidth) / videoHeight);
    // 1920x1080 into 1280x720 gives aspects 1 and the full frame.
    if (std::abs(aspects - 1) < 0.01) return {0, 0, videoWidth, videoHeight};
    const double scale =
        std::min(static_cast<double>(videoWidth) / sourceWidth, static_cast<double>(videoHeight) / sourceHeight);
    // The tiny bias keeps a product that should be whole from truncating one below it through
    // rounding error.
    const int width = std::min(videoWidth, evenAtLeastTwo(sourceWidth * scale + 1e-9));
    const int height = std::min(videoHeight, evenAtLeastTwo(sourceHeight * scale + 1e-9));
    // Offsets are halved and rounded down to even, so chroma addressed at half the offset lines
    // up. For 1280x1024 into 1280x720 the scale is 0.703125 and the fit is 900x720. x is then
    // 380/4*2 = 190, and y is 0.
    return {(videoWidth - width) / 4 * 2, (videoHeight - height) / 4 * 2, width, height};
}

FrameConverter::FrameConverter(int width, int height) : width_(width), height_(height) {}

FrameConverter::~FrameConverter()
{
    sws_freeContext(scaler_);
}

bool FrameConverter::convert(const QImage& picture, AVFrame* frame)
{
    if (picture.isNull()) return false;
    // 32-bit pixels in memory order B, G, R, X on this (little-endian) machine.
    const QImage source = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32 ||
                                  picture.format() == QImage::Format_ARGB32_Premultiplied
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    const QRect fit = fitInto(source.width(), source.height(), width_, height_);
    // Recreated only when the source size or the fit changes. The target is the fit rectangle, not
    // the whole frame.
    scaler_ = sws_getCachedContext(scaler_, source.width(), source.height(), AV_PIX_FMT_BGR0, fit.width(), fit.height(),
                                   AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return false;
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // Source range 1 is full-range RGB and target range 0 is limited-range output. The last three
    // values leave brightness, contrast and saturation neutral.
    sws_setColorspaceDetails(scaler_, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    // Only when bars remain, since a full-size fit overwrites every pixel.
    if (fit.width() != width_ || fit.height() != height_) fillBlack(frame);

    const uint8_t* sourcePlanes[1] = {source.constBits()};
    const int sourceStrides[1] = {static_cast<int>(source.bytesPerLine())};
    // Pointers move to the fit's top-left corner, with chroma at half the even offsets. The
    // frame's own strides are passed so each scaled row lands on its frame row.
    uint8_t* targetPlanes[3] = {
        frame->data[0] + fit.y() * frame->linesize[0] + fit.x(),
        frame->data[1] + fit.y() / 2 * frame->linesize[1] + fit.x() / 2,
        frame->data[2] + fit.y() / 2 * frame->linesize[2] + fit.x() / 2,
    };
    // True when the scaler wrote any rows.
    return sws_scale(scaler_, sourcePlanes, sourceStrides, 0, source.height(), targetPlanes, frame->linesize) > 0;
}

}  // namespace norvex
