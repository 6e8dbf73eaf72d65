/*
 * Checks the layout file format end to end. It covers the exact bytes written for an empty report,
 * a byte-for-byte round trip of a layout with many design classes, and how single property values
 * are stored and cut to length. It also covers how loading copes with older format words and with
 * broken, shortened or partly unknown files. Most tests build a Workspace, write it with
 * writeLayout and read it back through loadFromData in a fresh workspace whose messages go to a
 * CollectingMessageSink, so messages can be counted and the result compared by writing it again.
 * Saving to disk is checked for the backup it keeps and for writes it refuses.
 */
#include "layout/componentstream.h"
#include "layout/demolayouts.h"
#include "layout/reportrecord.h"
#include "layout/streamvalue.h"
#include "layout/workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace cm;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

// Builds one layout holding every design class with non-default values.
void buildRichLayout(Workspace& ws)
{
    // The demo card supplies the bands and the data-aware text changed below. Each later value
    // differs from its default, so a lost value shows up as a byte difference on the round trip.
    buildDemoCard(ws);
    TQRDesignReport& r = *ws.report;
    ws.designer->script.setLines({QStringLiteral("[CardReport]"), QStringLiteral("BeforePrint=")});
    r.hint = QStringLiteral("hint text");
    r.page.setColumns(2);
    r.page.values[TQRPage::ColSpace] = 55.5L;
    auto* detail = static_cast<TQRCustomBand*>(r.firstBandOfType(TQRBandType::rbDetail));
    detail->setHasChild(true);
    auto* group = new TQRDesignGroup(&ws.window);
    group->setName(QStringLiteral("Grp"));
    group->setParentControl(&r);
    group->setMaster(&r);
    // 300 characters are more than a short string's 255, so this checks that the group expression
    // is kept whole.
    group->expression = QString(300, u'x');   // a long string
    // The footer is added as a detail band, and the round-trip test expects it back as a group
    // footer.
    group->setFooterBand(r.addBandOfType(TQRBandType::rbDetail));
    group->d.startPageNum = 2;
    group->d.pageStep = 2;
    auto* sub = new TQRDesignSubdetail(&ws.window);
    sub->setName(QStringLiteral("Sub"));
    sub->setParentControl(&r);
    sub->setMaster(&r);
    sub->setDataSet(ws.table);
    sub->d.designBackground.bmp = imageToBmp(QImage(4, 3, QImage::Format_RGB32));

    auto* expr = new TQRDesignExpr(&ws.window);
    expr->setParentControl(detail);   // unnamed
    expr->setExpression(QStringLiteral("IF([Cq] > 20, 'DX', '')"));
    expr->setDegree(900);
    auto* sys = new TQRDesignSysdata(&ws.window);
    sys->setName(QStringLiteral("Sys"));
    sys->setParentControl(detail);
    sys->setData(TQRSysDataType::qrsPageNumber);
    sys->setText(QStringLiteral("Page "));
    // StoredFormsOfValues expects this cursor to be written by name as crArrow.
    sys->cursor = -2;
    auto* memo = new TQRDesignMemo(&ws.window);
    memo->setName(QStringLiteral("Memo"));
    memo->setParentControl(detail);
    // Non-ASCII text and an empty middle line check that memo lines survive the file's encoding
    // and keep their count.
    memo->lines.setLines({QStringLiteral("Grüße, 73!"), QString(), QStringLiteral("%%[Call]%%")});
    auto* rich = new TQRDesignRichtext(&ws.window);
    rich->setParentControl(detail);   // unnamed: saved under a temporary name
    rich->lines.setLines({QStringLiteral("rich line")});
    auto* dbrich = new TQRDesignDBRichtext(&ws.window);
    dbrich->setName(QStringLiteral("DbRich"));
    dbrich->setParentControl(detail);
    dbrich->dataField = QStringLiteral("Opomba");
    dbrich->dataSet = ws.table;
    auto* image = new TQRDesignImage(&ws.window);
    image->setName(QStringLiteral("Img"));
    image->setParentControl(detail);
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::red);
    image->picture.loadFromImage(pixels);
    image->filename = QStringLiteral("/tmp/logo.bmp");
    image->stretch = true;
    auto* dbimage = new TQRDesignDBImage(&ws.window);
    dbimage->setName(QStringLiteral("DbImg"));
    dbimage->setParentControl(detail);
    dbimage->center = false;
    // The demo card's first DB text takes the flags that the stored-form tests look for, blockMove
    // among them.
    auto* text = ws.window.componentsOf<TQRDesignDBText>().front();
    text->suppressRepeatedValues = true;
    text->mapList.setLines({QStringLiteral("a=b")});
    text->d.blockMove = true;
    r.orderBands();
    r.arrangeBands();
}

