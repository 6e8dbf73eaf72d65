// Files in and out of the window: an import that opens what was imported
// and adds to a logbook without asking to replace it, long reports that fit
// a small screen, where layouts are saved and found, a close that can be
// taken back, undo back to the saved layout, and exports as capable as the
// command line (names from the cards' QSOs, resolution, JPEG quality, ADIF).
#include "exportdriver.h"
#include "logbook_fixtures.h"
#include "windowfixture.h"

#include "app/datatab.h"
#include "app/logtablemodel.h"
#include "app/mainactions.h"
#include "app/previewwindow.h"
#include "app/qtmessageboxes.h"
#include "designer/document.h"
#include "engine/pages/qrprinter.h"
#include "logbook/logfields.h"
#include "logbook/logtable.h"
#include "logbook/qslmarks.h"
#include "report/report.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QUrl>

using namespace cm;

namespace {

// Builds a SQLite logbook called name inside dir with three QSOs on one day and returns its path.
// Two are on 20M (S52AB, OK2PQ) and one is on 40M (DL1XY). The 20M filter and the {Call}_{Band}
// export names below rely on this split.
QString threeQsos(const QTemporaryDir& dir, const QString& name)
{
    const QDate day(2024, 3, 1);
    return cmtest::makeSqliteLogbook(dir, name,
                                     {cmtest::qso("S52AB", day, QTime(10, 0), "20M", "SSB", 14.2, "Slovenia"),
                                      cmtest::qso("DL1XY", day, QTime(10, 5), "40M", "CW", 7.01, "Germany"),
                                      cmtest::qso("OK2PQ", day, QTime(10, 9), "20M", "CW", 14.03, "Czech Republic")});
}

// ADIF text with a header closed by <EOH> and two records, each closed by <EOR>. The number after
// each tag name is the length of its value, so VK2Q is <CALL:4>. Importing it adds two QSOs, so a
// new logbook ends with 2 and the three-QSO one with 3 + 2 = 5.
const QByteArray TwoNewQsos = "Test\n<EOH>\n"
                              "<CALL:4>VK2Q<QSO_DATE:8>20240201<TIME_ON:4>1200<BAND:3>20M<MODE:2>CW<EOR>\n"
                              "<CALL:4>ZL1Z<QSO_DATE:8>20240202<TIME_ON:4>1300<BAND:3>40M<MODE:3>SSB<EOR>\n";

// Makes one change to the report title inside beginChange/endChange and asserts that the document
// is then modified. Each call is one undo step, and the undo test counts its Ctrl+Z presses on
// that.
void changeTitle(MainWindow& w, const QString& title)
{
    w.document().beginChange();
    w.document().report().reportTitle = title;
    w.document().endChange();
    // An ASSERT in a void helper only returns from the helper, so the calling test carries on
    // after a failure here.
    ASSERT_TRUE(w.document().isModified());
}

// True when any recorded message begins with start. Recorded messages carry a kind prefix such as
// "ask:" or "error:", so a kind and an opening can be checked without the whole text.
bool hasLineStarting(const QStringList& shown, const QString& start)
{
    return std::any_of(shown.begin(), shown.end(), [&](const QString& s) { return s.startsWith(start); });
}

// True only when the request offers a place that pairs exactly this display name with this folder.
bool hasPlace(const FileRequest& request, const QString& name, const QString& folder)
{
    return std::any_of(request.places.begin(), request.places.end(),
                       [&](const auto& p) { return p.first == name && p.second == folder; });
}

// Makes the preview the active window before the export driver sends it keys and clicks. Returns
// nullptr, with nothing activated, when no preview window exists, and the callers assert on that.
PreviewWindow* openPreview(MainWindow& w)
{
    w.preview();
    PreviewWindow* preview = w.previewWindow();
    if (preview)
        QApplication::setActiveWindow(preview);
    return preview;
}

// Reads the whole file, or returns an empty array when it cannot be opened. A missing file
// therefore compares as empty instead of stopping the test here.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Imports the ADIF file in three cases: a new target answered Yes to opening it, an existing
// three-QSO logbook answered Yes, and a new target answered No. The first queued file name is the
// ADIF source and the second is the target.
TEST_F(WindowTest, ImportIntoAnotherLogbookOffersToOpenIt)
{
    QTemporaryDir dir;
    const QString adif = inWork("new.adi");
    ASSERT_TRUE(cmtest::writeFile(adif, TwoNewQsos));
    const struct {
        const char* name;
        bool exists;   // an existing logbook of three QSOs, or a new one
        MessageBoxes::Answer answer;
        int expected;   // QSOs in the logbook afterwards
    } cases[] = {{"fresh.db", false, MessageBoxes::Answer::Yes, 2},
                 {"kept.db", true, MessageBoxes::Answer::Yes, 5},
                 {"declined.db", false, MessageBoxes::Answer::No, 2}};
    // Each case starts its own window and clears the recorded boxes, so the request count and the
    // messages belong to that case alone.
    for (const auto& c : cases) {
        const QString target = c.exists ? threeQsos(dir, c.name) : dir.filePath(c.name);
        auto w = startWindow();
        w->showDatabase();
        // The table open before the import; a No answer must leave it active.
        const QString demo = w->activeTable();
        boxes.shown.clear();
        boxes.fileRequests.clear();
        boxes.fileNames = {adif, target};
        boxes.answers = {c.answer};
        // The trigger runs both file boxes and the open question through the queued answers before
        // it returns, so the checks can follow at once.
        w->findChild<QAction*>("ImportAdif")->trigger();

        // The target box adds to a logbook: it does not ask to replace one.
        ASSERT_EQ(boxes.fileRequests.size(), 1u) << c.name;
        const FileRequest& request = boxes.fileRequests.front();
        EXPECT_TRUE(request.save);
        EXPECT_FALSE(request.confirmOverwrite);
        EXPECT_EQ(request.caption, "Add the QSOs to a logbook");
        EXPECT_EQ(request.fileLabel, "Add the QSOs to:");
        EXPECT_TRUE(boxes.shown.contains(QStringLiteral("ask: Open the logbook %1 now? The Data tab and the cards "
                                                        "then use its QSOs.").arg(c.name)))
            << boxes.shown.join('\n').toStdString();

        // Opens the target apart from the window to count its records, so the count holds whether
        // or not the window switched to it.
        LogTable check;
        check.setTableName(target);
        ASSERT_TRUE(check.open()) << c.name;
        EXPECT_EQ(check.recordCount(), c.expected) << c.name;
        if (c.answer == MessageBoxes::Answer::Yes) {
            EXPECT_EQ(w->activeTable(), target);
            EXPECT_EQ(w->logTable()->recordCount(), c.expected);
            EXPECT_EQ(w->dataTab().model().rowCount(), c.expected);
            EXPECT_EQ(w->dataTab().statusText(), QString("There are %1 QSOs !").arg(c.expected));
            EXPECT_EQ(w->windowTitle(), "Cardmint " + target);
        } else {
            EXPECT_EQ(w->activeTable(), demo);
        }
    }
}

// Drives the real QFileDialog through QtMessageBoxes::chooseFile, with an existing logbook as the
// answer. The zero-delay timer fires once the modal dialog's own event loop runs.
TEST_F(WindowTest, TheTargetBoxAddsToAnExistingLogbookWithoutAskingToReplaceIt)
{
    QTemporaryDir dir;
    const QString existing = threeQsos(dir, "log.db");
    const QString shipped = dir.filePath("shipped");
    ASSERT_TRUE(QDir().mkpath(shipped));
    QtMessageBoxes real(nullptr);
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        // Title, file-name label and accept label as the dialog shows them, compared at the end
        // with the request's caption, fileLabel and acceptLabel.
        seen << dialog->windowTitle() << dialog->labelText(QFileDialog::FileName)
             << dialog->labelText(QFileDialog::Accept);
        EXPECT_TRUE(dialog->sidebarUrls().contains(QUrl::fromLocalFile(shipped)));
        // The place carries its own name, also once the folder was read.
        QTest::qWait(200);
        auto* sidebar = dialog->findChild<QListView*>("sidebar");
        ASSERT_NE(sidebar, nullptr);
        QStringList places;
        for (int row = 0; row < sidebar->model()->rowCount(); ++row)
            places << sidebar->model()->index(row, 0).data().toString();
        EXPECT_TRUE(places.contains("Shipped layouts")) << places.join(", ").toStdString();
        // A box asking to replace the file would stop here: it is answered
        // No, and the test fails on it.
        QTimer::singleShot(300, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "asked: " << box->text().toStdString();
                box->button(QMessageBox::No)->click();
            }
        });
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        typeIntoField(name, existing);
        QPushButton* import = nullptr;
        // Finds the accept button by its text, which is the acceptLabel set below, including its &
        // mnemonic marker.
        for (auto* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "&Import")
                import = b;
        ASSERT_NE(import, nullptr);
        QTest::mouseClick(import, Qt::LeftButton);
        // Waits 400 ms, longer than the 300 ms watch, so the overwrite check has run before a
        // dialog that is still open is rejected.
        QTest::qWait(400);
        if (dialog->isVisible())
            dialog->reject();
    });
    FileRequest request;
    request.save = true;
    request.caption = "Add the QSOs to a logbook";
    request.folder = dir.path();
    request.filter = "Cardmint logbooks (*.db)";
    request.defaultSuffix = "db";
    request.fileLabel = "Add the QSOs to:";
    request.acceptLabel = "&Import";
    // This is the setting under test: the real dialog must take the existing file without asking
    // to replace it.
    request.confirmOverwrite = false;
    request.places = {{"Shipped layouts", shipped}};
    EXPECT_EQ(real.chooseFile(request), existing);
    EXPECT_EQ(seen, (QStringList{"Add the QSOs to a logbook", "Add the QSOs to:", "&Import"}));
}

