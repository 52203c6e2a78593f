#pragma once

#include <QImage>
#include <QSize>

#include <string>

class QWidget;

namespace norvex {

// `content` laid out at `size` and painted, with whatever lies under it transparent.
QImage renderContent(QWidget* content, QSize size);

// Writes `picture` as a PNG file at `path`, whole or not at all. On failure, `error` says why.
bool savePng(const QImage& picture, const std::string& path, std::string& error);

// Saves the shot and says so: "saved PATH" on standard output once the file is written, else
// "could not save PATH: " and the reason on standard error. Returns the exit status, 0 or 1.
int saveShot(const QImage& picture, const std::string& path);

}  // namespace norvex