// The designer reports into the sink, so a test can count the messages a load produced.
struct Loaded {
    Workspace ws;
    CollectingMessageSink sink;
    Loaded() { ws.designer->messageSink = &sink; }
};

} // namespace

TEST(LayoutFile, EmptyReportBytes)
{
    Workspace ws;
    const QByteArray data = ws.designer->writeLayout(true);
    ASSERT_GT(data.size(), 300);
    // The file opens with the format word 0x0406 in little-endian order, the word that
    // FormatWordsAndFailures turns into 0x0405 and 0x0407.
    EXPECT_EQ(data.left(6), hex("0604fe000001"));
    EXPECT_EQ(data.mid(6, 256), QByteArray(256, '\0'));   // empty title
    EXPECT_EQ(data.mid(262, 9), hex("010101000000" "00" "ff00"));
    // After the 256-byte title and nine fixed bytes come ff00 and 6401, the little-endian words
    // 255 and 0x0164 = 356, the report record size. The record itself therefore starts at 273.
    EXPECT_EQ(data.mid(271, 2), hex("6401"));
    // Report record: no data set, black frame, options, A4 in millimetres ...
    const QByteArray record = data.mid(273, kReportRecordSize);
    EXPECT_EQ(record.left(14), hex("0000" "00000000" "00000000" "00" "0100" "03"));
    EXPECT_EQ(static_cast<uint8_t>(record[57]), 9);   // A4
    EXPECT_EQ(record.mid(350, 6), hex("01" "00" "64000000"));
    // Trailer: no description lines, font record, hint, name; then the tail.
    ByteReader trailer(data, 273 + kReportRecordSize);
    EXPECT_EQ(trailer.u16(), 0);
    TQRFont font;
    readFontRecord(trailer, font, CodePage::layout());
    EXPECT_EQ(font.name(), QStringLiteral("Arial"));
    EXPECT_EQ(font.size(), 10);
    EXPECT_EQ(trailer.shortString(), QString());
    EXPECT_EQ(trailer.shortString(), QStringLiteral("CardReport"));
    EXPECT_EQ(data.mid(trailer.pos()), hex("fd0000000000" "6800015c" "0001" "00"));
}

