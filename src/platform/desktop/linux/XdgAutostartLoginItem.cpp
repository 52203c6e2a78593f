#include "platform/desktop/linux/XdgAutostartLoginItem.h"

#include "util/Paths.h"
#include "util/WholeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace norvex {

namespace {

// Whether the [Desktop Entry] group of `text` sets Hidden to true.
bool saysHidden(const QString& text)
{
    bool inEntry = false;
    for (const QString& rawLine : text.split('\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inEntry || equals < 0) continue;
        if (line.left(equals).trimmed() == "Hidden" && line.mid(equals + 1).trimmed() == "true") return true;
    }
    return false;
}

}  // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(std::string filePath, std::string programPath)
    : filePath_(std::move(filePath)), programPath_(std::move(programPath))
{
}

std::string XdgAutostartLoginItem::standardPath()
{
    return configHome() + "/autostart/norvex-audio.desktop";
}

std::optional<std::string> XdgAutostartLoginItem::execLine(const std::string& programPath)
{
    std::string quoted = "\"";
    for (const char c : programPath) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
        // Inside quotes these four take a backslash; the value's own escaping then doubles every
        // backslash; a percent sign would start a field code.
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\\\";
            quoted += c;
        } else if (c == '\\') {
            quoted += "\\\\\\\\";
        } else if (c == '%') {
            quoted += "%%";
        } else {
            quoted += c;
        }
    }
    return quoted + "\" --login-item";
}

bool XdgAutostartLoginItem::enabled()
{
    QFile file(QString::fromStdString(filePath_));
    if (!file.open(QIODevice::ReadOnly)) return false;
    return !saysHidden(QString::fromUtf8(file.readAll()));
}

std::optional<std::string> XdgAutostartLoginItem::enable()
{
    const std::optional<std::string> exec = execLine(programPath_);
    if (!exec) return "the program's path cannot be written into an autostart entry";
    const QString path = QString::fromStdString(filePath_);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return "could not create the autostart folder";
    // The icon is the one the installed application entry names, so that startup lists show it.
    return replaceFileWhole(filePath_, "[Desktop Entry]\nType=Application\nName=norvex\nIcon=norvex-audio\nExec=" +
                                           *exec + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
}

std::optional<std::string> XdgAutostartLoginItem::disable()
{
    QFile file(QString::fromStdString(filePath_));
    if (!file.exists() || file.remove()) return std::nullopt;
    return file.errorString().toStdString();
}

}  // namespace norvex
