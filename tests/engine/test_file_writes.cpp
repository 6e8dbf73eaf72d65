// Files are written whole or not at all: on a full disk every writer fails
// with the cause and the file's name, and the old file stays as it was.
#include "smalldisk.h"
#include "testfiles.h"

#include "base/atomicfile.h"
#include "base/settingsfile.h"
#include "engine/output/printcalibration.h"
#include "engine/pages/pagelist.h"
#include "engine/qrerror.h"
#include "logbook/adifwriter.h"

#include <QDir>
#include <QSettings>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

using cm::test::readFile;
using cm::test::SmallDisk;
using cm::test::writeFile;

// Every failing writer must leave these exact bytes in the target.
const QByteArray OldBytes = "the old file, which must survive\n";

// What is left in the folder besides the old file and the filler.
QStringList strayFiles(const SmallDisk& disk)
{
    // Hidden and System are included so dot-named leftovers are listed too; once the two expected
    // names are removed, any other name is a stray.
    QStringList names = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.removeAll(QStringLiteral("filler"));
    names.removeAll(QStringLiteral("old.file"));
    return names;
}

TEST(FileWrites, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    SmallDisk disk;
    SMALL_DISK_OR_SKIP(disk);
    const QString target = disk.filePath(QStringLiteral("old.file"));
    // Each writer gets a small file, well under Qt's buffer: its only write
    // happens when it is flushed.
    struct Case {
        const char* what;
        std::function<bool(QString*)> write;
    };
    // All the writers aim at the same target, so each case must leave OldBytes for the next one.
    const Case cases[] = {
        {"atomic file", [&](QString* error) { return cm::writeFileAtomically(target, "new bytes", error); }},
        {"ADIF", [&](QString* error) { return cm::writeFileSafely(target, "<EOH>\n", error); }},
        {"calibration page", [&](QString* error) { return cm::writeCalibrationPdf(target, error); }},
        {"page list",
         [&](QString* error) {
             cm::TQRPageList pages;
             pages.addPage(QByteArray(100, 'p'));
             // The page list reports failure by throwing; the handler turns that into false plus a
             // message, like the other writers.
             try {
                 pages.save(target);
             } catch (const cm::EQRError& e) {
                 *error = e.message();
                 return false;
             }
             return true;
         }},
        {"settings",
         [&](QString* error) {
             return cm::changeSettingsFile(target, [](QSettings& s) { s.setValue(QStringLiteral("Key"), 42); },
                                           error);
         }},
    };
    // The old file is written before the disk is filled, so it exists with known bytes when the
    // writers run.
    writeFile(target, OldBytes);
    disk.fill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(c.write(&error));
        // The message must carry the system's cause and the target's full path.
        EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
        EXPECT_TRUE(error.contains(target)) << error.toStdString();
        EXPECT_EQ(readFile(target), OldBytes);
        // A failed write must not leave a half-written or temporary file in the folder.
        EXPECT_EQ(strayFiles(disk), QStringList());
    }
}

TEST(FileWrites, ReplacesTheFileAndKeepsItsMode)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    writeFile(target, OldBytes);
    // Owner read-write and group read, which is mode 0640.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QString error;
    ASSERT_TRUE(cm::writeFileAtomically(target, "new", &error)) << error.toStdString();
    EXPECT_EQ(readFile(target), QByteArray("new"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    // Only the permission bits are compared; the replaced file must keep the old file's 0640
    // rather than a default mode.
    EXPECT_EQ(info.st_mode & 07777, mode_t(0640));
    // Only a.txt is left, so any temporary file used while replacing it is gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.txt")});
}

TEST(FileWrites, ALinkIsFollowedAndStaysALink)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    writeFile(real, OldBytes);
    // link.txt is a symbolic link to real.txt.
    ASSERT_TRUE(QFile::link(real, link));
    QString error;
    ASSERT_TRUE(cm::writeFileAtomically(link, "new", &error)) << error.toStdString();
    // Writing through the link must update the file it points to, not replace the link with a
    // regular file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readFile(real), QByteArray("new"));
}

TEST(FileWrites, SettingsAreChangedAndKept)
{
    QTemporaryDir dir;
    // The folder is made when missing, as QSettings makes it.
    const QString ini = dir.filePath(QStringLiteral("config/Cardmint.ini"));
    QString error;
    // The config folder does not exist yet, so this first call must create it.
    ASSERT_TRUE(cm::changeSettingsFile(ini, [](QSettings& s) { s.setValue(QStringLiteral("A/One"), 1); }, &error))
        << error.toStdString();
    ASSERT_TRUE(cm::changeSettingsFile(ini, [](QSettings& s) { s.setValue(QStringLiteral("B/Two"), "two"); }, &error))
        << error.toStdString();
    const QSettings read(ini, QSettings::IniFormat);
    EXPECT_EQ(read.value(QStringLiteral("A/One")).toInt(), 1);
    EXPECT_EQ(read.value(QStringLiteral("B/Two")).toString(), QStringLiteral("two"));
    // Only the ini file remains in the folder, with no temporary file beside it.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("config"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Cardmint.ini")});
}

} // namespace
