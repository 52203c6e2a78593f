#pragma once

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <string>

namespace norvex::test {

// A picture of the given size and colour in one of Qt's formats ("PNG", "BMP", "JPEG").
inline std::string pictureBytes(int width, int height, const char* format, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return std::string(out.constData(), static_cast<size_t>(out.size()));
}

inline QImage decoded(const std::string& bytes)
{
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

inline void writeFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

}  // namespace norvex::test