TEST(LayoutFile, RichLayoutRoundTripsByteForByte)
{
    QByteArray first;
    {
        Workspace ws;
        buildRichLayout(ws);
        first = ws.designer->writeLayout(true);
        // Writing leaves the unnamed rich text still unnamed in the live layout.
        EXPECT_TRUE(ws.window.componentsOf<TQRDesignRichtext>().front()->name().isEmpty());
    }
    Loaded l;
    ASSERT_TRUE(l.ws.designer->loadFromData(first));
    // A clean load reports nothing.
    EXPECT_TRUE(l.sink.messages.isEmpty());
    const QByteArray second = l.ws.designer->writeLayout(true);
    // On a mismatch both versions are written to /tmp so they can be compared byte by byte; the
    // assertion below still fails.
    if (second != first) {
        QFile a(QStringLiteral("/tmp/rt-first.bin")), b(QStringLiteral("/tmp/rt-second.bin"));
        a.open(QIODevice::WriteOnly); a.write(first);
        b.open(QIODevice::WriteOnly); b.write(second);
    }
    EXPECT_EQ(second, first);

    TQRDesignReport& r = *l.ws.report;
    EXPECT_EQ(r.reportTitle, QStringLiteral("QSL card"));
    EXPECT_EQ(r.hint, QStringLiteral("hint text"));
    EXPECT_EQ(r.dataSet(), l.ws.table);
    EXPECT_EQ(r.page.columns(), 2);
    EXPECT_EQ(l.ws.designer->script.lines, (QStringList{"[CardReport]", "BeforePrint="}));
    // dynamic_cast yields nullptr if the component found by name was loaded as another class.
    auto* group = dynamic_cast<TQRDesignGroup*>(l.ws.window.findComponent(u"Grp"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->expression.size(), 300);
    EXPECT_EQ(group->master(), &r);
    ASSERT_NE(group->footerBand(), nullptr);
    // The band was added as a detail band, yet it is expected back as a group footer.
    EXPECT_EQ(group->footerBand()->bandType(), TQRBandType::rbGroupFooter);
    auto* memo = dynamic_cast<TQRDesignMemo*>(l.ws.window.findComponent(u"Memo"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->lines.lines.first(), QStringLiteral("Grüße, 73!"));
    auto rich = l.ws.window.componentsOf<TQRDesignRichtext>();
    ASSERT_EQ(rich.size(), 1u);
    EXPECT_TRUE(rich.front()->name().isEmpty());
    EXPECT_EQ(rich.front()->lines.lines, QStringList{"rich line"});
    auto* image = dynamic_cast<TQRDesignImage*>(l.ws.window.findComponent(u"Img"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->picture.image().size(), QSize(8, 8));
    // The demo card brings a named expression of its own; the added one is unnamed.
    auto exprs = l.ws.window.componentsOf<TQRDesignExpr>();
    ASSERT_EQ(exprs.size(), 2u);
    auto unnamed = std::find_if(exprs.begin(), exprs.end(), [](auto* e) { return e->name().isEmpty(); });
    ASSERT_NE(unnamed, exprs.end());
    EXPECT_EQ((*unnamed)->degree(), 900);
    // The loaded expression is tied to the designer that loaded it, not the one that wrote it.
    EXPECT_EQ((*unnamed)->d.qrDesigner, l.ws.designer);
}

TEST(LayoutFile, StoredFormsOfValues)
{
    Workspace ws;
    buildRichLayout(ws);
    QByteArray bytes;
    ByteWriter out(bytes);
    auto* sys = ws.window.findComponent(u"Sys");
    // writeComponent writes one component the way the layout stores it, so its bytes can be
    // searched for single properties.
    writeComponent(out, *sys, &ws.window);
    // The arrow cursor is stored by name; the default cursor of others is not stored.
    EXPECT_TRUE(bytes.contains(QByteArray("\x06" "Cursor" "\x07\x07" "crArrow", 16)));
    // A Boolean without a declared default is stored even when false.
    EXPECT_TRUE(bytes.contains(QByteArray("\x11" "FixBottomPosition" "\x08", 19)));
    // Sys never set blockMove, so nothing is written for it. The text below has it set and stores
    // BlockMove followed by the byte 9, where the false FixBottomPosition above used 8.
    EXPECT_FALSE(bytes.contains("BlockMove"));

    QByteArray textBytes;
    ByteWriter textOut(textBytes);
    writeComponent(textOut, *ws.window.componentsOf<TQRDesignDBText>().front(), &ws.window);
    EXPECT_TRUE(textBytes.contains(QByteArray("\x09" "BlockMove" "\x09", 11)));
    // A link to another component is written as an identifier with owner and name, here
    // DataFrm.Tbl, 11 characters long.
    EXPECT_TRUE(textBytes.contains(QByteArray("\x07" "DataSet" "\x07\x0b" "DataFrm.Tbl", 21)));
    // Nested font values are stored under dotted names, with the colour written as a named
    // identifier.
    EXPECT_TRUE(textBytes.contains(QByteArray("\x0a" "Font.Color" "\x07\x07" "clBlack", 20)));
}

// Short-string properties hold and store at most 255 characters, set by
// name or directly; long-string properties keep every character.
TEST(LayoutFile, ShortStringPropertiesAreCut)
{
    Workspace ws;
    buildRichLayout(ws);
    const QString longText(300, u'y');
    auto* band = static_cast<TQRDesignBand*>(ws.report->firstBandOfType(TQRBandType::rbDetail));
    auto* image = new TQRDesignImage(&ws.window);
    image->setName(QStringLiteral("Img"));
    auto* group = ws.window.componentsOf<TQRDesignGroup>().front();
    struct Case {
        Persistent* target;
        const char* property;
        bool viaProperty;   // else the member is set directly and only the writer cuts
        qsizetype kept;
        char storedType;
    } cases[] = {
        {band, "Expression", true, 255, 6},
        {group, "PrintExpression", true, 255, 6},
        {image, "Filename", true, 255, 6},
        {group, "Expression", true, 300, 12},
        {band, "Expression", false, 300, 6},
    };
    // Expression on a band, PrintExpression and Filename are short strings: they are cut to 255 on
    // set and stored with type 6. The group's Expression is a long string, kept at 300 and stored
    // with type 12. A band expression written straight into the member keeps 300 characters in
    // memory but is still stored with length 255.
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.property);
        SCOPED_TRACE(name.toStdString());
        if (c.viaProperty)
            ASSERT_TRUE(setProperty(*c.target, name, PropValue(longText)));
        else
            band->d.expression = longText;
        EXPECT_EQ(std::get<QString>(*getProperty(*c.target, name)).size(), c.kept);
        QByteArray bytes;
        ByteWriter out(bytes);
        writeComponent(out, *static_cast<Component*>(c.target), &ws.window);
        // Rebuilds how the writer lays out a property: one byte of name length, the Latin-1 name,
        // then the type byte.
        const QByteArray key = char(name.size()) + name.toLatin1() + c.storedType;
        const qsizetype at = bytes.indexOf(key);
        ASSERT_GE(at, 0);
        if (c.storedType == 6) {
            // For type 6 the byte after the type is the string's length, which must be the cut
            // 255.
            EXPECT_EQ(uint8_t(bytes.at(at + key.size())), 255u);
        }
    }
}

TEST(LayoutFile, FormatWordsAndFailures)
{
    Workspace source;
    buildDemoCard(source);
    QByteArray good = source.designer->writeLayout(true);

    Loaded older;
    QByteArray v405 = good;
    // Byte 0 is the low byte of the format word, so this turns 0x0406 into the older 0x0405, which
    // still loads.
    v405[0] = 0x05;
    EXPECT_TRUE(older.ws.designer->loadFromData(v405));
    // Writing the older file back gives the current bytes, format word included.
    EXPECT_EQ(older.ws.designer->writeLayout(true), good);

    // A refused or broken file leaves the report as it was.
    for (const QByteArray& bad : {QByteArray(hex("0704") + good.mid(2)), good.left(good.size() - 40),
                                  QByteArray(good.left(262) + hex("3412"))}) {
        // The three bad files are the newer format word 0x0407, the good file missing its last 40
        // bytes, and the first 262 bytes followed by an unexpected word. Each load must fail with
        // exactly one message and leave the layout loaded before it to be written back unchanged.
        Loaded l;
        ASSERT_TRUE(l.ws.designer->loadFromData(good));
        EXPECT_FALSE(l.ws.designer->loadFromData(bad));
        ASSERT_EQ(l.sink.messages.size(), 1);
        EXPECT_TRUE(l.sink.messages[0].startsWith(QStringLiteral("Error in report file!")))
            << l.sink.messages[0].toStdString();
        EXPECT_EQ(l.ws.designer->writeLayout(true), good);
    }

    Loaded missing;
    // A missing file gives exactly one message, which names the path.
    EXPECT_FALSE(missing.ws.designer->loadFromFile(QStringLiteral("/nonexistent/x.qr2")));
    EXPECT_EQ(missing.sink.messages, QStringList{"Report file /nonexistent/x.qr2 not found!"});
    // An empty blob counts as a successful load.
    EXPECT_TRUE(missing.ws.designer->loadFromBlob(QByteArray()));
}

TEST(LayoutFile, ShortReportRecordAndFontWithoutCharset)
{
    Workspace ws;
    // Options are cleared here so that the flags checked at the end can only come from the loader.
    ws.report->options = SetBits{};
    QByteArray data = ws.designer->writeLayout(true);
    // Shorten the report record to 300 bytes: zoom, units, snap ... read as zero.
    const qsizetype at = data.indexOf(hex("ff006401"));
    ASSERT_GT(at, 0);
    // The size word becomes 0x012C, which is 300, and only the first 300 record bytes are kept.
    // The other 56 of the 356 are left out, so the reader must treat the missing fields as zero.
    QByteArray shortened = data.left(at) + hex("ff002c01") + data.mid(at + 4, 300) + data.mid(at + 4 + 356);
    // Drop the font name's NUL and the character-set byte.
    const qsizetype font = shortened.indexOf(QByteArray("\x06" "Arial", 6));
    ASSERT_GT(font, 0);
    // The length byte goes from 6 to 5, so it counts only the five letters of Arial.
    shortened[font] = 5;
    shortened.remove(font + 6, 2);

    Loaded l;
    ASSERT_TRUE(l.ws.designer->loadFromData(shortened));
    EXPECT_EQ(l.ws.report->font().name(), QStringLiteral("Arial"));
    EXPECT_EQ(l.ws.report->zoom(), 100);   // zoom 0 is refused, the old one stays
    // Snap to grid lies in the missing part of the record and reads as false.
    EXPECT_FALSE(l.ws.report->snapToGrid);
    // Options always come back with the page header and footer flags.
    EXPECT_EQ(l.ws.report->options.bits, uint32_t(FirstPageHeader | LastPageFooter));
}

TEST(LayoutFile, UnitsOfTheFileOnlyServeToReadItsValues)
{
    Workspace inches;
    inches.report->setUnits(TQRUnit::Inches);
    // The margin is set while the report works in inches.
    inches.report->page.values[TQRPage::Left] = 127;
    const QByteArray data = inches.designer->writeLayout(true);
    Loaded l;
    ASSERT_TRUE(l.ws.designer->loadFromData(data));
    // The report itself comes back in millimetres whatever units the file was written in, and the
    // 127 set under inches reads back as a 12.7 left margin.
    EXPECT_EQ(l.ws.report->units(), TQRUnit::MM);
    EXPECT_NEAR(static_cast<double>(l.ws.report->page.leftMargin()), 12.7, 1e-12);
}

TEST(LayoutFile, RecoveryInsideTheComponentList)
{
    Workspace ws;
    buildDemoCard(ws);
    QByteArray data = ws.designer->writeLayout(true);

    // Unknown class (with its children), unknown property, a value the property
    // cannot take and a duplicated name, spliced into the component list.
    QByteArray extra;
    ByteWriter out(extra);
    // The first splice is an unknown class TFancyBand named X with no properties and one child
    // label Inside. The single zero bytes end property lists and child lists, so the reader must
    // skip the whole subtree.
    out.bytes("TPF0");
    out.shortString(u"TFancyBand"); out.shortString(u"X");
    out.u8(0);
    out.shortString(u"TQRDesignLabel"); out.shortString(u"Inside"); out.u8(0); out.u8(0);
    out.u8(0);
    out.bytes("TPF0");
    // The second splice is a band reusing the demo card's name DetailBand1, with an unknown
    // property, a colour identifier that does not exist and a valid band type.
    out.shortString(u"TQRDesignBand"); out.shortString(u"DetailBand1");
    out.shortString(u"Nonsense"); writeString(out, u"value");
    out.shortString(u"Color"); writeIdent(out, u"clNoSuchColour");
    out.shortString(u"BandType"); writeIdent(out, u"rbSummary");
    out.u8(0); out.u8(0);
    // Inserted before the file's last byte, so the reader meets these components before the list
    // ends.
    data.insert(data.size() - 1, extra);

    Loaded l;
    // Each of these faults is passed over rather than failing the load.
    ASSERT_TRUE(l.ws.designer->loadFromData(data));
    EXPECT_EQ(l.ws.window.findComponent(u"X"), nullptr);
    EXPECT_EQ(l.ws.window.findComponent(u"Inside"), nullptr);
    // The duplicate is renamed by appending 1, so DetailBand1 becomes DetailBand11. Its valid band
    // type is applied, while the bad colour leaves clWhite.
    auto* renamed = dynamic_cast<TQRDesignBand*>(l.ws.window.findComponent(u"DetailBand11"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->bandType(), TQRBandType::rbSummary);
    EXPECT_EQ(renamed->color(), clWhite);
}

TEST(LayoutFile, SaveKeepsABackupAndNeverLosesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.qr2"));
    Workspace ws;
    buildDemoCard(ws);
    ASSERT_TRUE(ws.designer->saveToFile(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = f.readAll();
    f.close();

    ws.report->reportTitle = QStringLiteral("second");
    ASSERT_TRUE(ws.designer->saveToFile(path));
    // The second save keeps the previous file under the same name with the .BAK extension.
    QFile backup(dir.filePath(QStringLiteral("card.BAK")));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), firstBytes);

    // A folder that cannot be written: an error with the system's cause as
    // it words it, and nothing else changes.
    CollectingMessageSink sink;
    ws.designer->messageSink = &sink;
    EXPECT_FALSE(ws.designer->saveToFile(QStringLiteral("/nonexistent-dir/card.qr2")));
    EXPECT_EQ(sink.messages, QStringList{"Error writing /nonexistent-dir/card.qr2! (No such file or directory)"});

    // A write-protected layout is refused, as editors do, even where the
    // user could replace it (root); the file stays as it was.
    sink.messages.clear();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ws.report->reportTitle = QStringLiteral("third");
    EXPECT_FALSE(ws.designer->saveToFile(path));
    EXPECT_EQ(sink.messages, QStringList{QStringLiteral("Error writing %1! (%1 is read-only)").arg(path)});
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file still holds the title of the second save, so the refused write changed nothing.
    EXPECT_TRUE(kept.readAll().contains("second"));
}
