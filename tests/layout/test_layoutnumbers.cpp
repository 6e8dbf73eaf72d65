// Damaged numbers in layout files: every one is refused with its cause and
// the layout loaded before stays as it was.
#include "layout/demolayouts.h"
#include "layout/streamvalue.h"
#include "layout/workspace.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace cm;

namespace {

// NaN and negative infinity are set straight into the stored numbers, so the loader meets values
// no edit would produce and must call them not finite or out of range.
constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();
constexpr Extended kInf = std::numeric_limits<Extended>::infinity();

// Precondition: the workspace holds at least one TQRDesignLabel, as the demo card does; front() of
// an empty list would be undefined.
TQRDesignLabel& firstLabel(Workspace& ws) { return *ws.window.componentsOf<TQRDesignLabel>().front(); }
TQRCustomBand& detailBand(Workspace& ws)
{
    // The cast presumes a detail band exists and is a TQRCustomBand.
    return *static_cast<TQRCustomBand*>(ws.report->firstBandOfType(TQRBandType::rbDetail));
}

// The stored "FontSize" of the first text element rewritten as a 64-bit integer.
QByteArray withSixtyFourBitFontSize(QByteArray bytes)
{
    // The key is a one-byte length (8) followed by the eight letters of the name, so the value
    // starts at at + 9.
    const QByteArray key("\x08" "FontSize", 9);
    const qsizetype at = bytes.indexOf(key);
    // An empty result means the key was not found; the test's ASSERT_FALSE(bad.isEmpty()) then
    // stops the case instead of loading unpatched bytes.
    if (at < 0)
        return {};
    const qsizetype value = at + key.size();
    // The old value's byte count is chosen from its first byte: 2 or 3 when that byte is 2 or 3,
    // otherwise 5; the replacement must cover exactly these bytes so the following properties stay
    // aligned.
    const int oldLength = bytes[value] == 2 ? 2 : bytes[value] == 3 ? 3 : 5;
    // Nine bytes: the type byte 19, the same one the unknown-property test writes before an i64,
    // then eight little-endian value bytes with only byte 5 set, so the value is 1 << 32 =
    // 4294967296, which matches the cause fragment "4294967".
    QByteArray int64(9, '\0');
    int64[0] = 19;
    int64[5] = 1;   // 2^32
    return bytes.replace(value, oldLength, int64);
}

// damage edits a freshly built card before it is written, the optional patch rewrites the written
// bytes, and cause is a fragment the single error message must contain.
struct DamagedLayout {
    const char* what;
    std::function<void(Workspace&)> damage;
    const char* cause;
    std::function<QByteArray(QByteArray)> patch = nullptr;
};

} // namespace

TEST(LayoutNumbers, DamagedNumbersAreRefusedAndTheOldLayoutStays)
{
    // In each finite case the millimetre figure is the stored value divided by ten: 1e30 gives
    // 1e+29 and -1e7 gives -1e+06. The report font's height of -30000 is reported as 30000 × 3/4 =
    // 22500 points.
    const std::vector<DamagedLayout> cases = {
        {"page length not a number", [](Workspace& ws) { ws.report->page.values[TQRPage::Len] = kNaN; },
         "the length of the page is out of range (nan mm)"},
        {"infinite top margin", [](Workspace& ws) { ws.report->page.values[TQRPage::Top] = -kInf; },
         "the top margin of the page is out of range (-inf mm)"},
        {"page width beyond any paper",
         [](Workspace& ws) { ws.report->page.values[TQRPage::Wid] = 1e4932L; },
         "the width of the page is out of range (1e+4931 mm)"},
        {"margin in range only as a number of inches",
         [](Workspace& ws) {
             // With the units set to inches, the cause still reports 254 × 500 / 10 = 12700 mm, on
             // the same scale as the other cases.
             ws.report->setUnits(TQRUnit::Inches);
             ws.report->page.values[TQRPage::Left] = 254.0L * 500;
         },
         "the left margin of the page is out of range (12700 mm)"},
        {"band height", [](Workspace& ws) { detailBand(ws).size.values[0] = 1e30L; },
         "the height of DetailBand1 is out of range (1e+29 mm)"},
        {"element position", [](Workspace& ws) { firstLabel(ws).size.values[TQRPrintableSize::L] = -1e7L; },
         "the left edge of QRDesignLabel1 is out of range (-1e+06 mm)"},
        {"element width", [](Workspace& ws) { firstLabel(ws).size.values[TQRPrintableSize::W] = kNaN; },
         "property Size.Values of QRDesignLabel1 holds a number that is not finite"},
        {"element font", [](Workspace& ws) { firstLabel(ws).font().setSize(20000); },
         "the font size of QRDesignLabel1 is out of range (20000 points)"},
        {"report font", [](Workspace& ws) { ws.report->font().setHeight(-30000); },
         "the font size of the report is out of range (22500 points)"},
        {"font size beyond 32 bits", [](Workspace&) {}, "is out of range (4294967",
         withSixtyFourBitFontSize},
    };

    Workspace source;
    buildDemoCard(source);
    // good is the reference: after each refused load the workspace must write exactly these bytes
    // again.
    const QByteArray good = source.designer->writeLayout(true);

    for (const DamagedLayout& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh workspace for each case, so one case's damage cannot carry into the next.
        Workspace damaged;
        buildDemoCard(damaged);
        c.damage(damaged);
        QByteArray bad = damaged.designer->writeLayout(true);
        if (c.patch)
            bad = c.patch(bad);
        ASSERT_FALSE(bad.isEmpty());

        Workspace ws;
        CollectingMessageSink sink;
        ws.designer->messageSink = &sink;
        // The good layout is loaded first so the refused load has something to keep; the final
        // EXPECT_EQ shows it was kept byte for byte.
        ASSERT_TRUE(ws.designer->loadFromData(good));
        EXPECT_FALSE(ws.designer->loadFromData(bad));
        // Exactly one message for each refusal.
        ASSERT_EQ(sink.messages.size(), 1);
        EXPECT_TRUE(sink.messages[0].startsWith(QStringLiteral("Error in report file! (")));
        EXPECT_TRUE(sink.messages[0].contains(QLatin1StringView(c.cause))) << sink.messages[0].toStdString();
        EXPECT_EQ(ws.designer->writeLayout(true), good);
    }
}

