/*
 * Turns a widget into a PNG file. renderContent sizes the widget, lays it out by pumping the event
 * loop and paints it onto a transparent image; saveShot passes that image to savePng and reports
 * the outcome.
 */
#include "app/windows/demo/DemoShot.h"

#include "util/WholeFileWrite.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QLayout>
#include <QWidget>

#include <cstdio>

namespace norvex {

QImage renderContent(QWidget* content, QSize size)
{
    content->resize(size);
    // Layouts settle over a few rounds: a row that changes its form asks for another pass.
    for (int round = 0; round < 3; ++round) {
        if (QLayout* layout = content->layout()) layout->activate();
        // Processing events lets posted resizes and layout requests run between activations.
        QCoreApplication::processEvents();
    }
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // Any area the widget doesn't paint stays transparent.
    picture.fill(Qt::transparent);
    content->render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return picture;
}

bool savePng(const QImage& picture, const std::string& path, std::string& error)
{
    // Encodes into memory first, so a null picture or a failed encode never touches the file at
    // `path`.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (picture.isNull() || !writer.write(picture)) {
        error = picture.isNull() ? "nothing to save" : writer.errorString().toStdString();
        return false;
    }
    const std::optional<std::string> failure =
        replaceFileWhole(path, std::string_view(encoded.constData(), size_t(encoded.size())));
    if (failure) error = *failure;
    return !failure;
}

int saveShot(const QImage& picture, const std::string& path)
{
    std::string error;
    if (!savePng(picture, path, error)) {
        std::fprintf(stderr, "could not save %s: %s\n", path.c_str(), error.c_str());
        std::fflush(stderr);
        return 1;
    }
    std::printf("saved %s\n", path.c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace norvex
