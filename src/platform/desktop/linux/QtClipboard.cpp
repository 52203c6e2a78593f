/*
 * Reads and writes the system clipboard through QGuiApplication, converting between std::string
 * and Qt text or bytes. Missing content gives std::nullopt rather than an empty string.
 */
#include "platform/desktop/linux/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace norvex {

std::optional<std::string> QtClipboard::text() const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText()) return std::nullopt;
    return mime->text().toStdString();
}

std::optional<std::string> QtClipboard::data(const std::string& mimeType) const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    const QString type = QString::fromStdString(mimeType);
    if (!mime || !mime->hasFormat(type)) return std::nullopt;
    const QByteArray bytes = mime->data(type);
    // The bytes are copied with their length, so zero bytes inside survive; a present but empty
    // format gives an empty string, not nullopt.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void QtClipboard::setText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace norvex
