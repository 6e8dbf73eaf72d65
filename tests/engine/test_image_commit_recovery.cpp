// An image export killed while its files were being put in place is
// finished or undone by the next export into the folder: every name then
// holds either its old file or its new one, all of one kind, and no hidden
// file stays behind.
#include "testfiles.h"

#include "engine/output/imagefileset.h"
#include "engine/qrerror.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

using cm::ImageFileSet;
using cm::test::readFile;
using cm::test::writeFile;

struct Killed {};   // stands for kill -9 at a step of the commit

QStringList hiddenFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Three pages: two replace old images, the third name is new.
struct Folder {
    QTemporaryDir dir;
    QStringList names{dir.filePath("a.png"), dir.filePath("b.png"), dir.filePath("c.png")};

    Folder()
    {
        writeFile(names[0], "old a");
        writeFile(names[1], "old b");
    }
    void expectOld() const
    {
        EXPECT_EQ(readFile(names[0]), QByteArray("old a"));
        EXPECT_EQ(readFile(names[1]), QByteArray("old b"));
        EXPECT_FALSE(QFileInfo::exists(names[2]));
    }
    void expectNew() const
    {
        EXPECT_EQ(readFile(names[0]), QByteArray("new a"));
        EXPECT_EQ(readFile(names[1]), QByteArray("new b"));
        EXPECT_EQ(readFile(names[2]), QByteArray("new c"));
    }
};

class ImageCommitRecovery : public ::testing::Test {
protected:
    void TearDown() override { ImageFileSet::setStepHook({}); }
};

TEST_F(ImageCommitRecovery, AKillAtEveryStepIsUndoneOrFinishedByTheNextRun)
{
    // Steps: 0 the journal; then per page with an old file "parked" and
    // "placed", per new name "placed": 1..5.
    constexpr int LastStep = 5;
    for (int killedAt = 0; killedAt <= LastStep; ++killedAt) {
        SCOPED_TRACE(killedAt);
        Folder f;
        {
            ImageFileSet set;
            for (const char* bytes : {"new a", "new b", "new c"})
                set.add(f.dir.path(), bytes);
            ImageFileSet::setStepHook([killedAt](int step) {
                if (step == killedAt)
                    throw Killed{};
            });
            EXPECT_THROW(set.commit(f.names), Killed);
            ImageFileSet::setStepHook({});
            set.abandon();
        }
        EXPECT_FALSE(hiddenFiles(f.dir.path()).isEmpty());   // what a kill leaves
        // The next export into the folder puts it right before it writes.
        ImageFileSet next;
        next.add(f.dir.path(), "unused");
        next.abandon();
        for (const QString& hidden : hiddenFiles(f.dir.path()))
            if (hidden.endsWith(u".part"))
                QFile::remove(f.dir.filePath(hidden));   // the page `next` added
        if (killedAt == LastStep)
            f.expectNew();
        else
            f.expectOld();
        EXPECT_EQ(hiddenFiles(f.dir.path()), QStringList());
    }
}

TEST_F(ImageCommitRecovery, LeavesTheFilesOfRunningExportsAlone)
{
    QTemporaryDir dir;
    // A process that is gone, and one that runs (init).
    pid_t gone = 4'000'000;
    while (::kill(gone, 0) == 0 || errno == EPERM)
        ++gone;
    const QString stale = dir.filePath(QStringLiteral(".cardmint-%1-7.part").arg(gone));
    const QString running = dir.filePath(QStringLiteral(".cardmint-1-7.part"));
    const QString emptyPlace = dir.filePath(QStringLiteral(".cardmint-%1-8.old").arg(gone));
    const QString unknown = dir.filePath(QStringLiteral(".cardmint-notes"));
    for (const QString& name : {stale, running, emptyPlace, unknown})
        writeFile(name, name == emptyPlace ? QByteArray() : QByteArray("x"));
    ImageFileSet::recoverFolder(dir.path());
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(emptyPlace));
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_TRUE(QFileInfo::exists(unknown));
}

TEST_F(ImageCommitRecovery, AJournalNamingFilesElsewhereIsNotFollowed)
{
    QTemporaryDir dir, elsewhere;
    const QString victim = elsewhere.filePath("keep.txt");
    writeFile(victim, "kept");
    QByteArray journal = QByteArray("cardmint image commit 1") + '\0';
    for (const QString& path : {dir.filePath(".cardmint-1-1.part"), victim, QString()})
        journal += QFile::encodeName(path) + '\0';
    pid_t gone = 4'000'000;
    while (::kill(gone, 0) == 0 || errno == EPERM)
        ++gone;
    writeFile(dir.filePath(QStringLiteral(".cardmint-%1-1.journal").arg(gone)), journal);
    ImageFileSet::recoverFolder(dir.path());
    EXPECT_EQ(readFile(victim), QByteArray("kept"));
}

TEST_F(ImageCommitRecovery, AFinishedCommitLeavesNoHiddenFile)
{
    Folder f;
    ImageFileSet set;
    for (const char* bytes : {"new a", "new b", "new c"})
        set.add(f.dir.path(), bytes);
    set.commit(f.names);
    f.expectNew();
    EXPECT_EQ(hiddenFiles(f.dir.path()), QStringList());
}

TEST_F(ImageCommitRecovery, AnImageNeverReplacesAnInput)
{
    Folder f;
    const QString log = f.dir.filePath("log.adi");
    writeFile(log, "<EOH>\n");
    ASSERT_TRUE(QFile::link(log, f.names[1]) || (QFile::remove(f.names[1]) && QFile::link(log, f.names[1])));
    ImageFileSet set;
    set.keepIntact(log);
    for (const char* bytes : {"new a", "new b", "new c"})
        set.add(f.dir.path(), bytes);
    EXPECT_THROW(set.commit(f.names), cm::EQRError);
    EXPECT_EQ(readFile(log), QByteArray("<EOH>\n"));
    EXPECT_EQ(readFile(f.names[0]), QByteArray("old a"));
    EXPECT_EQ(hiddenFiles(f.dir.path()), QStringList());
}

} // namespace
