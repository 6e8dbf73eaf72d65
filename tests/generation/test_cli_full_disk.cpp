// Every file the tool writes, on a full disk: the command fails (exit 1)
// with "No space left on device" and the file's name, the old file stays as
// it was, and no QSO is marked as sent for a card that was not written.
#include "cliprocess.h"
#include "smalldisk.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using cm::test::readFile;
using cm::test::runCli;
using cm::test::SmallDisk;
using cm::test::writeFile;

const QString DemoLayout = QStringLiteral(CARDMINT_SOURCE_DIR "/demo/Demo1.qr2");
const QByteArray OldBytes = "the old file\n";

TEST(CliFullDisk, EveryWriterKeepsTheOldFileAndSaysWhy)
{
    SmallDisk disk(512);
    SMALL_DISK_OR_SKIP(disk);
    QTemporaryDir dir;
    const QString log = dir.filePath("Log.db");
    const QString qrp = dir.filePath("Cards.qrp");
    ASSERT_EQ(runCli({"make-demo-log", log, "--count", "1"}).code, 0);
    ASSERT_EQ(runCli({"render", "--layout", DemoLayout, "--log", log, "--qrp", qrp}).code, 0);
    ASSERT_TRUE(QDir().mkpath(disk.filePath("Cardmint")));
    struct Case {
        const char* what;
        QString old;   // the file that is there before, on the full disk
        QStringList args;
        QStringList env = {};
    };
    const Case cases[] = {
        {"export-adif", disk.filePath("out.adi"), {"export-adif", log, disk.filePath("out.adi")}},
        {"render --pdf --mark-sent", disk.filePath("cards.pdf"),
         {"render", "--layout", DemoLayout, "--log", log, "--pdf", disk.filePath("cards.pdf"), "--mark-sent"}},
        {"render --qrp", disk.filePath("cards.qrp"),
         {"render", "--layout", DemoLayout, "--log", log, "--qrp", disk.filePath("cards.qrp")}},
        {"render --png", disk.filePath("card-1.png"),
         {"render", "--layout", DemoLayout, "--log", log, "--png", disk.filePath("card-#.png"), "--dpi", "10"}},
        {"convert --pdf", disk.filePath("converted.pdf"), {"convert", qrp, "--pdf", disk.filePath("converted.pdf")}},
        {"calibration-page", disk.filePath("calibration.pdf"), {"calibration-page", disk.filePath("calibration.pdf")}},
        {"resave", disk.filePath("Layout.qr2"), {"resave", DemoLayout, disk.filePath("Layout.qr2")}},
        {"calibration (settings)", disk.filePath("Cardmint/Cardmint.ini"),
         {"calibration", "Test printer", "1", "2", "100"}, {"XDG_CONFIG_HOME=" + disk.path()}},
    };
    for (const Case& c : cases)
        writeFile(c.old, OldBytes);
    disk.fill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cm::test::CliRun r = runCli(c.args, QString(), c.env);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("No space left on device"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Unknown error"), Qt::CaseInsensitive)) << r.err.toStdString();
        const QString named = c.old.endsWith(u".png") ? disk.path() : c.old;
        EXPECT_TRUE(r.err.contains(named)) << r.err.toStdString();
        EXPECT_EQ(readFile(c.old), OldBytes);
        EXPECT_EQ(QDir(QFileInfo(c.old).path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
    // The card of --mark-sent was not written: its QSO is not marked.
    const cm::test::CliRun marked = runCli({"count-qsos", log, "--filter", "(QSL_SENT = 'Y')"});
    EXPECT_EQ(marked.out, QStringLiteral("qsos: 0\n")) << marked.err.toStdString();
}

} // namespace
