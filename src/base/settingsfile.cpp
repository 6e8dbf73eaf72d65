/*
 * Changes an INI settings file through a copy. The old bytes are copied to a temporary file beside
 * the target, and the change is applied to the copy with QSettings. The result is read back and
 * compared, and then the copy is synced, given the old file's mode and renamed over the target.
 * Any failure before the rename returns with the target untouched, and QTemporaryFile removes the
 * copy. Messages name the file and the system's cause.
 */
#include "base/settingsfile.h"

#include "base/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace cm {

namespace {

// Whether the file on disk holds exactly the values `expected` holds.
bool readsBackAs(const QString& fileName, const QSettings& expected)
{
    // Reads the file anew and compares the key count and each key's value, so a file that lost
    // keys or values on the way to disk does not pass.
    const QSettings written(fileName, QSettings::IniFormat);
    if (written.status() != QSettings::NoError)
        return false;
    const QStringList keys = expected.allKeys();
    if (written.allKeys().size() != keys.size())
        return false;
    for (const QString& key : keys)
        if (written.value(key) != expected.value(key))
            return false;
    return true;
}

// Syncs the file to disk and gives it `mode`; errno on failure, else 0.
int syncAndChmod(const QString& fileName, unsigned mode)
{
    // The file is opened again by name because the QTemporaryFile has been closed. The fsync comes
    // before the rename, so the name takes over bytes that are already on disk.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::fsync(fd) != 0 || ::fchmod(fd, mode_t(mode)) != 0)
        error = errno;
    ::close(fd);
    return error;
}

// Why a written file did not read back: a full disk said as such.
QString lostWriteCause(const QString& fileName)
{
    struct statvfs space {};
    // When no blocks are left for unprivileged users, the cause is reported as a full disk;
    // otherwise a general cause is given.
    if (::statvfs(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), &space) == 0 &&
        space.f_bavail == 0)
        return systemErrorText(ENOSPC);
    return QStringLiteral("the file was not written whole");
}

} // namespace

bool changeSettingsFile(const QString& fileName, const std::function<void(QSettings&)>& change, QString* error)
{
    auto failed = [&](const QString& cause) {
        if (error)
            *error = QStringLiteral("Cannot write the settings file \"%1\": %2").arg(fileName, cause);
        return false;
    };
    // Links are followed, so the file a link points at is replaced rather than the link itself.
    const QString target = writeTargetOf(fileName);
    const QFileInfo info(target);
    // As QSettings does, a missing folder is made.
    if (!QDir().mkpath(info.absolutePath()))
        return failed(QStringLiteral("the folder %1 cannot be made").arg(info.absolutePath()));
    QByteArray old;
    if (info.exists()) {
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly))
            return failed(file.errorString());
        old = file.readAll();
    }
    struct stat oldStat {};
    // An existing file keeps its permission bits; a new file gets what the umask allows.
    const unsigned keptMode = ::stat(QFile::encodeName(target).constData(), &oldStat) == 0
                                  ? unsigned(oldStat.st_mode & 07777)
                                  : newFileMode();
    // The change is made on a copy beside the file.
    QTemporaryFile copy(info.absolutePath() + QStringLiteral("/.cardmint-save-XXXXXX"));
    // errno is cleared so that a stale value left by an earlier call is not reported as this
    // open's cause.
    errno = 0;
    if (!copy.open())
        return failed(copy.errorString().isEmpty() ? systemErrorText(errno) : copy.errorString());
    if (copy.write(old) != old.size() || !copy.flush()) {
        const QString cause = copy.errorString();
        // An empty message or "Unknown error" says nothing useful, so the cause is worked out from
        // the disk's free space instead.
        return failed(cause.isEmpty() || cause == u"Unknown error" ? lostWriteCause(copy.fileName()) : cause);
    }
    // The copy is closed so that QSettings works on it by name. The QTemporaryFile still owns the
    // copy and removes it on any return before the rename.
    copy.close();
    const QString copyName = copy.fileName();
    {
        QSettings settings(copyName, QSettings::IniFormat);
        change(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError || !readsBackAs(copyName, settings))
            return failed(lostWriteCause(copyName));
    }
    if (const int cause = syncAndChmod(copyName, keptMode); cause != 0)
        return failed(systemErrorText(cause));
    if (std::rename(QFile::encodeName(copyName).constData(), QFile::encodeName(target).constData()) != 0)
        return failed(systemErrorText(errno));
    // After the rename the copy's name is the target's, so auto-removal must be turned off.
    copy.setAutoRemove(false);
    syncFolderOf(target);
    return true;
}

} // namespace cm
