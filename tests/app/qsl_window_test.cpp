// The QSL workflow in the window: marking exported cards as sent, logbooks
// that cannot be marked, the start position on a sheet of cards, label
// sheets as one undo step, and the printer calibration dialog.
#include "windowfixture.h"
#include "exportdriver.h"
#include "logbook_fixtures.h"

#include "app/calibrationdialog.h"
#include "app/datatab.h"
#include "app/logtablemodel.h"
#include "app/mainactions.h"
#include "app/previewwindow.h"
#include "app/printchoice.h"
#include "designer/document.h"
#include "engine/generate/labelsheets.h"
#include "engine/output/printcalibration.h"
#include "engine/pages/qrprinter.h"
#include "engine/print/qtprintdevice.h"
#include "logbook/logfields.h"
#include "logbook/logtable.h"
#include "logbook/qslmarks.h"
#include "logbook/sqlitelogbook.h"
#include "report/design.h"
#include "pdfraster.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace cm;

namespace {

// Five QSOs, three of them on 20 m.
QString fiveQsos(const QTemporaryDir& dir, const QString& name)
{
    // All five QSOs share one day and differ in time, band and mode; the three on 20M (S52AB,
    // OK2PQ, F5XYZ) are the rows that the tests' Band filter leaves, in that file order. An empty
    // returned path means the logbook could not be made, and the callers assert on it.
    const QDate day(2024, 3, 1);
    return cmtest::makeSqliteLogbook(
        dir, name,
        {cmtest::qso("S52AB", day, QTime(10, 0), "20M", "SSB", 14.2, "Slovenia"),
         cmtest::qso("DL1XY", day, QTime(10, 5), "40M", "CW", 7.01, "Germany"),
         cmtest::qso("OK2PQ", day, QTime(10, 9), "20M", "CW", 14.03, "Czech Republic"),
         cmtest::qso("G4ABC", day, QTime(10, 12), "80M", "SSB", 3.7, "England"),
         cmtest::qso("F5XYZ", day, QTime(10, 20), "20M", "FT8", 14.074, "France")});
}

// Call → Qsl Sent, read from the file as another program would.
std::map<QString, QString> marksIn(const QString& path)
{
    // A fresh LogTable reads the file rather than the window's open table, so the check sees only
    // what was really written. Both call and mark are trimmed, so a padded empty field compares
    // equal to "". A file that will not open gives an empty map, which fails any comparison with
    // five expected entries.
    LogTable table;
    table.setTableName(path);
    std::map<QString, QString> marks;
    if (!table.open())
        return marks;
    for (int r = 0; r < table.recordCount(); ++r)
        marks[table.recordText(r, LogCall).trimmed()] = table.recordText(r, LogQslS).trimmed();
    return marks;
}

// The preview is made active so that its actions and key clicks go to it. This can return null,
// and each caller asserts on that.
PreviewWindow* openPreview(MainWindow& w)
{
    w.preview();
    PreviewWindow* preview = w.previewWindow();
    if (preview)
        QApplication::setActiveWindow(preview);
    return preview;
}

bool hasLineStarting(const QStringList& shown, const QString& start)
{
    // Each line in boxes.shown begins with the kind of box, as in "ask, default No:" or
    // "information:", so a prefix match tells which kind of box appeared without fixing its
    // wording.
    return std::any_of(shown.begin(), shown.end(), [&](const QString& s) { return s.startsWith(start); });
}

// While a print runs: the print dialog is accepted as it comes and, with
// `cancel`, the progress window's Cancel is pressed once it shows.
void answerPrintDialogs(bool cancel)
{
    // Print dialogs are modal and run their own event loops inside the print action's trigger
    // call, so a zero-interval timer answers them from within those loops. The timer has no parent
    // and removes itself with deleteLater once its work is done.
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, cancel] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal); dialog && dialog->isVisible()) {
            // The accept is queued, so it runs in the dialog's own loop after this timer slot has
            // returned.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            // Without a cancel, nothing after the print dialog needs an answer, so polling ends
            // here. With a cancel it goes on until the progress dialog shows.
            if (!cancel) {
                timer->stop();
                timer->deleteLater();
            }
        } else if (auto* progress = qobject_cast<QProgressDialog*>(modal); cancel && progress && progress->isVisible()) {
            // The timer is stopped before Cancel is pressed, so it cannot fire again on a later
            // modal widget.
            timer->stop();
            timer->deleteLater();
            progress->cancel();
        }
    });
    timer->start();
}