// A report of 303 lines must keep its box within a small screen and move the long part into a
// scrolling details field.
TEST_F(WindowTest, ALongReportScrollsAndFitsASmallScreen)
{
    QStringList lines{"log.adi was imported into log.db.", "Records imported: 2", "Records skipped: 300"};
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("record %1: no CALL").arg(i);
    QtMessageBoxes real(nullptr);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        shown = true;
        // The whole frame must fit a screen 768 pixels high with 40 pixels left over.
        EXPECT_LE(box->frameGeometry().height(), 768 - 40);
        auto* details = box->findChild<QPlainTextEdit*>("MessageDetails");
        ASSERT_NE(details, nullptr);
        EXPECT_TRUE(details->toPlainText().contains("record 300: no CALL"));
        // A scroll range above zero shows that the details scroll rather than stretch the box.
        EXPECT_GT(details->verticalScrollBar()->maximum(), 0);
        auto* heading = box->findChild<QLabel*>();
        EXPECT_NE(heading, nullptr);
        // The OK button is on screen and closes the box.
        auto* buttons = box->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        // The OK button's bottom edge, mapped into the box, must lie within the box's height.
        EXPECT_LE(ok->mapTo(box, QPoint(0, ok->height())).y(), box->height());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // information blocks until the OK click closes the box; shown proves that the timer really
    // ran.
    real.information(lines.join('\n'));
    EXPECT_TRUE(shown);
}

