// No command writes over one of its own inputs: an output that is the same
// file as an input, by its own name or through a link, is refused before
// anything is done (exit 2), and the input is left as it was.
#include "cliprocess.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using cm::test::readFile;
using cm::test::runCli;

const QString DemoLayout = QStringLiteral(CARDMINT_SOURCE_DIR "/demo/Demo1.qr2");

class CliOutputOverInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout is copied so the tests never touch the demo file in the source folder.
        ASSERT_TRUE(QFile::copy(DemoLayout, path("Card.qr2")));
        ASSERT_EQ(runCli({"make-demo-log", path("Log.db"), "--count", "3"}).code, 0);
        ASSERT_EQ(runCli({"render", "--layout", path("Card.qr2"), "--log", path("Log.db"), "--qrp", path("Cards.qrp")})
                      .code,
                  0);
        cm::test::writeFile(path("In.adi"), "<EOH>\n<CALL:4>W1AW <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\n");
        // LogLink.db is a symbolic link and LogHard.db a hard link, so both are Log.db under
        // another name.
        ASSERT_TRUE(QFile::link(path("Log.db"), path("LogLink.db")));
        ASSERT_EQ(::link(QFile::encodeName(path("Log.db")).constData(),
                         QFile::encodeName(path("LogHard.db")).constData()),
                  0);
        // The first image name of "card-#.png" is a link to the layout, so rendering images would
        // write over it.
        ASSERT_TRUE(QFile::link(path("Card.qr2"), path("card-1.png")));
        // An image name that "page-##.png" can produce is a hard link to the report file.
        ASSERT_EQ(::link(QFile::encodeName(path("Cards.qrp")).constData(),
                         QFile::encodeName(path("page-07.png")).constData()),
                  0);
    }
    // Every file of a test lives in its own temporary folder.
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

TEST_F(CliOutputOverInput, IsRefusedBeforeAnythingIsDone)
{
    struct Case {
        const char* what;
        QStringList args;
        QString input;   // the file that must stay as it was
    };
    const QString layout = path("Card.qr2"), log = path("Log.db"), qrp = path("Cards.qrp");
    const Case cases[] = {
        {"export-adif onto its logbook", {"export-adif", log, log}, log},
        {"export-adif onto a link to it", {"export-adif", log, path("LogLink.db")}, log},
        {"export-adif onto a hard link to it", {"export-adif", path("LogLink.db"), path("LogHard.db")}, log},
        {"render --pdf onto the logbook", {"render", "--layout", layout, "--log", log, "--pdf", log}, log},
        {"render --qrp onto the layout", {"render", "--layout", layout, "--log", log, "--qrp", layout}, layout},
        {"render --png onto the layout", {"render", "--layout", layout, "--log", log, "--png", path("card-#.png")},
         layout},
        {"convert onto its report file", {"convert", qrp, "--pdf", qrp}, qrp},
        {"convert images onto it", {"convert", qrp, "--png", path("page-##.png")}, qrp},
        {"import-adif into the ADIF file", {"import-adif", path("In.adi"), path("In.adi")}, path("In.adi")},
        {"resave onto the layout", {"resave", layout, path("card-1.png")}, layout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = readFile(c.input);
        // A non-empty input makes the before-and-after comparison meaningful.
        ASSERT_FALSE(before.isEmpty());
        const cm::test::CliRun r = runCli(c.args);
        // Exit code 2 marks a refused command line.
        EXPECT_EQ(r.code, 2) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("(the same file); an output never replaces an input")))
            << r.err.toStdString();
        // Nothing is printed to standard output, because the command is refused before any work is
        // done.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_EQ(readFile(c.input), before);
    }
    // No first image is written before the refusal either.
    EXPECT_FALSE(QFileInfo::exists(path("page-01.png")));
}

TEST_F(CliOutputOverInput, OtherNamesAreWritten)
{
    // Output names that are not inputs are accepted, so the refusal applies only to same-file
    // cases.
    const cm::test::CliRun r = runCli({"export-adif", path("Log.db"), path("Log.adi")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const cm::test::CliRun copy = runCli({"resave", path("Card.qr2"), path("Copy.qr2")});
    EXPECT_EQ(copy.code, 0) << copy.err.toStdString();
}

} // namespace
