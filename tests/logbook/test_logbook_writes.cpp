// Writes into a SQLite logbook that must not undo or double each other,
// and logbooks that are damaged or were left mid-write.
#include "logbook/adifimport.h"
#include "logbook/logsource.h"
#include "logbook/qslmarks.h"
#include "logbook/sqlitelogbook.h"
#include "logbook_fixtures.h"

#include "cliprocess.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <sys/mount.h>

using namespace cm;
using namespace cmtest;

namespace {

// `count` QSOs that are all different (a minute apart).
QByteArray adifOf(int count)
{
    QByteArray text = "made for a test\n<EOH>\n";
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const QDateTime t = start.addSecs(60 * i);
        const QByteArray call = "DL" + QByteArray::number(i) + "X";
        text += "<CALL:" + QByteArray::number(call.size()) + ">" + call + "<QSO_DATE:8>" +
                t.date().toString("yyyyMMdd").toLatin1() + "<TIME_ON:4>" + t.time().toString("HHmm").toLatin1() +
                "<BAND:3>20m<MODE:2>CW<EOR>\n";
    }
    return text;
}

qint64 rowCount(const QString& log)
{
    SqliteConnection c;
    if (!c.open(log, true, nullptr))
        return -1;
    QSqlQuery q(c.db());
    return q.exec("SELECT COUNT(*) FROM Logbook") && q.next() ? q.value(0).toLongLong() : -1;
}

bool truncateBy(const QString& path, qint64 bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.resize(f.size() - bytes);
}

} // namespace

// Each import checks for the QSOs the logbook holds under the write lock:
// the second one waits, then finds every QSO of the first.
TEST(LogbookWrites, ImportsAtTheSameTimeAddEachQsoOnce)
{
    QTemporaryDir dir;
    const QString adi = dir.filePath("log.adi");
    constexpr int Qsos = 3000;
    ASSERT_TRUE(writeFile(adi, adifOf(Qsos)));
    for (int round = 0; round < 3; ++round) {
        const QString log = dir.filePath(QStringLiteral("log%1.db").arg(round));
        QString error;
        ASSERT_TRUE(createSqliteLogbook(log, &error)) << error.toStdString();
        const auto import = [&] {
            AdifImportReport report;
            QString why;
            const BusyWait wait = [](int seconds) { return seconds < 60; };
            const bool ok = importAdif(adi, log, report, &why, 1252, false, wait);
            return ok ? report.recordsImported : -1;
        };
        auto first = std::async(std::launch::async, import);
        auto second = std::async(std::launch::async, import);
        ASSERT_EQ(first.wait_for(std::chrono::seconds(120)), std::future_status::ready);
        ASSERT_EQ(second.wait_for(std::chrono::seconds(120)), std::future_status::ready);
        const int a = first.get(), b = second.get();
        EXPECT_EQ(std::min(a, b), 0) << a << " " << b;
        EXPECT_EQ(std::max(a, b), Qsos) << a << " " << b;
        EXPECT_EQ(rowCount(log), Qsos);
    }
}

// A logbook cut short by one byte fails SQLite's check: it is refused when
// opened, for reading, printing and marking alike, with the cause.
TEST(LogbookWrites, ADamagedLogbookIsRefusedWithTheCause)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("cut.db");
    ASSERT_EQ(cm::test::runCli({"make-demo-log", log, "--count", "2000"}).code, 0);
    ASSERT_TRUE(truncateBy(log, 1));

    QString error;
    EXPECT_FALSE(openLogSource(log, &error));
    EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
    error.clear();
    EXPECT_FALSE(markQslSent(log, {1, 2}, QDate(2024, 1, 1), &error));
    EXPECT_TRUE(error.contains("damaged")) << error.toStdString();
    AdifImportReport report;
    ASSERT_TRUE(writeFile(dir.filePath("one.adi"), adifOf(1)));
    EXPECT_FALSE(importAdif(dir.filePath("one.adi"), log, report, &error));

    const QStringList runs[] = {
        {"count-qsos", log},
        {"render", "--layout", CARDMINT_SOURCE_DIR "/demo/Demo1.qr2", "--log", log, "--pdf", dir.filePath("a.pdf")},
        {"render", "--layout", CARDMINT_SOURCE_DIR "/demo/Demo1.qr2", "--log", log, "--mark-sent", "--pdf",
         dir.filePath("b.pdf")},
        {"mark-sent", "--undo", log},
    };
    for (const QStringList& args : runs) {
        const cm::test::CliRun r = cm::test::runCli(args);
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("damaged")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.pdf")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("b.pdf")));
}

// A journal SQLite would not roll back (empty, or its header zeroed) does
// not stop a layout's own queries; opening the logbook removes it.
TEST(LogbookWrites, AJournalThatIsNotNeededIsNoObstacleAndIsRemoved)
{
    QTemporaryDir dir;
    const QString log = makeSqliteLogbook(
        dir, "log.db", {qso("S52AB", QDate(2024, 3, 1), QTime(10, 0), "20M", "SSB", 14.2, "Slovenia")});
    ASSERT_FALSE(log.isEmpty());
    const QByteArray leftovers[] = {QByteArray(), QByteArray(512, '\0')};
    for (const QByteArray& journal : leftovers) {
        ASSERT_TRUE(writeFile(log + "-journal", journal));
        SqliteConnection query;
        QString error;
        EXPECT_TRUE(query.openQueryOnly(log, &error)) << error.toStdString();
        query.close();
        auto table = openLogSource(log, &error);
        ASSERT_TRUE(table) << error.toStdString();
        EXPECT_EQ(table->recordCount(), 1);
        EXPECT_FALSE(QFileInfo::exists(log + "-journal")) << journal.size();
    }
}

// An import that fills the disk leaves the logbook as it was, with no
// journal waiting for the next open to roll it back.
TEST(LogbookWrites, AnImportThatFillsTheDiskIsRolledBackAtOnce)
{
    QTemporaryDir dir;
    const QString disk = dir.filePath("disk");
    QDir().mkpath(disk);
    const QByteArray at = QFile::encodeName(disk);
    if (::mount("tmpfs", at.constData(), "tmpfs", 0, "size=96k") != 0)
        GTEST_SKIP() << "no small tmpfs can be mounted here";
    struct Unmount {
        QByteArray at;
        ~Unmount() { ::umount2(at.constData(), MNT_DETACH); }
    } unmount{at};
    const QString log = disk + "/log.db";
    QString error;
    ASSERT_TRUE(createSqliteLogbook(log, &error)) << error.toStdString();
    ASSERT_TRUE(writeFile(dir.filePath("small.adi"), adifOf(20)));
    AdifImportReport report;
    ASSERT_TRUE(importAdif(dir.filePath("small.adi"), log, report, &error)) << error.toStdString();
    ASSERT_TRUE(writeFile(dir.filePath("big.adi"), adifOf(4000)));
    EXPECT_FALSE(importAdif(dir.filePath("big.adi"), log, report, &error));
    EXPECT_TRUE(error.contains("no space left", Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(log + "-journal"));
    EXPECT_EQ(rowCount(log), 20);
    SqliteConnection c;
    ASSERT_TRUE(c.open(log, true, &error)) << error.toStdString();
    EXPECT_TRUE(checkLogbookIntegrity(c.db(), &error)) << error.toStdString();
}