// A PDF file in the printer's place, one file per print; the names asked for.
struct PdfPrinters {
    // This is the folder where the PDF files are written.
    QString folder;
    // Holds the printer names that the window asked the maker for, in the order it asked.
    QStringList asked;
    // Counts the devices made, which is also the number of the last file written.
    int prints = 0;
    // For example, print 1 writes printed1.pdf in the folder.
    QString file(int print) const { return QDir(folder).filePath(QStringLiteral("printed%1.pdf").arg(print)); }
    MainWindow::PrintDeviceMaker maker()
    {
        // The lambda captures this, so the PdfPrinters object must outlive every print the window
        // makes with it. The pre-increment makes the first device write printed1.pdf and leaves
        // prints equal to the number of devices made.
        return [this](const QString& name) {
            asked << name;
            return std::make_unique<TQRQtPrintDevice>(TQRQtPrintDevice::PrintToFile{}, file(++prints));
        };
    }
};

int pdfPages(const QString& path)
{
    // Pages are counted in the raw bytes as "/Type /Page" followed by a line break. This excludes
    // the "/Type /Pages" tree node, whose next character is 's'. A file that cannot be opened
    // counts as 0 pages.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pdf = file.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r"));
}

} // namespace

// Under the Band filter, three of the five QSOs are printed. The first print is cancelled from its
// progress window, and the second is accepted and answered Yes.
TEST_F(WindowTest, PrintedCardsAreMarkedAsSentAndACancelledPrintMarksNothing)
{
    QTemporaryDir dir;
    const QString log = fiveQsos(dir, QStringLiteral("log.db"));
    ASSERT_FALSE(log.isEmpty());
    auto w = startWindow();
    // The maker must be set before any print, so that every job goes to a numbered PDF file in the
    // temporary folder and none goes to a real printer.
    PdfPrinters printers{dir.path(), {}, 0};
    w->setPrintDeviceMaker(printers.maker());
    w->markSentOption()->setChecked(true);
    // The queued file name answers the open dialog that openTable shows.
    boxes.fileNames.push_back(log);
    w->openTable();
    ASSERT_EQ(w->activeTable(), log) << boxes.shown.join('\n').toStdString();
    ASSERT_TRUE(w->dataTab().applyFilter("(Band = '20M')"));
    w->dataTab().reload();

    // Cancelled in the progress window: the job is aborted, nothing asked or marked.
    boxes.shown.clear();
    answerPrintDialogs(true);
    w->actions().print->trigger();
    // A device is made even for the cancelled job, so the count is 1, yet its file holds no pages.
    EXPECT_EQ(printers.prints, 1);
    EXPECT_EQ(pdfPages(printers.file(1)), 0);
    EXPECT_FALSE(hasLineStarting(boxes.shown, "ask")) << boxes.shown.join('\n').toStdString();
    for (const auto& [call, mark] : marksIn(log))
        EXPECT_EQ(mark, "") << call.toStdString();

    // Printed: one page per card, and Yes marks exactly the printed QSOs.
    boxes.shown.clear();
    // Answers are taken in order by the questions that follow, so this one must be queued before
    // the print is triggered.
    boxes.answers.push_back(MessageBoxes::Answer::Yes);
    answerPrintDialogs(false);
    w->actions().print->trigger();
    ASSERT_EQ(printers.prints, 2);
    EXPECT_EQ(pdfPages(printers.file(2)), 3);
    // The question names the QSOs, and No is its default.
    EXPECT_TRUE(boxes.shown.contains("ask, default No: Mark the 3 printed QSOs as sent?\nS52AB, OK2PQ, F5XYZ"))
        << boxes.shown.join('\n').toStdString();
    // Only the three filtered QSOs get "Y". DL1XY and G4ABC are outside the filter and keep their
    // empty mark.
    const std::map<QString, QString> expected = {
        {"S52AB", "Y"}, {"DL1XY", ""}, {"OK2PQ", "Y"}, {"G4ABC", ""}, {"F5XYZ", "Y"}};
    EXPECT_EQ(marksIn(log), expected);
}

