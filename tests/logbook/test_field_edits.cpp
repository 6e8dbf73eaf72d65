// Edits of a logbook record while another program writes the same file:
// only the edited field is written, so what the other program set meanwhile
// stays; an edited field the other program changed keeps its value.
#include "logbook/logfields.h"
#include "logbook/logsource.h"
#include "logbook/logtable.h"
#include "logbook_fixtures.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace cm;
using namespace cmtest;

namespace {

QString threeQsos(const QTemporaryDir& dir)
{
    return makeSqliteLogbook(dir, QStringLiteral("three.db"),
                             {qso("S51A", QDate(2024, 1, 1), QTime(1, 0), "20M", "CW", 14.0, "Slovenia"),
                              qso("DL1B", QDate(2024, 1, 2), QTime(2, 0), "40M", "SSB", 7.1, "Germany"),
                              qso("G3C", QDate(2024, 1, 3), QTime(3, 0), "15M", "FT8", 21.074, "England")});
}

// Another program's connection sets one column of the QSO with `call`.
void setElsewhere(const QString& path, const QString& call, const QString& column, const QString& value)
{
    const QString connection = QStringLiteral("another program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE Logbook SET %1 = ? WHERE Call = ?").arg(column)));
        q.addBindValue(value);
        q.addBindValue(call);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        EXPECT_EQ(q.numRowsAffected(), 1);
    }
    QSqlDatabase::removeDatabase(connection);
}

// The QSO with `call` as a fresh reader of the file sees it (as UTF-8, so
// that a failure shows the texts).
std::map<int, std::string> inFile(const QString& path, const QString& call)
{
    QString error;
    auto table = openLogSource(path, &error);
    std::map<int, std::string> values;
    if (!table || !table->setFilter(QStringLiteral("(Call = '%1')").arg(call), &error) || table->recordCount() != 1)
        return values;
    for (int col = 0; col < LogFieldCount; ++col)
        values[col] = table->recordText(0, col).toStdString();
    return values;
}

// The table opened on the file, with DL1B read and current.
std::unique_ptr<LogTable> openAtSecond(const QString& path)
{
    QString error;
    auto table = openLogSource(path, &error);
    EXPECT_TRUE(table) << error.toStdString();
    if (!table)
        return table;
    table->first();
    table->next();
    EXPECT_EQ(table->text(LogCall), QStringLiteral("DL1B"));
    EXPECT_EQ(table->text(LogQslS), QString());
    return table;
}

TEST(FieldEdits, AnEditWritesOnlyItsFieldAndKeepsWhatAnotherProgramSet)
{
    QTemporaryDir dir;
    const QString path = threeQsos(dir);
    auto table = openAtSecond(path);
    ASSERT_TRUE(table);
    const std::map<int, std::string> before = inFile(path, QStringLiteral("DL1B"));
    setElsewhere(path, QStringLiteral("DL1B"), QStringLiteral("QslS"), QStringLiteral("Y"));   // render --mark-sent

    QString error;
    ASSERT_EQ(table->editCurrent({{LogQTH, QStringLiteral("Kranj")}}, &error), EditOutcome::Stored)
        << error.toStdString();
    std::map<int, std::string> expected = before;
    expected[LogQTH] = "Kranj";
    expected[LogQslS] = "Y";
    EXPECT_EQ(inFile(path, QStringLiteral("DL1B")), expected);
    // The table shows the record as the file holds it now.
    EXPECT_EQ(table->text(LogCall).toStdString(), "DL1B");
    EXPECT_EQ(table->text(LogQslS).toStdString(), "Y");
    EXPECT_EQ(table->text(LogQTH).toStdString(), "Kranj");
}

TEST(FieldEdits, AFieldAnotherProgramChangedMeanwhileKeepsItsValue)
{
    QTemporaryDir dir;
    const QString path = threeQsos(dir);
    auto table = openAtSecond(path);
    ASSERT_TRUE(table);
    setElsewhere(path, QStringLiteral("DL1B"), QStringLiteral("QslS"), QStringLiteral("Y"));
    const std::map<int, std::string> theirs = inFile(path, QStringLiteral("DL1B"));

    QString error;
    EXPECT_EQ(table->editCurrent({{LogQslS, QStringLiteral("N")}, {LogName, QStringLiteral("Janez")}}, &error),
              EditOutcome::Conflict);
    EXPECT_EQ(error.toStdString(), "Qsl Sent of this QSO was changed by another program to 'Y' while you edited "
                                   "it. Your value 'N' was not stored; type it again to replace the new value.");
    // Nothing of the edit was written; the table now reads the other value.
    EXPECT_EQ(inFile(path, QStringLiteral("DL1B")), theirs);
    EXPECT_EQ(table->text(LogCall).toStdString(), "DL1B");
    EXPECT_EQ(table->text(LogQslS).toStdString(), "Y");
    EXPECT_EQ(table->text(LogName).toStdString(), "");

    // Typed again on the record as it is now, the edit is stored.
    ASSERT_EQ(table->editCurrent({{LogQslS, QStringLiteral("N")}}, &error), EditOutcome::Stored)
        << error.toStdString();
    EXPECT_EQ(inFile(path, QStringLiteral("DL1B"))[LogQslS], "N");
}

TEST(FieldEdits, ARecordAnotherProgramDeletedIsReportedGone)
{
    QTemporaryDir dir;
    const QString path = threeQsos(dir);
    auto table = openAtSecond(path);
    ASSERT_TRUE(table);
    {
        const QString connection = QStringLiteral("another program");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(path);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM Logbook WHERE Call = 'DL1B'")));
        }
        QSqlDatabase::removeDatabase(connection);
    }
    QString error;
    EXPECT_EQ(table->editCurrent({{LogQTH, QStringLiteral("Kranj")}}, &error), EditOutcome::Failed);
    EXPECT_EQ(error, QStringLiteral("The record is no longer in the logbook"));
    EXPECT_TRUE(inFile(path, QStringLiteral("DL1B")).empty());
}

} // namespace