TEST_F(WindowTest, LayoutsAreSavedInTheUsersFolderAndFoundAmongTheShippedOnes)
{
    auto w = startWindow();
    // A new layout: its first save starts in the user's layout folder.
    w->newLayout();
    w->save();   // the box is cancelled
    ASSERT_EQ(boxes.fileRequests.size(), 1u);
    EXPECT_TRUE(boxes.fileRequests.back().save);
    EXPECT_EQ(boxes.fileRequests.back().folder, paths.layoutFolder);
    // The folder is created for the first save even though that save was cancelled.
    EXPECT_TRUE(QDir(paths.layoutFolder).exists());

    // Open offers the shipped layouts as a place; one chosen there is
    // opened, and Save as then starts in the user's folder, not among them.
    w->openLayout();
    // With no name queued this open is cancelled, but its request is still recorded for the place
    // checks.
    ASSERT_EQ(boxes.fileRequests.size(), 2u);
    EXPECT_FALSE(boxes.fileRequests.back().save);
    EXPECT_TRUE(hasPlace(boxes.fileRequests.back(), "Shipped layouts", paths.shippedLayouts));
    EXPECT_TRUE(hasPlace(boxes.fileRequests.back(), "My layouts", paths.layoutFolder));
    const QString shipped = QDir(paths.shippedLayouts).filePath("Template.qr2");
    ASSERT_TRUE(QFileInfo::exists(shipped));
    // A queued name answers the next file request, so this open picks the shipped Template.qr2.
    boxes.fileNames.push_back(shipped);
    w->openLayout();
    EXPECT_EQ(w->activeDesignFile(), shipped);
    EXPECT_EQ(w->windowTitle(), "Cardmint " + shipped);
    w->saveAs();
    // Save as from a shipped layout starts in the user's folder and still offers the shipped
    // place.
    EXPECT_EQ(boxes.fileRequests.back().folder, paths.layoutFolder);
    EXPECT_TRUE(hasPlace(boxes.fileRequests.back(), "Shipped layouts", paths.shippedLayouts));

    // A layout of the user's own: Save as starts beside it; the caption is the bare path.
    const QString mine = inWork("mine.qr2");
    boxes.fileNames.push_back(mine);
    ASSERT_TRUE(w->saveAs());
    // Once saved under the user's own name, the caption is the bare path, without the "Cardmint "
    // prefix a shipped layout gets.
    EXPECT_EQ(w->windowTitle(), mine);
    w->saveAs();
    // Save as now starts in workFolder, the folder of mine.qr2.
    EXPECT_EQ(boxes.fileRequests.back().folder, workFolder);
}