// Marking is deliberate (Enter on the question says No) and the last batch
// can be taken back from the Edit menu, each QSO to the value it had.
TEST_F(WindowTest, TheLastMarkedBatchIsTakenBackFromTheEditMenu)
{
    // S52AB starts as 'N', so taking the batch back must restore each QSO's own earlier value, not
    // just clear it.
    QTemporaryDir dir;
    const QString log = fiveQsos(dir, QStringLiteral("log.db"));
    ASSERT_FALSE(log.isEmpty());
    {
        // The scope closes this connection before the window opens the same file.
        SqliteConnection c;
        ASSERT_TRUE(c.open(log, false, nullptr));
        ASSERT_TRUE(QSqlQuery(c.db()).exec("UPDATE Logbook SET QslS = 'N' WHERE Call = 'S52AB'"));
    }
    auto w = startWindow();
    PdfPrinters printers{dir.path(), {}, 0};
    w->setPrintDeviceMaker(printers.maker());
    w->markSentOption()->setChecked(true);
    boxes.fileNames.push_back(log);
    w->openTable();
    ASSERT_EQ(w->activeTable(), log) << boxes.shown.join('\n').toStdString();
    ASSERT_TRUE(w->dataTab().applyFilter("(Band = '20M')"));
    w->dataTab().reload();
    const std::map<QString, QString> before = {
        {"S52AB", "N"}, {"DL1XY", ""}, {"OK2PQ", ""}, {"G4ABC", ""}, {"F5XYZ", ""}};

    // Nothing answered: the default, No, marks nothing.
    boxes.shown.clear();
    // No answer is queued, so the question falls to its default, No.
    answerPrintDialogs(false);
    w->actions().print->trigger();
    ASSERT_EQ(printers.prints, 1);
    EXPECT_TRUE(hasLineStarting(boxes.shown, "ask, default No: Mark the 3 printed QSOs as sent?"))
        << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(marksIn(log), before);
    // Nothing marked yet: nothing to take back.
    boxes.shown.clear();
    // With no batch marked yet, taking back shows only an information box.
    w->actions().unmarkLastBatch->trigger();
    EXPECT_TRUE(hasLineStarting(boxes.shown, "information: ")) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(marksIn(log), before);

    boxes.answers.push_back(MessageBoxes::Answer::Yes);
    answerPrintDialogs(false);
    w->actions().print->trigger();
    ASSERT_EQ(printers.prints, 2);
    EXPECT_EQ(marksIn(log), (std::map<QString, QString>{
                                {"S52AB", "Y"}, {"DL1XY", ""}, {"OK2PQ", "Y"}, {"G4ABC", ""}, {"F5XYZ", "Y"}}));
    // Each of the three marked QSOs has a sent date.
    EXPECT_EQ(qslSentDates(log).size(), 3u);

    // Taken back after a question that names the batch, again with No as default.
    boxes.shown.clear();
    // Again no answer is queued, so the default No leaves the marks in place, as the next line
    // checks.
    w->actions().unmarkLastBatch->trigger();
    EXPECT_TRUE(boxes.shown.contains(
        "ask, default No: Take back the \"Qsl Sent\" marks of the 3 QSOs marked last?\nS52AB, OK2PQ, F5XYZ"))
        << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(marksIn(log)["S52AB"], "Y");   // the default said No
    boxes.answers.push_back(MessageBoxes::Answer::Yes);
    w->actions().unmarkLastBatch->trigger();
    // S52AB returns to 'N' and the other two to "", and their dates are cleared.
    EXPECT_EQ(marksIn(log), before);
    EXPECT_TRUE(qslSentDates(log).empty());
    // The Data tab shows it.
    LogTable* shown = w->logTable();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->recordCount(), 3);
    for (int r = 0; r < shown->recordCount(); ++r)
        EXPECT_NE(shown->recordText(r, LogQslS).trimmed(), "Y");
    // Once only.
    boxes.shown.clear();
    // A second take-back finds no batch, so only information is shown.
    w->actions().unmarkLastBatch->trigger();
    EXPECT_TRUE(hasLineStarting(boxes.shown, "information: ")) << boxes.shown.join('\n').toStdString();
}

