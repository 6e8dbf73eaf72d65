// File names made from QSOs, the sheets of labels and printer calibrations.
#include "engine/output/cardfilenames.h"
#include "engine/generate/labelsheets.h"
#include "engine/output/printcalibration.h"
#include "engine/qrerror.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cm;

TEST(CardFileNames, ValuesAreMadeSafeForFiles)
{
    const struct {
        const char* value;
        const char* safe;
    } cases[] = {{"VP2E/W1AW", "VP2E-W1AW"}, {"a\\b:c*d?e\"f<g>h|i", "a-b-c-d-e-f-g-h-i"},
                 {"..", "_"},                {"", "_"},
                 {" .W1AW. ", "W1AW"},       {"20M\n", "20M"},
                 {"Ávila", "Ávila"}};
    for (const auto& c : cases)
        EXPECT_EQ(fileNameSafe(QString::fromUtf8(c.value)), QString::fromUtf8(c.safe)) << c.value;
}

TEST(CardFileNames, PatternsNameKnownFieldsOnly)
{
    // Only Call and Band count as known fields, so any other name inside braces is an error.
    const auto known = [](const QString& f) { return f == u"Call" || f == u"Band"; };
    QString error;
    // The result is tested for truth and dereferenced with ->, so a failed parse gives an empty
    // result.
    const auto p = CardFileNamePattern::parse(QStringLiteral("out/{Call}_{Band}.jpg"), known, &error);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->fields(), (QStringList{"Call", "Band"}));
    // Field values are made safe but the pattern's own text is not: the '/' in "VP2E/W1AW" becomes
    // '-', while "out/" stays a folder.
    EXPECT_EQ(p->nameFor([](const QString& f) { return f == u"Call" ? QStringLiteral("VP2E/W1AW") : QStringLiteral("20M"); }),
              QStringLiteral("out/VP2E-W1AW_20M.jpg"));
    EXPECT_FALSE(CardFileNamePattern::parse(QStringLiteral("{Cal}.png"), known, &error));
    // The error quotes the unknown field with its braces.
    EXPECT_TRUE(error.contains(u"{Cal}")) << error.toStdString();
    // An unclosed brace is refused.
    EXPECT_FALSE(CardFileNamePattern::parse(QStringLiteral("{Call.png"), known, &error));
    // Hash marks are not fields, so this pattern parses with no fields.
    EXPECT_FALSE(CardFileNamePattern::parse(QStringLiteral("card-###.png"), known, &error)->hasFields());
}

TEST(CardFileNames, RepeatedNamesAreNumbered)
{
    // Names are compared case-insensitively: "w1aw.png" repeats "W1AW.png", and "-2" is already
    // taken by a later input, so it becomes "w1aw-3.png"; the next repeat becomes "-4"; "noext"
    // gets "-2" with no extension.
    EXPECT_EQ(uniqueFileNames({"W1AW.png", "w1aw.png", "S51A.png", "W1AW.png", "W1AW-2.png", "noext", "noext"}),
              (QStringList{"W1AW.png", "w1aw-3.png", "S51A.png", "W1AW-4.png", "W1AW-2.png", "noext", "noext-2"}));
}

TEST(CardFileNames, EachImageIsNamedAfterTheFirstQsoOnItsPage)
{
    // Page 2 holds no QSO of its own (a card spread over two pages): it
    // takes the QSO of the page before.
    const std::vector<std::pair<int, int>> printed = {{0, 1}, {1, 1}, {2, 3}};
    // Calls are indexed by record number.
    const QStringList calls = {"S52AB", "DL1XY", "VP2E/W1AW"};
    // A negative record or any field other than Call gives an empty value.
    const auto value = [&calls](int record, const QString& field) {
        return record >= 0 && field == u"Call" ? calls[record] : QString();
    };
    const struct {
        const char* pattern;
        int pages;
        QStringList names;
    } cases[] = {
        {"out/{Call}-##.png", 3, {"out/S52AB-01.png", "out/S52AB-02.png", "out/VP2E-W1AW-03.png"}},
        {"out/{Call}.png", 3, {"out/S52AB.png", "out/S52AB-2.png", "out/VP2E-W1AW.png"}},
        {"card-###.jpg", 2, {"card-001.jpg", "card-002.jpg"}},
        {"card.png", 1, {"card.png"}},
    };
    // "##" numbers pages with two digits, "###" with three; without '#', repeated names are
    // numbered as uniqueFileNames does, giving "S52AB-2.png".
    for (const auto& c : cases)
        EXPECT_EQ(cardImageNames(QString::fromUtf8(c.pattern), c.pages, printed, value), c.names) << c.pattern;
    // Several images under one name would overwrite each other.
    EXPECT_THROW(cardImageNames(QStringLiteral("card.png"), 2, printed, value), EQRError);
}

