// Marks as sent from the command line: given only once the cards are in
// place, waited for while another program writes the logbook, listed for
// later when they cannot be written, and taken back as a batch.
#include "logbook/sqlitelogbook.h"

#include "cliprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <cstdio>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using cm::test::CliRun;
using cm::test::runCli;

const QString demoCard = QStringLiteral(CARDMINT_SOURCE_DIR "/demo/Demo1.qr2");

int sentCount(const QString& log)
{
    cm::SqliteConnection c;
    if (!c.open(log, true, nullptr))
        return -1;
    QSqlQuery q(c.db());
    return q.exec("SELECT COUNT(*) FROM Logbook WHERE QslS = 'Y'") && q.next() ? q.value(0).toInt() : -1;
}

// A folder mounted for the test (a small tmpfs, or a read-only view of
// another folder), unmounted at the end; not mounted where that is not
// allowed.
struct Mount {
    QByteArray at;
    bool ok = false;
    ~Mount()
    {
        if (ok)
            ::umount2(at.constData(), MNT_DETACH);
    }
};

bool mountTmpfs(Mount& m, const QString& at, const char* size)
{
    QDir().mkpath(at);
    m.at = QFile::encodeName(at);
    m.ok = ::mount("tmpfs", m.at.constData(), "tmpfs", 0, size) == 0;
    return m.ok;
}

bool mountReadOnly(Mount& m, const QString& from, const QString& at)
{
    QDir().mkpath(at);
    m.at = QFile::encodeName(at);
    m.ok = ::mount(QFile::encodeName(from).constData(), m.at.constData(), nullptr, MS_BIND, nullptr) == 0;
    return m.ok && ::mount(nullptr, m.at.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Runs cardmint-cli with arguments as raw bytes (QProcess would pass
// them as UTF-8); the exit code, -1 when it did not end normally.
int runRaw(const std::vector<QByteArray>& args)
{
    auto quoted = [](QByteArray a) { return "'" + a.replace("'", "'\\''") + "'"; };
    QByteArray command = quoted(CARDMINT_CLI);
    for (const QByteArray& a : args)
        command += ' ' + quoted(a);
    command += " >/dev/null 2>&1";
    const int status = std::system(command.constData());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another program writing the logbook: it holds the write lock until released.
class Writer {
public:
    explicit Writer(const QString& log)
    {
        held_ = connection_.open(log, false, nullptr) && QSqlQuery(connection_.db()).exec("BEGIN IMMEDIATE");
    }
    ~Writer() { release(); }
    bool held() const { return held_; }
    void release()
    {
        if (held_)
            QSqlQuery(connection_.db()).exec("ROLLBACK");
        held_ = false;
    }

private:
    cm::SqliteConnection connection_;
    bool held_ = false;
};

// Starts `args` and waits (at most a minute) until its stderr holds `text`;
// what it wrote so far in `err`.
bool startUntilItSays(QProcess& p, const QStringList& args, const QString& text, QString& err)
{
    p.start(QStringLiteral(CARDMINT_CLI), args);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(200);
        err += QString::fromUtf8(p.readAllStandardError());
        if (err.contains(text))
            return true;
    }
    return false;
}

} // namespace

TEST(MarkSentCli, NoQsoIsMarkedUnlessItsCardIsInPlace)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("Log.db");
    ASSERT_EQ(runCli({"make-demo-log", log, "--count", "20"}).code, 0);
    const int before = sentCount(log);
    ASSERT_GE(before, 0);

    // A name that is not UTF-8 on a disk too small for the PDF: the copy
    // into place fails, and no QSO is marked. (Mount points outside the
    // folder that is viewed read-only below.)
    QTemporaryDir mountPoints;
    Mount full;
    if (mountTmpfs(full, mountPoints.filePath("full"), "size=16k")) {
        const QByteArray pdf = full.at + "/cards\xff.pdf";
        EXPECT_EQ(runRaw({"render", "--layout", QFile::encodeName(demoCard), "--log", QFile::encodeName(log),
                          "--mark-sent", "--pdf", pdf}),
                  1);
        EXPECT_NE(::access(pdf.constData(), F_OK), 0);
        EXPECT_EQ(sentCount(log), before);
    }
    // With room, the same kind of name marks the QSOs printed.
    const QByteArray roomy = QFile::encodeName(dir.filePath("cards\xe9")) + "\xff.pdf";
    EXPECT_EQ(runRaw({"render", "--layout", QFile::encodeName(demoCard), "--log", QFile::encodeName(log), "--filter",
                      "(QslS <> 'Y')", "--mark-sent", "--pdf", roomy}),
              0);
    EXPECT_EQ(::access(roomy.constData(), F_OK), 0);
    EXPECT_GT(sentCount(log), before);

    // A logbook that cannot be written is refused before any card is made.
    Mount readOnly;
    if (!mountReadOnly(readOnly, dir.path(), mountPoints.filePath("ro")))
        GTEST_SKIP() << "a read-only view cannot be mounted here";
    const CliRun refused = runCli({"render", "--layout", demoCard, "--log", mountPoints.filePath("ro/Log.db"), "--mark-sent",
                                   "--pdf", dir.filePath("refused.pdf")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("read-only")) << refused.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("refused.pdf")));
}