// The preview's Print prints on the printer chosen for it, under that
// printer's stored calibration: the offset moves everything on the sheet.
TEST_F(WindowTest, PreviewPrintAppliesThePrintersCalibration)
{
    // The test needs pdftoppm to turn the PDFs into images, so it is skipped when that tool is
    // missing.
    if (!cmtest::canRasterisePdf())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    auto w = startWindow();
    QTemporaryDir dir;
    PdfPrinters printers{dir.path(), {}, 0};
    w->setPrintDeviceMaker(printers.maker());
    const QString printer = QStringLiteral("Office Laser");
    // Each call opens a new preview, sets the printer choice and prints. The QPointer catches a
    // preview that the print itself deleted. A failed ASSERT inside this lambda returns only from
    // the lambda.
    const auto printFromPreview = [&] {
        QPointer<PreviewWindow> preview = openPreview(*w);
        ASSERT_NE(preview, nullptr);
        PrintChoice choice;
        choice.printerName = printer;
        preview->setPrintChoice(choice);
        preview->action(QStringLiteral("Print"))->trigger();
        ASSERT_FALSE(preview.isNull());
        preview->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // gone before the next one opens
    };
    // The first print runs before any calibration is stored, so it is the baseline.
    printFromPreview();
    QString error;
    // The offset stored here is 10 mm across and 5 mm down, at 100 % scale, for the same printer
    // name that the second print uses.
    ASSERT_TRUE(writeCalibration(QDir(paths.configFolder).filePath("Cardmint.ini"), printer, PageCalibration{10, 5, 100}, &error))
        << error.toStdString();
    printFromPreview();
    // Both prints asked the device maker for the chosen printer.
    ASSERT_EQ(printers.asked, (QStringList{printer, printer}));

    constexpr int Dpi = 50;
    const std::vector<QImage> plain = cmtest::rasterisePdf(printers.file(1), Dpi);
    const std::vector<QImage> moved = cmtest::rasterisePdf(printers.file(2), Dpi);
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(moved.size(), plain.size());
    const QRect before = cmtest::inkBounds(plain[0]), after = cmtest::inkBounds(moved[0]);
    ASSERT_FALSE(before.isEmpty());
    // At 50 dpi, 10 mm is 10 × 50 / 25.4 = 19.7, or 20 px, and 5 mm is 9.8, or 10 px, so the ink
    // should move by (20, 10).
    const QPoint expected(qRound(10 * Dpi / 25.4), qRound(5 * Dpi / 25.4));
    const QPoint shift = after.topLeft() - before.topLeft();
    // A total error of 2 px across both axes allows for the rasteriser's rounding.
    EXPECT_LE((shift - expected).manhattanLength(), 2) << shift.x() << "," << shift.y();
}