// Uses the real message boxes so that quitting shows a real close question, which is answered with
// Escape.
TEST_F(WindowTest, AnAccidentalQuitCanBeTakenBack)
{
    QtMessageBoxes real(nullptr);
    auto w = std::make_unique<MainWindow>(real, paths);
    w->startUp();
    w->show();
    QApplication::setActiveWindow(w.get());
    changeTitle(*w, "unsaved work");
    QString text;
    QStringList buttons;
    // A timer of the test's own: it cannot outlive the test.
    QTimer answer;
    // Polls every 10 ms until a message box is modal, then stops, so the box is read and answered
    // exactly once.
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        text = box->text();
        for (QAbstractButton* b : box->buttons())
            buttons << (box->standardButton(b) == QMessageBox::Cancel ? QStringLiteral("Cancel") : b->text());
        QTest::keyClick(box, Qt::Key_Escape);
    });
    // Ctrl+Q where the desktop binds Quit to it; the Exit command otherwise.
    const QKeySequence quit = w->actions().exit->shortcut();
    answer.start();
    // With no shortcut bound to Exit, the action is triggered directly.
    if (quit.isEmpty())
        w->actions().exit->trigger();
    else
        QTest::keySequence(w.get(), quit);
    // Stops the poll in case no box came, so it cannot fire after the test.
    answer.stop();
    EXPECT_EQ(text, "Save report Demo1.qr2?");
    EXPECT_EQ(buttons.size(), 3) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains("Cancel"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->document().isModified());
    // A quit that was taken back must not have written DESIGNER.INI into the config folder.
    EXPECT_FALSE(QFileInfo::exists(paths.configFolder + "/DESIGNER.INI"));
}

TEST_F(WindowTest, CancelInTheCloseQuestionKeepsTheWindowAndTheChanges)
{
    const QString path = inWork("card.qr2");
    auto w = startWindow();
    boxes.fileNames.push_back(path);
    ASSERT_TRUE(w->saveAs());
    // The saved bytes, so the test can show that a cancelled close writes nothing.
    const QByteArray saved = contents(path);
    changeTitle(*w, "changed");
    boxes.shown.clear();
    boxes.answers = {MessageBoxes::Answer::Cancel};
    // close() returns false because Cancel refused the close.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(boxes.shown, QStringList{"ask: Save report " + path + "?"});
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(contents(path), saved);
}

