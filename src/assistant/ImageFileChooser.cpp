/*
 * Opens Qt's file dialog, with no parent window, filtered to PNG and JPEG. A cancelled dialog
 * gives an empty path, which is reported as nothing.
 */
#include "assistant/ImageFileChooser.h"

#include <QFileDialog>

namespace norvex {

std::optional<QString> QtImageFileChooser::choose()
{
    const QString path =
        QFileDialog::getOpenFileName(nullptr, QString(), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg)"));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace norvex