TEST_F(WindowTest, ExportedCardsAreMarkedAsSentOnlyWhenTheUserSaysYes)
{
    QTemporaryDir dir;
    // Yes should leave "Y" on the 20 m QSOs and No should leave "". Each case uses its own
    // logbook, window and output file, named after the answer's integer value.
    const struct {
        MessageBoxes::Answer answer;
        QString expected;   // Qsl Sent of the 20 m QSOs afterwards
    } cases[] = {{MessageBoxes::Answer::Yes, "Y"}, {MessageBoxes::Answer::No, ""}};
    for (const auto& c : cases) {
        const QString log = fiveQsos(dir, QStringLiteral("log%1.db").arg(int(c.answer)));
        ASSERT_FALSE(log.isEmpty());
        auto w = startWindow();
        w->markSentOption()->setChecked(true);
        boxes.fileNames.push_back(log);
        w->openTable();
        ASSERT_EQ(w->activeTable(), log) << boxes.shown.join('\n').toStdString();
        ASSERT_TRUE(w->dataTab().applyFilter("(Band = '20M')"));
        // The Call DESC order is set before the export, so the test can check afterwards that
        // marking kept it.
        ASSERT_TRUE(w->logTable()->setIndexFieldNames("Call DESC"));
        w->dataTab().reload();
        const QString orderBefore = w->logTable()->indexFieldNames();

        PreviewWindow* preview = openPreview(*w);
        ASSERT_NE(preview, nullptr);
        // One page per card: three pages for the three filtered QSOs.
        ASSERT_EQ(preview->pages().storedPages(), 3);
        boxes.shown.clear();
        boxes.answers.push_back(c.answer);
        // The final true asks for marking on this export. The next test shows that an export
        // without it asks nothing.
        exportCards(*preview, {ExportChoice::Format::Pdf, inWork(QStringLiteral("cards%1.pdf").arg(int(c.answer))), 0,
                               -1, true});
        EXPECT_TRUE(QFile::exists(inWork(QStringLiteral("cards%1.pdf").arg(int(c.answer)))));
        EXPECT_TRUE(boxes.shown.contains("ask, default No: Mark the 3 printed QSOs as sent?\nS52AB, OK2PQ, F5XYZ"))
            << boxes.shown.join('\n').toStdString();

        const std::map<QString, QString> expected = {{"S52AB", c.expected}, {"DL1XY", ""}, {"OK2PQ", c.expected},
                                                     {"G4ABC", ""},        {"F5XYZ", c.expected}};
        EXPECT_EQ(marksIn(log), expected);
        // The Data tab shows the marks, with the filter and order kept.
        LogTable* shown = w->logTable();
        ASSERT_NE(shown, nullptr);
        // After marking, the Data tab still holds only the filtered rows in the same order, and
        // its model shows three rows.
        EXPECT_EQ(shown->recordCount(), 3);
        EXPECT_EQ(shown->indexFieldNames(), orderBefore);
        EXPECT_EQ(w->dataTab().model().rowCount(), 3);
        for (int r = 0; r < shown->recordCount(); ++r)
            EXPECT_EQ(shown->recordText(r, LogQslS).trimmed(), c.expected);
        preview->close();
    }
}

TEST_F(WindowTest, NoQuestionWithoutTheTickOrWithoutAWholeExport)
{
    QTemporaryDir dir;
    const QString log = fiveQsos(dir, QStringLiteral("log.db"));
    auto w = startWindow();
    boxes.fileNames.push_back(log);
    w->openTable();
    ASSERT_EQ(w->activeTable(), log);
    PreviewWindow* preview = openPreview(*w);
    ASSERT_NE(preview, nullptr);

    // An export asks only when "Mark the exported QSOs as sent" is ticked,
    // whatever the File menu's option for prints says.
    for (const bool option : {false, true}) {
        w->markSentOption()->setChecked(option);
        const QString file = inWork(QStringLiteral("all%1.pdf").arg(option));
        boxes.shown.clear();
        exportCards(*preview, {ExportChoice::Format::Pdf, file});
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_FALSE(hasLineStarting(boxes.shown, "ask")) << boxes.shown.join('\n').toStdString();
    }
    // Ticked, but the dialog cancelled or a file that cannot be written.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    preview->action(QStringLiteral("Export"))->trigger();
    boxes.shown.clear();
    // The folder does not exist, so the export fails with an error and no question follows, even
    // though the tick is set.
    exportCards(*preview, {ExportChoice::Format::Pdf, inWork("no/such/folder/cards.pdf"), 0, -1, true});
    EXPECT_TRUE(hasLineStarting(boxes.shown, "error:")) << boxes.shown.join('\n').toStdString();
    EXPECT_FALSE(hasLineStarting(boxes.shown, "ask")) << boxes.shown.join('\n').toStdString();

    // The tick does not stay for the next export.
    bool ticked = true;
    // The tick is read as the export dialog shows. It starts true, so a dialog that never opens,
    // or that lacks the box, still fails the check.
    QTimer::singleShot(0, [&ticked] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* mark = dialog->findChild<QCheckBox*>("ExportMarkSent"))
                ticked = mark->isChecked();
    });
    answerExportDialog({ExportChoice::Format::Pdf, inWork("again.pdf")});
    boxes.shown.clear();
    preview->action(QStringLiteral("Export"))->trigger();
    EXPECT_FALSE(ticked);
    EXPECT_FALSE(hasLineStarting(boxes.shown, "ask")) << boxes.shown.join('\n').toStdString();
    for (const auto& [call, mark] : marksIn(log))
        EXPECT_EQ(mark, "") << call.toStdString();
    preview->close();

    // The option is kept in the settings.
    auto again = startWindow();
    EXPECT_TRUE(again->markSentOption()->isChecked());
}

