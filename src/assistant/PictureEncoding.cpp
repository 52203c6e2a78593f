/*
 * Prepares a picture for the site under a byte limit. PNG or JPEG data already within the limit
 * passes through, recognised by its leading bytes alone. Anything else Qt can decode is scaled
 * into 1280 × 720 on a white canvas and encoded as JPEG at quality 85, then 60, then 40, until one
 * version fits.
 */
#include "assistant/PictureEncoding.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace norvex {

namespace {

bool startsWith(const std::string& bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                      [](unsigned char want, char have) { return want == static_cast<unsigned char>(have); });
}

std::optional<std::string> jpeg(const QImage& image, int quality)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", quality)) return std::nullopt;
    return std::string(out.constData(), static_cast<size_t>(out.size()));
}

}  // namespace

QSize fittedPictureSize(QSize pixels)
{
    const double w = pixels.width();
    const double h = pixels.height();
    // Example: 2560 × 1000 gives min(0.5, 1, 0.72) = 0.5, so 1280 × 500. A 640 × 480 picture keeps
    // a scale of 1.
    const double scale = std::min({1280.0 / w, 1.0, 720.0 / h});
    // std::round rounds halves away from zero.
    return QSize(std::max(static_cast<int>(std::round(w * scale)), 1),
                 std::max(static_cast<int>(std::round(h * scale)), 1));
}

std::optional<EncodedPicture> encodePicture(const std::string& bytes)
{
    // PNG or JPEG data over the limit falls through, to be decoded and encoded again smaller.
    if (bytes.size() <= kMaxPictureBytes) {
        if (startsWith(bytes, {0x89, 0x50, 0x4E, 0x47})) return EncodedPicture{"image/png", bytes};
        if (startsWith(bytes, {0xFF, 0xD8})) return EncodedPicture{"image/jpeg", bytes};
    }

    QImage decoded;
    if (!decoded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())) ||
        decoded.width() <= 0 || decoded.height() <= 0)
        return std::nullopt;

    QImage canvas(fittedPictureSize(decoded.size()), QImage::Format_RGBA8888);
    if (canvas.isNull()) return std::nullopt;
    // Filling first puts white under any transparent parts, since JPEG has no alpha channel.
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        if (!painter.isActive()) return std::nullopt;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(canvas.rect(), decoded);
    }

    for (int quality : {85, 60, 40}) {
        auto encoded = jpeg(canvas, quality);
        if (encoded && encoded->size() <= kMaxPictureBytes) return EncodedPicture{"image/jpeg", std::move(*encoded)};
    }
    // Nothing when even quality 40 stays over the limit.
    return std::nullopt;
}

}  // namespace norvex
