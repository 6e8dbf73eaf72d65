// One workspace, one layout after another, as the window opens them: a
// damaged file never costs the layout that was open, and never the program.
#include "layout/demolayouts.h"
#include "layout/reportrecord.h"
#include "layout/workspace.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace cm;

namespace {

constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();
constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
constexpr uint16_t kUnknownRecord = 999;

struct Loaded {
    Workspace ws;
    CollectingMessageSink sink;
    Loaded() { ws.designer->messageSink = &sink; }
};

// A layout file holding only a report record made from `page` set up by
// `damage`, then a record no reader knows.
QByteArray reportRecordThenBadRecord(const std::function<void(TQRPage&)>& damage)
{
    Workspace source;
    damage(source.report->page);
    QByteArray data;
    ByteWriter out(data);
    out.u16(0x0406);
    out.u16(255);
    out.u16(kReportRecordSize);
    writeReportRecord(out, *source.report, 0, QString(), source.report->name(), CodePage::layout());
    out.u16(kUnknownRecord);
    return data;
}

// The report record of a layout written by this program.
qsizetype reportRecordAt(const QByteArray& layout)
{
    const qsizetype at = layout.indexOf(QByteArray::fromHex("ff006401"));
    return at < 0 ? -1 : at + 4;
}

} // namespace

TEST(FailedLoads, TheLayoutOpenBeforeComesBackAsItWas)
{
    struct Open {
        const char* what;
        std::function<void(Workspace&)> build;
    };
    const std::vector<Open> opens = {
        // Paper of no name takes no width or length from a file, so the page
        // the damaged file left must not survive the way back.
        {"empty page of unnamed paper at zoom 116",
         [](Workspace& ws) {
             ws.report->setZoom(116);
             ws.report->page.setPaperSize(TQRPaperSize::Default);
         }},
        {"the demo card", [](Workspace& ws) { buildDemoCard(ws); }},
    };
    struct Damage {
        const char* what;
        std::function<void(TQRPage&)> damage;
    };
    const std::vector<Damage> damages = {
        {"custom paper of no finite size",
         [](TQRPage& p) {
             p.setPaperSize(TQRPaperSize::Custom);
             p.values[TQRPage::Wid] = kNaN;
             p.values[TQRPage::Len] = kInf;
         }},
        {"every page value infinite",
         [](TQRPage& p) {
             p.setPaperSize(TQRPaperSize::Custom);
             p.values.fill(-kInf);
         }},
        {"margins not numbers on named paper", [](TQRPage& p) { p.values.fill(kNaN); }},
    };

    for (const Open& open : opens) {
        Workspace source;
        open.build(source);
        const QByteArray good = source.designer->writeLayout(true);
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(open.what) + ", " + d.what);
            Loaded l;
            ASSERT_TRUE(l.ws.designer->loadFromData(good));
            EXPECT_FALSE(l.ws.designer->loadFromData(reportRecordThenBadRecord(d.damage)));
            ASSERT_EQ(l.sink.messages.size(), 1);
            EXPECT_TRUE(l.sink.messages[0].contains(QStringLiteral("unknown record 999")))
                << l.sink.messages[0].toStdString();
            EXPECT_EQ(l.ws.designer->writeLayout(true), good);
            // And the layout still takes its next load.
            EXPECT_TRUE(l.ws.designer->loadFromData(good));
        }
    }
}

TEST(FailedLoads, EveryLoadStartsFromAFreshPage)
{
    // The layout open before: landscape custom paper, three columns, no ruler.
    Workspace first;
    TQRPage& p = first.report->page;
    p.setOrientation(TQROrientation::poLandscape);
    p.setPaperSize(TQRPaperSize::Custom);
    p.values = {50, 800, 60, 500, 70, 80, 90};
    p.setColumns(3);
    p.setRuler(false);
    const QByteArray custom = first.designer->writeLayout(true);

    // Then a layout of unnamed paper whose record says no number of columns.
    Workspace second;
    second.report->page.setPaperSize(TQRPaperSize::Default);
    second.report->page.values[TQRPage::Wid] = 1234;
    QByteArray next = second.designer->writeLayout(true);
    const qsizetype record = reportRecordAt(next);
    ASSERT_GT(record, 0);
    next[record + 24] = 0;   // columns, a 16-bit number after the bottom margin
    next[record + 25] = 0;

    Loaded fresh;
    ASSERT_TRUE(fresh.ws.designer->loadFromData(next));
    Loaded after;
    ASSERT_TRUE(after.ws.designer->loadFromData(custom));
    ASSERT_TRUE(after.ws.designer->loadFromData(next));

    const TQRPage& a = after.ws.report->page;
    const TQRPage& f = fresh.ws.report->page;
    EXPECT_EQ(a.values, f.values);
    EXPECT_EQ(a.values[TQRPage::Wid], 2100);
    EXPECT_EQ(a.columns(), 1);
    EXPECT_EQ(a.orientation(), TQROrientation::poPortrait);
    EXPECT_EQ(a.paperSize(), TQRPaperSize::Default);
    EXPECT_EQ(after.ws.designer->writeLayout(true), fresh.ws.designer->writeLayout(true));
}

TEST(FailedLoads, ARestoreThatFailsLeavesAnEmptyReport)
{
    // The layout's own data hook refuses every load once armed, so the way
    // back fails too.
    Loaded l;
    bool refuse = false;
    l.ws.designer->onSaveReport = [] { return QByteArrayLiteral("own data"); };
    l.ws.designer->onLoadReport = [&refuse](const QByteArray&) {
        if (refuse)
            throw StreamError(QStringLiteral("refused by the hook"));
    };
    buildDemoCard(l.ws);
    const QByteArray card = l.ws.designer->writeLayout(true);
    l.ws.report->page.setPaperSize(TQRPaperSize::Custom);
    l.ws.report->page.values.fill(500);

    refuse = true;
    EXPECT_FALSE(l.ws.designer->loadFromData(card));
    ASSERT_EQ(l.sink.messages.size(), 1);
    EXPECT_TRUE(l.sink.messages[0].contains(QStringLiteral("refused by the hook")));

    Workspace empty;
    EXPECT_TRUE(l.ws.report->bandList().empty());
    EXPECT_EQ(l.ws.report->page.values, empty.report->page.values);
    EXPECT_EQ(l.ws.report->page.paperSize(), TQRPaperSize::A4);
    EXPECT_TRUE(l.ws.designer->script.lines.isEmpty());

    refuse = false;
    EXPECT_TRUE(l.ws.designer->loadFromData(card));
    EXPECT_EQ(l.ws.designer->writeLayout(true), card);
}

TEST(FailedLoads, AFileThatIsNoLayoutLeavesTheScript)
{
    Loaded l;
    buildDemoCard(l.ws);
    l.ws.designer->script.setLines({QStringLiteral("[CardReport]"), QStringLiteral("BeforePrint=")});
    const QByteArray before = l.ws.designer->writeLayout(true);
    EXPECT_FALSE(l.ws.designer->loadFromData(QByteArrayLiteral("PK\x03\x04")));
    EXPECT_FALSE(l.ws.designer->loadFromData(QByteArrayLiteral("\x06")));
    EXPECT_EQ(l.ws.designer->writeLayout(true), before);
}