TEST_F(WindowTest, ParadoxTablesAndAdifFilesAreToldTheyCannotBeMarked)
{
    // The same two QSOs are written as a Paradox table and as an ADIF file. Neither format can
    // take the marks.
    cmtest::PxTable px;
    px.fields = cmtest::pxLogbookFields();
    px.records = {cmtest::pxLogbookRecord(1, QDate(2024, 2, 1), QTime(12, 0), "S52AB", "20M", 14.2, 15),
                  cmtest::pxLogbookRecord(2, QDate(2024, 2, 2), QTime(13, 0), "DL1XY", "40M", 7.01, 14)};
    ASSERT_TRUE(cmtest::writeFile(inWork("Orvik.db"), px.build()));
    ASSERT_TRUE(cmtest::writeFile(inWork("log.adi"),
                                  "ADIF export\n<EOH>\n"
                                  "<CALL:5>S52AB<QSO_DATE:8>20240201<TIME_ON:4>1200<BAND:3>20m<MODE:3>SSB<EOR>\n"
                                  "<CALL:5>DL1XY<QSO_DATE:8>20240202<TIME_ON:4>1300<BAND:3>40m<MODE:2>CW<EOR>\n"));
    const struct {
        const char* file;
        const char* names;   // what the notice must name
    } cases[] = {{"Orvik.db", "Paradox"}, {"log.adi", "Import ADIF"}};
    for (const auto& c : cases) {
        auto w = startWindow();
        w->markSentOption()->setChecked(true);
        boxes.fileNames.push_back(inWork(c.file));
        w->openTable();
        ASSERT_EQ(w->activeTable(), inWork(c.file)) << boxes.shown.join('\n').toStdString();
        PreviewWindow* preview = openPreview(*w);
        ASSERT_NE(preview, nullptr);
        ASSERT_EQ(preview->pages().storedPages(), 2);
        boxes.shown.clear();
        exportCards(*preview, {ExportChoice::Format::Pdf, inWork(QStringLiteral("%1.pdf").arg(c.file)), 0, -1, true});
        // With such a logbook, the single box shown is the information notice; no question is
        // asked.
        ASSERT_EQ(boxes.shown.size(), 1) << boxes.shown.join('\n').toStdString();
        const QString notice = boxes.shown[0];
        EXPECT_TRUE(notice.startsWith("information: The 2 printed QSOs could not be marked as sent.")) << c.file;
        EXPECT_TRUE(notice.contains("SQLite logbook")) << notice.toStdString();
        EXPECT_TRUE(notice.contains(c.names)) << notice.toStdString();
        preview->close();
    }
}

