// The window's exports never replace the logbook or the layout: a file box
// answered with one of them is refused with a message, and the file stays.
#include "windowfixture.h"
#include "exportdriver.h"
#include "logbook_fixtures.h"

#include "app/previewwindow.h"
#include "engine/pages/qrprinter.h"
#include "testfiles.h"

#include <QAction>
#include <QApplication>

using namespace cm;

TEST_F(WindowTest, AnExportNeverReplacesTheLogbook)
{
    QTemporaryDir dir;
    const QDate day(2024, 3, 1);
    const QString log = cmtest::makeSqliteLogbook(
        dir, QStringLiteral("log.db"),
        {cmtest::qso("S52AB", day, QTime(10, 0), "20M", "SSB", 14.2, "Slovenia"),
         cmtest::qso("DL1XY", day, QTime(10, 5), "40M", "CW", 7.01, "Germany")});
    const QString link = dir.filePath(QStringLiteral("cards.pdf"));
    // The symlink gives the logbook a second path with a .pdf name. The refusal must therefore
    // recognise the same file behind a different path, and the expected message names both.
    ASSERT_TRUE(QFile::link(log, link));
    auto w = startWindow();
    boxes.fileNames.push_back(log);
    w->openTable();
    ASSERT_EQ(w->activeTable(), log) << boxes.shown.join('\n').toStdString();
    const QByteArray before = cm::test::readFile(log);
    w->preview();
    PreviewWindow* preview = w->previewWindow();
    ASSERT_NE(preview, nullptr);
    QApplication::setActiveWindow(preview);
    ASSERT_EQ(preview->pages().storedPages(), 2);
    // Both routes to a file are tried: the export driver, and the SaveReport action, whose file
    // box takes the name queued in boxes.fileNames.
    for (const char* command : {"Export", "SaveReport"}) {
        SCOPED_TRACE(command);
        boxes.shown.clear();
        if (QLatin1String(command) == QLatin1String("Export")) {
            exportCards(*preview, {ExportChoice::Format::Pdf, link});
        } else {
            boxes.fileNames.push_back(link);
            preview->action(QString::fromLatin1(command))->trigger();
        }
        const QString expected = QStringLiteral("error: the output \"%1\" is the logbook \"%2\" (the same file)").arg(link, log);
        EXPECT_TRUE(std::any_of(boxes.shown.begin(), boxes.shown.end(),
                                [&](const QString& s) { return s.startsWith(expected); }))
            << boxes.shown.join('\n').toStdString();
        // A byte-for-byte comparison with the contents read before the preview shows the logbook
        // was not written.
        EXPECT_EQ(cm::test::readFile(log), before);
    }
    preview->close();
}