TEST(LabelSheets, TheShippedTableReadsWholeAndNamesLinesThatDoNot)
{
    // The built-in table holds at least five sheets.
    ASSERT_GE(shippedLabelSheets().size(), 5u);
    // Sheets are looked up by their name.
    const auto sheet = findLabelSheet(QStringLiteral("a4-70x36-24"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->positions(), 24);
    EXPECT_DOUBLE_EQ(sheet->paperLengthMm, 297);
    QStringList problems;
    const auto read = parseLabelSheets(QStringLiteral("# comment\n"
                                                      "ok; 100x100; 2; 2; 40; 40; 50; 50; 5; 5\n"
                                                      "wide; A4; 3; 1; 80; 40; 80; 40; 0; 0\n"
                                                      "short; A4; 1\n"
                                                      "pitch; A4; 2; 2; 40; 40; 30; 40; 0; 0\n"),
                                       &problems);
    // Only the "ok" line is accepted; each of the three bad lines is reported instead of stopping
    // the parse.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, QStringLiteral("ok"));
    ASSERT_EQ(problems.size(), 3);
    EXPECT_TRUE(problems[0].startsWith(u"line 3: the labels do not fit")) << problems[0].toStdString();
    // "short" has three fields, where the accepted line has ten.
    EXPECT_TRUE(problems[1].startsWith(u"line 4:"));
    EXPECT_TRUE(problems[2].startsWith(u"line 5:"));
}

TEST(PrinterCalibration, StoredPerPrinterNameAndCheckedOnTheWayIn)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath("Cardmint.ini");
    QString error;
    // A name with '/', brackets and spaces is stored and read back intact.
    ASSERT_TRUE(writeCalibration(settings, QStringLiteral("HP LaserJet/2 [Office]"), {1.5, -2, 101}, &error));
    ASSERT_TRUE(writeCalibration(settings, QStringLiteral("Card printer"), {0, 3, 100}, &error));
    const auto c = readCalibration(settings, QStringLiteral("HP LaserJet/2 [Office]"));
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->offsetXMm, 1.5);
    EXPECT_DOUBLE_EQ(c->offsetYMm, -2);
    EXPECT_DOUBLE_EQ(c->scalePercent, 101);
    EXPECT_EQ(readCalibrations(settings).size(), 2u);
    // Lookup needs the whole printer name; a prefix of a stored name finds nothing.
    EXPECT_FALSE(readCalibration(settings, QStringLiteral("HP LaserJet")));

    // Scale is accepted from 50 to 150 inclusive (49.9 and 151 fail), an offset of 51 fails while
    // -50 passes, and NaN fails.
    const struct {
        PageCalibration c;
        bool ok;
    } cases[] = {{{0, 0, 50}, true},    {{0, 0, 150}, true}, {{0, 0, 49.9}, false}, {{0, 0, 151}, false},
                 {{51, 0, 100}, false}, {{0, -50, 100}, true}, {{0, 0, std::nan("")}, false}};
    for (const auto& k : cases) {
        EXPECT_EQ(calibrationProblem(k.c).isEmpty(), k.ok) << k.c.offsetXMm << " " << k.c.offsetYMm << " " << k.c.scalePercent;
        // Writing refuses exactly the calibrations that calibrationProblem reports.
        EXPECT_EQ(writeCalibration(settings, QStringLiteral("P"), k.c, &error), k.ok);
    }
    // Removing one printer's entry leaves the other in place.
    ASSERT_TRUE(removeCalibration(settings, QStringLiteral("Card printer"), &error));
    EXPECT_FALSE(readCalibration(settings, QStringLiteral("Card printer")));
    EXPECT_TRUE(readCalibration(settings, QStringLiteral("HP LaserJet/2 [Office]")));
}

TEST(PrinterCalibration, ShiftsAndScalesThePage)
{
    // Offsets are multiplied by the last argument (2 × 10 = 20, -1 × 10 = -10) and the size is
    // scaled by 90% (1000 × 500 becomes 900 × 450).
    const QRectF t = calibratedTarget(QRectF(0, 0, 1000, 500), {2, -1, 90}, 10);
    EXPECT_EQ(t, QRectF(20, -10, 900, 450));
    // A default-constructed calibration leaves the rectangle unchanged.
    EXPECT_EQ(calibratedTarget(QRectF(5, 5, 10, 10), {}, 10), QRectF(5, 5, 10, 10));
}