TEST_F(WindowTest, LabelSheetIsOneUndoStepAndTheStartPositionReachesTheRun)
{
    QTemporaryDir dir;
    const QDate day(2024, 3, 1);
    const QString log = cmtest::makeSqliteLogbook(
        dir, "three.db",
        {cmtest::qso("S52AB", day, QTime(10, 0), "20M", "SSB", 14.2, "Slovenia"),
         cmtest::qso("DL1XY", day, QTime(10, 5), "40M", "CW", 7.01, "Germany"),
         cmtest::qso("OK2PQ", day, QTime(10, 9), "20M", "CW", 14.03, "Czech Republic")});
    auto w = startWindow();
    w->markSentOption()->setChecked(true);
    boxes.fileNames.push_back(log);
    w->openTable();
    ASSERT_EQ(w->activeTable(), log);

    // This reference is taken before the sheet is applied. After undo and redo, the test reads
    // document().report() again instead of using it.
    TQRDesignReport& report = w->document().report();
    const TQRPaperSize paperBefore = report.page.paperSize();
    const auto sheet = findLabelSheet("A4-QSL-3");   // one column of three 140 x 90 mm cards
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(w->applyLabelSheet(*sheet));
    EXPECT_EQ(report.page.paperSize(), TQRPaperSize::A4);
    EXPECT_EQ(cardPositionsPerPage(report), 3);
    // A sheet whose labels are lower than the card is refused, as no step.
    boxes.shown.clear();
    // The refused sheet shows one error and leaves three positions. The single undo that follows
    // returns the paper to how it was before the first sheet, so the refusal added no undo step.
    EXPECT_FALSE(w->applyLabelSheet(*findLabelSheet("A4-70x36-24")));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith("error: The layout's card")) << boxes.shown[0].toStdString();
    EXPECT_EQ(cardPositionsPerPage(report), 3);
    w->actions().undo->trigger();
    EXPECT_EQ(w->document().report().page.paperSize(), paperBefore);
    w->actions().redo->trigger();
    ASSERT_EQ(cardPositionsPerPage(w->document().report()), 3);

    PreviewWindow* preview = openPreview(*w);
    ASSERT_NE(preview, nullptr);
    // The start box's maximum equals the number of positions per page, here 3.
    QSpinBox* startAt = preview->startAtBox();
    EXPECT_TRUE(preview->action(QStringLiteral("StartAtPosition"))->isVisible());
    EXPECT_EQ(startAt->accessibleName(), "Start at position");
    EXPECT_EQ(startAt->maximum(), 3);
    // Three cards fill exactly one sheet of three positions.
    EXPECT_EQ(preview->pages().storedPages(), 1);

    // Ink in a position of the first sheet (one image pixel per millimetre;
    // the sheet's cards start 13.5 mm down).
    const auto inkInPosition = [preview](int position) {
        const TQRPrinter& pages = preview->pages();
        std::optional<QPicture> page = pages.pageAt(1);
        if (!page)
            return -1;
        QImage image(210, 297, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.scale(0.1 / pages.xFactor(), 0.1 / pages.yFactor());   // dots to native units to mm
            page->play(&p);
        }
        const int top = int(13.5 + 90 * (position - 1)) + 5;
        int ink = 0;
        for (int y = top; y < top + 80; ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != qRgb(255, 255, 255);
        return ink;
    };
    EXPECT_GT(inkInPosition(1), 100);

    // Typed and confirmed: the first two positions stay empty, the third
    // card goes on a second sheet.
    startAt->setFocus();
    // Ctrl+A selects the current text, so that "3" replaces it. Return then confirms the value and
    // starts a new run.
    QTest::keyClick(startAt, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(startAt, "3");
    QTest::keyClick(startAt, Qt::Key_Return);
    // When the run starts at position 3 of 3, sheet 1 holds one card and the other two go to sheet
    // 2, which makes two pages.
    ASSERT_EQ(preview->pages().state(), TQRPrinterState::Finished);
    ASSERT_EQ(preview->pages().storedPages(), 2);
    EXPECT_EQ(preview->statusText(), "Page 1 of 2");
    EXPECT_TRUE(startAt->hasFocus());
    EXPECT_EQ(inkInPosition(1), 0);
    EXPECT_EQ(inkInPosition(2), 0);
    EXPECT_GT(inkInPosition(3), 100);

    // Both sheets exported: all three QSOs are asked about.
    boxes.shown.clear();
    // The answer is No, so nothing is marked. There is no filter, so the question must list all
    // three QSOs, DL1XY included.
    boxes.answers.push_back(MessageBoxes::Answer::No);
    exportCards(*preview, {ExportChoice::Format::Pdf, inWork("sheet.pdf"), 0, -1, true});
    EXPECT_TRUE(boxes.shown.contains("ask, default No: Mark the 3 printed QSOs as sent?\nS52AB, DL1XY, OK2PQ"))
        << boxes.shown.join('\n').toStdString();
    preview->close();
}

TEST_F(WindowTest, LabelSheetIsChosenFromTheShippedList)
{
    auto w = startWindow();
    // chooseLabelSheet blocks in its modal dialog, so the choice is made from this timer. The list
    // must hold every shipped sheet, and Return accepts the row that starts with "A4-A6-4:".
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QListWidget*>("LabelSheets");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), int(shippedLabelSheets().size()));
        const auto row = list->findItems("A4-A6-4:", Qt::MatchStartsWith);
        ASSERT_EQ(row.size(), 1);
        list->setCurrentItem(row[0]);
        QTest::keyClick(list, Qt::Key_Return);
    });
    w->chooseLabelSheet();
    // That sheet gives two columns and four positions, and it marks the document as modified.
    EXPECT_EQ(w->document().report().page.columns(), 2);
    EXPECT_EQ(cardPositionsPerPage(w->document().report()), 4);
    EXPECT_TRUE(w->document().isModified());
}