TEST(LayoutNumbers, TheLargestValuesStillLoad)
{
    Workspace source;
    buildDemoCard(source);
    // Values exactly at kMaxNativeLength and kMaxFontPoints, negative for the left edge, must load
    // and come back equal, so these limits are inclusive.
    source.report->page.values[TQRPage::Len] = kMaxNativeLength;
    firstLabel(source).size.values[TQRPrintableSize::L] = -kMaxNativeLength;
    firstLabel(source).font().setSize(kMaxFontPoints);
    const QByteArray bytes = source.designer->writeLayout(true);

    Workspace ws;
    ASSERT_TRUE(ws.designer->loadFromData(bytes));
    EXPECT_EQ(ws.report->page.values[TQRPage::Len], kMaxNativeLength);
    EXPECT_EQ(firstLabel(ws).size.values[TQRPrintableSize::L], -kMaxNativeLength);
    EXPECT_EQ(firstLabel(ws).font().size(), kMaxFontPoints);
}

// Properties this program does not know are stepped over by their type
// byte whatever they hold; the range checks are for the ones it knows.
TEST(LayoutNumbers, UnknownPropertiesOfAnyNumberLoad)
{
    struct Unknown {
        const char* what;
        std::function<void(ByteWriter&)> value;
    };
    const std::vector<Unknown> unknowns = {
        {"64-bit integer", [](ByteWriter& out) { out.u8(19); out.i64(int64_t(1) << 40); }},
        {"smallest 64-bit integer", [](ByteWriter& out) { out.u8(19); out.i64(INT64_MIN); }},
        {"extended not a number", [](ByteWriter& out) { writeExtended(out, kNaN); }},
        {"extended infinite", [](ByteWriter& out) { writeExtended(out, -kInf); }},
        {"list with an infinite number",
         [](ByteWriter& out) { writeExtendedList(out, {1, kInf}); }},
    };

    Workspace source;
    buildDemoCard(source);
    const QByteArray card = source.designer->writeLayout(true);
    for (const Unknown& u : unknowns) {
        SCOPED_TRACE(u.what);
        // The detail band again, with the unknown property between two known ones.
        QByteArray extra;
        // The band record is written by hand: signature, class name, object name, then name/value
        // pairs with FutureProperty between BandType and Color, closed by two zero bytes.
        ByteWriter out(extra);
        out.bytes("TPF0");
        out.shortString(u"TQRDesignBand");
        out.shortString(u"Extra");
        out.shortString(u"BandType");
        writeIdent(out, u"rbSummary");
        out.shortString(u"FutureProperty");
        u.value(out);
        out.shortString(u"Color");
        writeIdent(out, u"clRed");
        out.u8(0);
        out.u8(0);
        QByteArray bytes = card;
        // The record is inserted before card's final byte, so the loader meets the band inside
        // what card already closes.
        bytes.insert(bytes.size() - 1, extra);

        Workspace ws;
        CollectingMessageSink sink;
        ws.designer->messageSink = &sink;
        ASSERT_TRUE(ws.designer->loadFromData(bytes));
        // No message at all: an unknown property is not range-checked, even when it holds NaN or
        // INT64_MIN.
        EXPECT_TRUE(sink.messages.isEmpty());
        auto* band = dynamic_cast<TQRDesignBand*>(ws.window.findComponent(u"Extra"));
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(band->bandType(), TQRBandType::rbSummary);
        // Color follows the unknown value, so it reads correctly only if exactly that value's
        // bytes were skipped.
        EXPECT_EQ(band->color(), TColor(0x0000FF));
    }
}
