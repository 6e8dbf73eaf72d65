// Typing into the Data tab's grid while another program writes the same
// logbook (render --mark-sent, a second window): the edit writes its own
// field only, and a field the other program changed keeps that value.
#include "windowfixture.h"

#include "app/datatab.h"
#include "app/logtablemodel.h"
#include "logbook/logfields.h"
#include "logbook/logtable.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace cm;

namespace {

// Another program's connection sets one column of the QSO `log`.
void setElsewhere(const QString& path, qint64 log, const QString& column, const QString& value)
{
    const QString connection = QStringLiteral("another program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE Logbook SET %1 = ? WHERE Log = ?").arg(column)));
        q.addBindValue(value);
        q.addBindValue(log);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        EXPECT_EQ(q.numRowsAffected(), 1);
    }
    QSqlDatabase::removeDatabase(connection);
}

// The value of `col` of QSO `log` as a fresh reader of the file sees it.
QString inFile(const QString& path, qint64 log, int col)
{
    LogTable table;
    table.setTableName(path);
    if (!table.open())
        return QStringLiteral("(cannot open)");
    for (int r = 0; r < table.recordCount(); ++r)
        if (table.recordValue(r, LogLog).toLongLong() == log)
            return table.recordText(r, col);
    return QStringLiteral("(no such QSO)");
}

// Types `text` into the grid's cell at `row`, `col` as a user does: F2,
// the text over the selected old one, Enter.
void typeIntoCell(QTableView& grid, int row, int col, const QString& text)
{
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(row, col));
    // Enter left an editor open on the next cell: it closes as the current cell moves.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : grid.viewport()->findChildren<QLineEdit*>())
        if (open->isVisible())
            editor = open;
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

int rowOf(const LogTableModel& model, qint64 log)
{
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.index(r, LogLog).data().toLongLong() == log)
            return r;
    return -1;
}

TEST_F(WindowTest, EditingACellKeepsTheQslMarkAnotherProgramSet)
{
    auto w = startWindow();
    w->showDatabase();
    LogTable* table = w->logTable();
    ASSERT_TRUE(table && table->canModify());
    const QString path = table->resolvedPath();
    DataTab& tab = w->dataTab();
    LogTableModel& model = tab.model();
    // A QSO not yet marked, as the grid shows it.
    int row = 0;
    while (row < model.rowCount() && model.index(row, LogQslS).data().toString() == QStringLiteral("Y"))
        ++row;
    ASSERT_LT(row, model.rowCount());
    const qint64 log = model.index(row, LogLog).data().toLongLong();
    const QString call = model.index(row, LogCall).data().toString();

    setElsewhere(path, log, QStringLiteral("QslS"), QStringLiteral("Y"));
    typeIntoCell(tab.grid(), row, LogQTH, QStringLiteral("Kranj"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(inFile(path, log, LogQTH), QStringLiteral("Kranj"));
    EXPECT_EQ(inFile(path, log, LogQslS), QStringLiteral("Y"));
    EXPECT_EQ(inFile(path, log, LogCall), call);
    // The grid shows the mark it did not know of.
    row = rowOf(model, log);
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.index(row, LogQslS).data().toString(), QStringLiteral("Y"));
    EXPECT_EQ(model.index(row, LogQTH).data().toString(), QStringLiteral("Kranj"));

    // The cell being edited was changed meanwhile: the other value stays and
    // the user is told.
    setElsewhere(path, log, QStringLiteral("QTH"), QStringLiteral("Berlin"));
    typeIntoCell(tab.grid(), row, LogQTH, QStringLiteral("Bled"));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first(),
              QStringLiteral("information: QTH of this QSO was changed by another program to 'Berlin' while you "
                             "edited it. Your value 'Bled' was not stored; type it again to replace the new value."));
    EXPECT_EQ(inFile(path, log, LogQTH), QStringLiteral("Berlin"));
    row = rowOf(model, log);
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.index(row, LogQTH).data().toString(), QStringLiteral("Berlin"));

    // Typed again, it is stored.
    typeIntoCell(tab.grid(), row, LogQTH, QStringLiteral("Bled"));
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(inFile(path, log, LogQTH), QStringLiteral("Bled"));
    EXPECT_EQ(inFile(path, log, LogQslS), QStringLiteral("Y"));
}

} // namespace
