#include "platform/desktop/linux/QtImageFileChooser.h"

#include <QApplication>
#include <QFileDialog>

namespace norvex {

std::optional<QString> QtImageFileChooser::choose()
{
    // Asked from a panel, which stays above other windows: the dialog belongs to it and shows above it.
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg)"));
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace norvex
