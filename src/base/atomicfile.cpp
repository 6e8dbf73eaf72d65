#include "base/atomicfile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cm {

namespace {

constexpr char SaveFilePrefix[] = ".cardmint-save-";


// The cause a Qt file device gives, or errno's when it gives none.
QString deviceCause(const QFileDevice& device, int savedErrno)
{
    const QString text = device.errorString();
    if (!text.isEmpty() && text != u"Unknown error")
        return text;
    if (savedErrno != 0)
        return systemErrorText(savedErrno);
    return QStringLiteral("the file was not written whole");
}

} // namespace

QString systemErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

unsigned newFileMode()
{
    static QMutex lock;
    QMutexLocker locked(&lock);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A link is followed, as an editor would: the file it names is replaced.
QString writeTargetOf(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.isSymLink())
        return fileName;
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

// A folder that cannot be synced (some file systems refuse) is no error.
void syncFolderOf(const QString& file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

AtomicFile::AtomicFile(const QString& fileName) : fileName_(fileName), target_(writeTargetOf(fileName)) {}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(const QString& cause, bool creating)
{
    cause_ = cause;
    creating_ = creating;
    discard();
    return false;
}

QString AtomicFile::errorString() const
{
    return QStringLiteral("Cannot %1 \"%2\": %3").arg(creating_ ? u"create" : u"write", fileName_, cause_);
}

bool AtomicFile::open()
{
    cause_.clear();
    struct stat old {};
    const QByteArray encoded = QFile::encodeName(target_);
    const bool exists = ::stat(encoded.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return fail(QStringLiteral("it is a folder"), true);
    if (exists && !S_ISREG(old.st_mode)) {
        // A device or a pipe (/dev/stdout) has no folder to put a new file
        // in: it is written in place.
        direct_ = true;
        directFile_ = std::make_unique<QFile>(target_);
        if (!directFile_->open(QIODevice::WriteOnly))
            return fail(deviceCause(*directFile_, errno), true);
        return true;
    }
    // A write-protected file is not replaced, whoever writes (root could).
    if (exists && ((old.st_mode & 0222) == 0 || ::access(encoded.constData(), W_OK) != 0))
        return fail(QStringLiteral("%1 is read-only").arg(fileName_), true);
    const QFileInfo target(target_);
    temp_ = std::make_unique<QTemporaryFile>(target.absolutePath() + u'/' + QLatin1String(SaveFilePrefix) +
                                             QStringLiteral("XXXXXX"));
    errno = 0;
    if (!temp_->open())
        return fail(deviceCause(*temp_, errno), true);
    const int fd = temp_->handle();
    if (::fchmod(fd, exists ? (old.st_mode & 07777) : newFileMode()) != 0)
        return failErrno(errno, true);
    // A file root replaces for a user stays that user's.
    if (exists && ::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0)) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Ownership is kept where the file system allows it.
        }
    }
    return true;
}

QIODevice& AtomicFile::device()
{
    if (directFile_)
        return *directFile_;
    if (temp_)
        return *temp_;
    return closed_;
}

bool AtomicFile::write(QByteArrayView bytes)
{
    QFileDevice* file = direct_ ? static_cast<QFileDevice*>(directFile_.get()) : temp_.get();
    if (!file || !file->isOpen())
        return cause_.isEmpty() ? fail(QStringLiteral("the file is not open")) : false;
    errno = 0;
    if (file->write(bytes.data(), bytes.size()) != bytes.size())
        return fail(deviceCause(*file, errno));
    return true;
}

bool AtomicFile::flushToDisk()
{
    QFileDevice* file = direct_ ? static_cast<QFileDevice*>(directFile_.get()) : temp_.get();
    if (!file || !file->isOpen())
        return cause_.isEmpty() ? fail(QStringLiteral("the file is not open")) : false;
    // An error a writer met on the way (and did not tell) counts as well.
    if (file->error() != QFileDevice::NoError)
        return fail(deviceCause(*file, 0));
    errno = 0;
    if (!file->flush())
        return fail(deviceCause(*file, errno));
    if (!direct_ && ::fsync(temp_->handle()) != 0)
        return failErrno(errno);
    return true;
}

bool AtomicFile::commit()
{
    if (!flushToDisk())
        return false;
    if (direct_) {
        directFile_->close();
        if (directFile_->error() != QFileDevice::NoError)
            return fail(deviceCause(*directFile_, errno));
        directFile_.reset();
        return true;
    }
    temp_->close();
    if (temp_->error() != QFileDevice::NoError)
        return fail(deviceCause(*temp_, errno));
    if (std::rename(QFile::encodeName(temp_->fileName()).constData(), QFile::encodeName(target_).constData()) != 0)
        return failErrno(errno);
    temp_->setAutoRemove(false);
    temp_.reset();
    syncFolderOf(target_);
    return true;
}

void AtomicFile::discard()
{
    temp_.reset();   // QTemporaryFile removes its file
    if (directFile_)
        directFile_->close();
    directFile_.reset();
}

bool writeFileAtomically(const QString& fileName, QByteArrayView bytes, QString* error)
{
    AtomicFile file(fileName);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace cm
