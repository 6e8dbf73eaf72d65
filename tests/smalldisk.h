#pragma once
// A small file system of its own (tmpfs) for tests of full disks and
// read-only folders. Mounting needs root; where it cannot be done the test
// skips: SMALL_DISK_OR_SKIP(disk).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace cm::test {

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes = 256)
    {
        if (!folder_.isValid())
            return;
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        mounted_ = ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return folder_.path(); }
    QString filePath(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    // Takes every free byte, so that the next write finds the disk full.
    void fill() const
    {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0644);
        static const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        while (::write(fd, block.constData(), 1) > 0) {
        }
        ::close(fd);
    }
    // Makes the whole file system read-only (root can then write nothing).
    bool makeReadOnly() const
    {
        return ::mount("tmpfs", QFile::encodeName(folder_.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }

private:
    QTemporaryDir folder_;
    bool mounted_ = false;
};

} // namespace cm::test

#define SMALL_DISK_OR_SKIP(disk)                                                  \
    do {                                                                          \
        if (!(disk).mounted())                                                    \
            GTEST_SKIP() << "no small file system can be mounted here (needs root)"; \
    } while (false)