TEST_F(WindowTest, UndoBackToTheSavedLayoutClosesWithoutAQuestion)
{
    const QString path = inWork("card.qr2");
    auto w = startWindow();
    QApplication::setActiveWindow(w.get());
    changeTitle(*w, "before saving");
    boxes.fileNames.push_back(path);
    ASSERT_TRUE(w->saveAs());
    changeTitle(*w, "after saving");
    changeTitle(*w, "and again");
    // The first Ctrl+Z undoes "and again", leaving "after saving", which is still unsaved; the
    // second reaches the saved state.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w->document().isModified());
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->document().report().reportTitle, "before saving");
    EXPECT_FALSE(w->document().isModified());
    // One step further back is a change again, and so is the way forward.
    w->actions().undo->trigger();
    EXPECT_TRUE(w->document().isModified());
    w->actions().redo->trigger();
    EXPECT_FALSE(w->document().isModified());
    boxes.shown.clear();
    EXPECT_TRUE(w->close());
    // Closing at the saved state must ask nothing.
    EXPECT_FALSE(hasLineStarting(boxes.shown, "ask:")) << boxes.shown.join('\n').toStdString();
}

TEST_F(WindowTest, ExportNamesImagesAfterTheCardsQsosWithTheChosenResolutionAndQuality)
{
    QTemporaryDir dir;
    const QString log = threeQsos(dir, "log.db");
    auto w = startWindow();
    boxes.fileNames.push_back(log);
    w->openTable();
    ASSERT_EQ(w->activeTable(), log);
    PreviewWindow* preview = openPreview(*w);
    ASSERT_NE(preview, nullptr);
    // One stored page per QSO, three in all, which is the number of files each image export
    // writes.
    ASSERT_EQ(preview->pages().storedPages(), 3);

    ASSERT_TRUE(QDir().mkpath(inWork("cards")));
    // Fields are format, file name and dpi: {Call}_{Band} takes each card's QSO, so S52AB on 20M
    // becomes S52AB_20M.png.
    exportCards(*preview, {ExportChoice::Format::Png, inWork("cards/{Call}_{Band}.png"), 100});
    QImage low(inWork("cards/S52AB_20M.png"));
    ASSERT_FALSE(low.isNull()) << boxes.shown.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(inWork("cards/DL1XY_40M.png")));
    EXPECT_TRUE(QFileInfo::exists(inWork("cards/OK2PQ_20M.png")));
    // # numbers the pages from 1, giving high-1.png to high-3.png.
    exportCards(*preview, {ExportChoice::Format::Png, inWork("cards/high-#.png"), 200});
    const QImage high(inWork("cards/high-1.png"));
    // Doubling the dpi from 100 to 200 doubles the width, within 2 pixels for rounding.
    EXPECT_NEAR(high.width(), 2 * low.width(), 2);
    EXPECT_TRUE(QFileInfo::exists(inWork("cards/high-3.png")));

    // JPEG quality reaches the encoder.
    exportCards(*preview, {ExportChoice::Format::Jpeg, inWork("cards/poor-#.jpg"), 150, 10});
    exportCards(*preview, {ExportChoice::Format::Jpeg, inWork("cards/fine-#.jpg"), 150, 95});
    const qint64 poor = QFileInfo(inWork("cards/poor-1.jpg")).size();
    const qint64 fine = QFileInfo(inWork("cards/fine-1.jpg")).size();
    ASSERT_GT(poor, 0);
    EXPECT_LT(poor, fine);

    // A field the logbook does not know is told, and nothing is written.
    boxes.shown.clear();
    // With dpi 0 the dialog keeps its own value. The error leaves the dialog open, and the driver
    // then cancels it.
    exportCards(*preview, {ExportChoice::Format::Png, inWork("cards/{Nope}.png")});
    EXPECT_TRUE(hasLineStarting(boxes.shown, "error: The file name pattern names an unknown field {Nope}"))
        << boxes.shown.join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(inWork("cards/_.png")));

    // Images of those names are replaced only when the user says so.
    const QByteArray before = contents(inWork("cards/S52AB_20M.png"));
    boxes.shown.clear();
    // All three names exist from the first export, so the question counts 3 of 3. Answering No
    // must leave the 100 dpi image unchanged despite the 300 dpi request.
    boxes.answers = {MessageBoxes::Answer::No};
    exportCards(*preview, {ExportChoice::Format::Png, inWork("cards/{Call}_{Band}.png"), 300});
    EXPECT_TRUE(hasLineStarting(boxes.shown, "ask: 3 of the 3 files exist already")) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(contents(inWork("cards/S52AB_20M.png")), before);
    preview->close();
}

