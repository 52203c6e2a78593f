#include "util/WholeFileWrite.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace norvex {

std::optional<std::string> replaceFileWhole(const std::string& path, std::string_view bytes,
                                            QFileDevice::Permissions permissions)
{
    QSaveFile file(QString::fromStdString(path));
    // Unbuffered: a buffered write reports success, the disk's refusal comes only with the flush
    // inside commit(), and commit() then still puts the short file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString().toStdString();
    if (permissions && !file.setPermissions(permissions)) return file.errorString().toStdString();
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) return file.errorString().toStdString();
    // commit() ignores a failed sync; blocks the disk refuses only now must fail the write as well.
    if (::fsync(file.handle()) != 0) return std::string(std::strerror(errno));
    if (!file.commit()) return file.errorString().toStdString();
    return std::nullopt;
}

}  // namespace norvex
