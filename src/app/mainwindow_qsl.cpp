// The main window's QSL commands: marking printed QSOs as sent, label
// sheets and printer calibration.
#include "app/mainwindow.h"

#include "app/appsettings.h"
#include "app/calibrationdialog.h"
#include "app/datatab.h"
#include "designer/document.h"
#include "designer/messageboxes.h"
#include "engine/generate/labelsheets.h"
#include "logbook/logtable.h"
#include "logbook/qslmarks.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace cm {

namespace {

// Each shipped sheet becomes one list line; the chained arg calls fill the six placeholders in
// order, so a sheet with 3 columns and 8 rows reads as its name, then "3 x 8 on", its paper and
// the label size in millimetres.
QString sheetDescription(const LabelSheet& s)
{
    return QObject::tr("%1: %2 x %3 on %4, %5 x %6 mm")
        .arg(s.name)
        .arg(s.columns)
        .arg(s.rows)
        .arg(s.paper)
        .arg(s.labelWidthMm)
        .arg(s.labelHeightMm);
}

// The shipped sheets in a list; the index of the one chosen, or -1.
int pickLabelSheet(QWidget* parent)
{
    // The rows are added in the order of shippedLabelSheets(), so the returned row indexes that
    // same list; chooseLabelSheet relies on this when it looks the sheet up again.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("LabelSheetDialog"));
    dialog.setWindowTitle(QObject::tr("Label sheet"));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("LabelSheets"));
    list->setAccessibleName(QObject::tr("Label sheets"));
    for (const LabelSheet& s : shippedLabelSheets())
        list->addItem(sheetDescription(s));
    // Row 0 is preselected so OK without a click picks the first sheet; with no shipped sheets the
    // current row stays -1, so even an accepted dialog returns -1.
    list->setCurrentRow(0);
    auto* label = new QLabel(QObject::tr("&Sheets of cards and labels (columns x rows, label size):"), &dialog);
    label->setBuddy(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QObject::tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QObject::tr("Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Double-clicking or pressing Enter on a row accepts the dialog just as OK does.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    dialog.resize(460, 360);
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

} // namespace

// This one file holds the mark-sent option, the calibration per printer and the preview's zoom;
// print reads calibration from it with printerCalibrationFor.
QString MainWindow::settingsFile() const { return WindowSettings::fileName(paths_.configFolder); }

void MainWindow::addQslCommands(QMenu* file)
{
    markSentOption_ = file->addAction(tr("&Mark printed QSOs as sent"));
    markSentOption_->setObjectName(QStringLiteral("MarkSentOption"));
    markSentOption_->setCheckable(true);
    // The tick is read from the settings file once, when the menu is built; each toggle writes it
    // back at once, and a failed write only reports the error, so the tick still shows the new
    // state for this session.
    markSentOption_->setChecked(readMarkSentOption(settingsFile()));
    const QString markHint = tr("After a print, ask whether to set Qsl Sent for the QSOs printed (an export asks when its dialog says so)");
    markSentOption_->setToolTip(markHint);
    markSentOption_->setStatusTip(markHint);
    connect(markSentOption_, &QAction::toggled, this, [this](bool on) {
        QString error;
        if (!writeMarkSentOption(settingsFile(), on, &error))
            boxes_.error(tr("The setting could not be written: %1").arg(error));
    });
    QAction* sheet = file->addAction(tr("&Label sheet..."), this, &MainWindow::chooseLabelSheet);
    sheet->setObjectName(QStringLiteral("LabelSheet"));
    sheet->setStatusTip(tr("Put the cards on a sheet of several cards or labels"));
    QAction* calibration = file->addAction(tr("Printer &calibration..."), this, &MainWindow::printerCalibration);
    calibration->setObjectName(QStringLiteral("PrinterCalibration"));
    calibration->setStatusTip(tr("Offset and scale per printer, and the page to measure them on"));
}

// An export passes chosen as true to ask regardless of the menu option; other callers ask only
// while the option is ticked.
void MainWindow::offerQslMarks(const std::vector<qint64>& logs, bool chosen)
{
    if (chosen || (markSentOption_ && markSentOption_->isChecked()))
        askAndMarkSent(logs);
}

// The Data tab is detached before the table closes so that it never shows a closed table while the
// change function writes the file; the function's result is returned even when reopening fails.
bool MainWindow::changeLogbook(const std::function<bool(const QString& path, QString* error)>& change,
                               QString* error)
{
    LogTable* table = logTable();
    if (!table)
        return false;
    // The logbook is let go of while it is written, then opened again as
    // it was shown, so that the Data tab shows the change.
    const QString path = table->resolvedPath();
    const QString order = table->indexFieldNames();
    dataTab_->setTable(nullptr);
    table->close();
    const bool changed = change(path, error);
    // The sort order is put back only when the table reopened and had one; logTable() is only
    // reached after useTable succeeded.
    if (useTable(activeTable_) && !order.isEmpty())
        logTable()->setIndexFieldNames(order);
    dataTab_->reload();
    return changed;
}

void MainWindow::askAndMarkSent(const std::vector<qint64>& logs)
{
    LogTable* table = logTable();
    // askToMarkSent both asks the user and can decline for this table; either way nothing is
    // written.
    if (!table || !askToMarkSent(boxes_, *table, logs))
        return;
    QString error;
    const bool marked = changeLogbook(
        [&logs](const QString& path, QString* why) { return markQslSent(path, logs, QDate::currentDate(), why); },
        &error);
    if (!marked) {
        boxes_.error(tr("No QSO was marked as sent:") + QLatin1Char('\n') + error);
        return;
    }
    statusBar()->showMessage(logs.size() == 1 ? tr("1 QSO marked as sent.")
                                              : tr("%1 QSOs marked as sent.").arg(logs.size()),
                             10000);
}

void MainWindow::unmarkLastBatch()
{
    LogTable* table = logTable();
    // A non-empty refusal means this table cannot carry the marks, so nothing is looked up.
    if (!table || !qslMarkRefusal(*table).isEmpty()) {
        boxes_.information(tr("Open the SQLite logbook whose marks are to be taken back first (File, Database)."));
        return;
    }
    const MarkedBatch batch = lastMarkedBatch(table->resolvedPath());
    if (batch.logs.empty()) {
        boxes_.information(tr("%1 holds no marked batch to take back.").arg(table->resolvedPath()));
        return;
    }
    const int n = int(batch.logs.size());
    const QString question = (n == 1 ? tr("Take back the \"Qsl Sent\" mark of the QSO marked last?")
                                     : tr("Take back the \"Qsl Sent\" marks of the %1 QSOs marked last?").arg(n)) +
                             QLatin1Char('\n') + callsSummary(batch.calls, n);
    // The question defaults to No, so Enter alone takes no mark back.
    if (boxes_.askDefaultNo(question) != MessageBoxes::Answer::Yes)
        return;
    // Both counters are filled through the lambda's reference capture during the write, and are
    // only read after it succeeded.
    int restored = 0, changedSince = 0;
    QString error;
    const bool unmarked = changeLogbook(
        [&](const QString& path, QString* why) { return cm::unmarkLastBatch(path, &restored, &changedSince, why); },
        &error);
    if (!unmarked) {
        boxes_.error(tr("No mark was taken back:") + QLatin1Char('\n') + error);
        return;
    }
    // QSOs changed after they were marked keep their current values; only the rest count as
    // restored.
    if (changedSince > 0)
        boxes_.information(tr("%1 of the QSOs were changed since they were marked and were left as they are.")
                               .arg(changedSince));
    statusBar()->showMessage(tr("%1 QSOs unmarked.").arg(restored), 10000);
}

void MainWindow::chooseLabelSheet()
{
    // A label sheet rewrites the report, so it is refused while a preview or print run is going
    // on.
    if (running_)
        return;
    const int index = pickLabelSheet(this);
    if (index >= 0)
        applyLabelSheet(shippedLabelSheets()[size_t(index)]);
}

bool MainWindow::applyLabelSheet(const LabelSheet& sheet)
{
    // The change is bracketed so that a sheet that cannot be applied ends with cancelChange
    // instead of endChange, and the window is refreshed only when the sheet was applied.
    document_->beginChange(tr("label sheet"));
    QString error;
    if (!cm::applyLabelSheet(document_->report(), sheet, &error)) {
        document_->cancelChange();
        boxes_.error(error);
        return false;
    }
    document_->endChange();
    afterLayoutChanged();
    return true;
}

void MainWindow::printerCalibration()
{
    // The dialog gets the printer names and the same settings file that printWith later reads the
    // calibration for the chosen printer from.
    CalibrationDialog dialog(boxes_, settingsFile(), QPrinterInfo::availablePrinterNames(), this);
    dialog.exec();
}

} // namespace cm