TEST(MarkSentCli, ABusyLogbookIsWaitedForAndMarksThatFailAreListedForLater)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("Log.db");
    ASSERT_EQ(runCli({"make-demo-log", log, "--count", "12"}).code, 0);
    const int before = sentCount(log);
    const QStringList render = {"render", "--layout", demoCard, "--log", log, "--filter", "(QslS <> 'Y')", "--mark-sent"};

    // Another program writes for longer than SQLite's own 5 s: the run
    // says it waits and marks once the logbook is free.
    {
        Writer writer(log);
        ASSERT_TRUE(writer.held());
        QProcess p;
        QString err;
        ASSERT_TRUE(startUntilItSays(p, render + QStringList{"--pdf", dir.filePath("a.pdf")}, "waiting for the logbook", err))
            << err.toStdString();
        writer.release();
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << (err + QString::fromUtf8(p.readAllStandardError())).toStdString();
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("marked as sent: "));
    }
    const int afterFirst = sentCount(log);
    EXPECT_GT(afterFirst, before);
    ASSERT_EQ(runCli({"mark-sent", log, "--undo"}).code, 0);
    ASSERT_EQ(sentCount(log), before);

    // Given up (Ctrl+C) while waiting: the cards stay, nothing is marked,
    // and the list beside the PDF marks them later.
    const QString pdf = dir.filePath("b.pdf");
    {
        Writer writer(log);
        ASSERT_TRUE(writer.held());
        QProcess p;
        QString err;
        ASSERT_TRUE(startUntilItSays(p, render + QStringList{"--pdf", pdf}, "waiting for the logbook", err))
            << err.toStdString();
        const CliRun interrupted = cm::test::interruptCli(p);
        EXPECT_EQ(interrupted.code, 1);
        EXPECT_TRUE(interrupted.err.contains("no QSO was marked as sent")) << interrupted.err.toStdString();
        EXPECT_TRUE(interrupted.err.contains("cardmint-cli mark-sent")) << interrupted.err.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(pdf));
    ASSERT_TRUE(QFileInfo::exists(pdf + ".qsos"));
    EXPECT_EQ(sentCount(log), before);

    const CliRun later = runCli({"mark-sent", log, "--from", pdf + ".qsos"});
    ASSERT_EQ(later.code, 0) << later.err.toStdString();
    EXPECT_EQ(sentCount(log), afterFirst);
    EXPECT_EQ(later.out, QStringLiteral("marked as sent: %1\n").arg(afterFirst - before));

    // The batch is taken back once; a list that is not one is refused.
    const CliRun undone = runCli({"mark-sent", "--undo", log});
    ASSERT_EQ(undone.code, 0) << undone.err.toStdString();
    EXPECT_EQ(undone.out, QStringLiteral("unmarked: %1\n").arg(afterFirst - before));
    EXPECT_EQ(sentCount(log), before);
    EXPECT_EQ(runCli({"mark-sent", "--undo", log}).code, 1);
    EXPECT_EQ(runCli({"mark-sent", log, "--from", demoCard}).code, 1);
    EXPECT_EQ(runCli({"mark-sent", log}).code, 2);
    EXPECT_EQ(sentCount(log), before);
}