TEST_F(WindowTest, CalibrationDialogStoresAPrinterAndRefusesAScaleOutOfBounds)
{
    const QString settings = QDir(paths.configFolder).filePath("Cardmint.ini");
    // The dialog writes to the same settings file that the window's print path reads.
    CalibrationDialog dialog(boxes, settings, {});
    dialog.show();
    // Ctrl+A before typing replaces the box's text instead of adding to it.
    const auto type = [](QWidget& box, const QString& text) {
        box.setFocus();
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, text);
    };
    auto* store = dialog.findChild<QPushButton*>("Store");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->accessibleName(), "Store");
    // Every input and the Store button carry an accessible name.
    for (QWidget* control : std::initializer_list<QWidget*>{&dialog.printerBox(), &dialog.offsetXBox(),
                                                            &dialog.offsetYBox(), &dialog.scaleBox()})
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();

    type(dialog.printerBox(), "Office Laser");
    type(dialog.offsetXBox(), "1.5");
    type(dialog.offsetYBox(), "-2");
    type(dialog.scaleBox(), "98");
    QTest::mouseClick(store, Qt::LeftButton);
    // A valid store shows no box at all.
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    const auto stored = readCalibration(settings, "Office Laser");
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->offsetXMm, 1.5);
    EXPECT_DOUBLE_EQ(stored->offsetYMm, -2);
    EXPECT_DOUBLE_EQ(stored->scalePercent, 98);
    // The print path takes the calibration of the printer it prints to.
    EXPECT_DOUBLE_EQ(printerCalibrationFor(settings, "Office Laser").scalePercent, 98);
    // A printer with nothing stored gets the identity calibration.
    EXPECT_TRUE(printerCalibrationFor(settings, "Other").isIdentity());

    // Both 200 and 49 lie outside 50 to 150, so each is refused with one error, and the stored 98
    // stays in place.
    for (const char* scale : {"200", "49"}) {
        boxes.shown.clear();
        type(dialog.scaleBox(), scale);
        QTest::mouseClick(store, Qt::LeftButton);
        ASSERT_EQ(boxes.shown.size(), 1) << scale;
        EXPECT_TRUE(boxes.shown[0].startsWith("error: The scale must be 50 to 150 %")) << boxes.shown[0].toStdString();
        EXPECT_DOUBLE_EQ(readCalibration(settings, "Office Laser")->scalePercent, 98) << scale;
    }

    // Another name shows its own (none); the stored one comes back with its name.
    type(dialog.printerBox(), "Other");
    EXPECT_DOUBLE_EQ(dialog.scaleBox().value(), 100);
    type(dialog.printerBox(), "Office Laser");
    EXPECT_DOUBLE_EQ(dialog.scaleBox().value(), 98);

    // The page to measure on, as PDF.
    boxes.shown.clear();
    // The queued name answers the save dialog, and the only line shown is that dialog's title.
    boxes.fileNames.push_back(inWork("calibration.pdf"));
    QTest::mouseClick(dialog.findChild<QPushButton*>("SavePage"), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(inWork("calibration.pdf")));
    EXPECT_EQ(boxes.shown, QStringList{"save: Save calibration page"});
}

TEST(PrintChoiceDialog, OffersTheStartPositionForSheetsOfSeveralCards)
{
    // With four positions per sheet, the dialog should offer a StartAt box whose maximum is 4. The
    // timer sets it to 3 and accepts. found stays false if there is no such box.
    PrintChoice choice;
    bool found = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* startAt = dialog->findChild<QSpinBox*>("StartAt");
        found = startAt != nullptr;
        if (startAt) {
            EXPECT_EQ(startAt->maximum(), 4);
            startAt->setValue(3);
        }
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const bool accepted = askPrintChoice(nullptr, "Print", 0, choice, 4);
    EXPECT_TRUE(found);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(choice.startAt, 3);
}
