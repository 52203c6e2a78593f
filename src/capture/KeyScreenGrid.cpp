// A picture reduced to the picker's grid of mean grey levels.
#include "capture/KeyScreens.h"

#include <QImage>

namespace norvex {

namespace {
constexpr int kThumbWidth = 320;
constexpr int kThumbHeight = 180;
constexpr int kBlock = 10;
}  // namespace

std::optional<Grid> KeyScreens::grid(const QImage& picture)
{
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return std::nullopt;
    // Stretched to the thumbnail, aspect not kept; the cheap scaling is enough for block means.
    const QImage thumb = picture.scaled(kThumbWidth, kThumbHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                             .convertToFormat(QImage::Format_Grayscale8);
    if (thumb.isNull()) return std::nullopt;
    Grid cells(KeyScreenPicker::kGridCells, 0);
    std::vector<int> sums(KeyScreenPicker::kGridCells, 0);
    for (int y = 0; y < kThumbHeight; ++y) {
        const uchar* line = thumb.constScanLine(y);
        int* row = sums.data() + (y / kBlock) * KeyScreenPicker::kGridColumns;
        for (int x = 0; x < kThumbWidth; ++x) row[x / kBlock] += line[x];
    }
    for (int i = 0; i < KeyScreenPicker::kGridCells; ++i)
        cells[i] = static_cast<std::uint8_t>(sums[i] / (kBlock * kBlock));
    return cells;
}

}  // namespace norvex