TEST_F(WindowTest, ImageNamesStayWithTheCardsWhenMarkingTakesTheirQsosOutOfTheFilter)
{
    QTemporaryDir dir;
    const QString log = threeQsos(dir, "log.db");
    auto w = startWindow();
    boxes.fileNames.push_back(log);
    w->openTable();
    ASSERT_EQ(w->activeTable(), log);
    // Keeps the QSOs whose QslS is not 'Y', which is all three at the start.
    ASSERT_TRUE(w->dataTab().applyFilter("(QslS <> 'Y')"));
    ASSERT_EQ(w->logTable()->recordCount(), 3);
    PreviewWindow* preview = openPreview(*w);
    ASSERT_NE(preview, nullptr);

    // Exported and marked: the logbook on show now holds none of them.
    boxes.answers = {MessageBoxes::Answer::Yes};
    // Exports a PDF with the mark box ticked and answers Yes. Marking takes all three QSOs out of
    // the filter, so the table on show drops to zero.
    exportCards(*preview, {ExportChoice::Format::Pdf, inWork("cards.pdf"), 0, -1, true});
    ASSERT_EQ(w->logTable()->recordCount(), 0) << boxes.shown.join('\n').toStdString();

    ASSERT_TRUE(QDir().mkpath(inWork("named")));
    // The preview still holds three cards, and the names must come from the cards' own QSOs, not
    // from the now empty table.
    exportCards(*preview, {ExportChoice::Format::Png, inWork("named/{Call}.png"), 50});
    for (const char* call : {"S52AB", "DL1XY", "OK2PQ"})
        EXPECT_TRUE(QFileInfo::exists(inWork(QStringLiteral("named/%1.png").arg(call)))) << call;
    preview->close();
}

TEST_F(WindowTest, ExportAdifWritesTheQsosOnShowWithTheirMarksAndNeverOverTheLogbook)
{
    QTemporaryDir dir;
    const QString log = threeQsos(dir, "log.db");
    QString error;
    // Marks record 1, S52AB, as sent on 2024-04-02 before the window opens the logbook.
    ASSERT_TRUE(markQslSent(log, {1}, QDate(2024, 4, 2), &error)) << error.toStdString();   // S52AB
    auto w = startWindow();
    boxes.fileNames.push_back(log);
    w->openTable();
    ASSERT_EQ(w->activeTable(), log);
    // The 20M filter leaves S52AB and OK2PQ on show, so DL1XY must not be exported.
    ASSERT_TRUE(w->dataTab().applyFilter("(Band = '20M')"));

    const QString out = inWork("for-my-logger.adi");
    boxes.fileNames.push_back(out);
    w->findChild<QAction*>("ExportAdif")->trigger();
    const QByteArray adif = contents(out);
    EXPECT_EQ(adif.count("<EOR>"), 2) << adif.constData();
    EXPECT_TRUE(adif.contains("<CALL:5>S52AB"));
    EXPECT_TRUE(adif.contains("<CALL:5>OK2PQ"));
    EXPECT_FALSE(adif.contains("DL1XY"));
    // The mark travels with the QSO, with its date written in the ADIF form YYYYMMDD.
    EXPECT_TRUE(adif.contains("<QSL_SENT:1>Y <QSLSDATE:8>20240402")) << adif.constData();

    // The logbook itself as the ADIF file is refused; it stays whole.
    const QByteArray logbook = contents(log);
    boxes.shown.clear();
    // Choosing the open logbook itself as the output must be refused with an error and leave its
    // bytes unchanged.
    boxes.fileNames.push_back(log);
    w->findChild<QAction*>("ExportAdif")->trigger();
    EXPECT_TRUE(hasLineStarting(boxes.shown, "error: The ADIF file could not be written"))
        << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(contents(log), logbook);
}
