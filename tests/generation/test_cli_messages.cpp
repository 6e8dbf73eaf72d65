// Messages name the cause: what is wrong with a layout or logbook given on
// the command line, and every count of an import in full.
#include "cliprocess.h"
#include "smalldisk.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using cm::test::runCli;

// The layout path is built from the source folder macro, so it works from any build folder.
const QString DemoLayout = QStringLiteral(CARDMINT_SOURCE_DIR "/demo/Demo1.qr2");

TEST(CliFileMessages, NameTheCauseOfABadLayoutOrLogbook)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("Log.db");
    // The logbook is valid, so in each case the failure comes only from the bad argument.
    ASSERT_EQ(runCli({"make-demo-log", log, "--count", "2"}).code, 0);
    // The name is 253 bytes, within the 255 limit, but adding "-journal" (8 bytes) makes 261,
    // which is the number the message quotes.
    const QString longName = dir.filePath(QString(250, u'x') + QStringLiteral(".db"));
    const QString folder = dir.path();
    struct Case {
        const char* what;
        QStringList args;
        QString cause;
    };
    // Each message names the given path and says what it is instead of the expected file.
    const Case cases[] = {
        {"a folder as layout", {"render", "--layout", folder, "--log", log, "--pdf", dir.filePath("a.pdf")},
         folder + " is a folder, not a layout file"},
        {"/dev/null as layout", {"render", "--layout", "/dev/null", "--log", log, "--pdf", dir.filePath("a.pdf")},
         "/dev/null is not a file but a device, not a layout file"},
        {"a folder as logbook", {"render", "--layout", DemoLayout, "--log", folder, "--pdf", dir.filePath("a.pdf")},
         folder + " is a folder, not a logbook"},
        {"/dev/null as logbook", {"count-qsos", "/dev/null"}, "/dev/null is not a file but a device, not a logbook"},
        {"/dev/null to export", {"export-adif", "/dev/null", dir.filePath("a.adi")},
         "/dev/null is not a file but a device, not a logbook"},
        {"a name too long for its journal", {"make-demo-log", longName},
         "is too long for a logbook: SQLite keeps a journal beside it named after it with \"-journal\" added, "
         "261 bytes, and this folder takes names of at most 255 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cm::test::CliRun r = runCli(c.args);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.cause)) << r.err.toStdString();
    }
    // The too-long logbook is refused before it is created.
    EXPECT_FALSE(QFileInfo::exists(longName));
}

TEST(CliFileMessages, ANewLogbookInAReadOnlyFolderIsToldAsSuch)
{
    cm::test::SmallDisk disk;
    SMALL_DISK_OR_SKIP(disk);
    // The test is skipped when the small file system cannot be made read-only.
    if (!disk.makeReadOnly())
        GTEST_SKIP() << "the small file system cannot be made read-only";
    QTemporaryDir dir;
    const QString adif = dir.filePath("in.adi");
    cm::test::writeFile(adif, "<EOH>\n<CALL:4>W1AW <QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20m <MODE:2>CW <EOR>\n");
    // Both commands create a new logbook, and each message must name the folder and the system's
    // cause.
    for (const QStringList& args : {QStringList{"import-adif", adif, disk.filePath("New.db")},
                                    QStringList{"make-demo-log", disk.filePath("New.db")}}) {
        SCOPED_TRACE(args.first().toStdString());
        const cm::test::CliRun r = runCli(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("cannot write a logbook in the folder %1: Read-only file system")
                                       .arg(disk.path())))
            << r.err.toStdString();
    }
}

TEST(CliFileMessages, AnImportTellsEveryProblemCountInFull)
{
    QTemporaryDir dir;
    QByteArray adif = "<EOH>\n";
    // Each of the 1000 records carries an unclosed tag, so each one is a problem.
    for (int i = 0; i < 1000; ++i)
        adif += "<CALL:4>W1AW <QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20m <MODE:2>CW <BROKEN <EOR>\n";
    const QString in = dir.filePath("bad.adi");
    cm::test::writeFile(in, adif);
    const cm::test::CliRun r = runCli({"import-adif", in, dir.filePath("Log.db")});
    const QStringList lines = r.err.split(u'\n');
    // The total is given in full, not capped.
    EXPECT_TRUE(lines.contains(QStringLiteral("import-adif: warning: Problems in the file: 1000"))) << r.err.toStdString();
    // The list shows 50 problems one by one and the other 950 only as a count.
    EXPECT_TRUE(lines.contains(QStringLiteral("import-adif: warning:   ... and 950 more"))) << r.err.toStdString();
}

} // namespace
