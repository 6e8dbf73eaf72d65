// Loads layouts the way the window does: one workspace, one layout after
// another. Each run starts from a known layout (in turn: the demo card, and
// an empty page of unnamed paper at zoom 116), then loads the input's parts
// (split at "QR2|", up to three) into the same workspace. A load that fails
// must leave the layout exactly as it was; one that succeeds must write and
// load again, and its undo snapshot must come back as it was taken.
// Start it from the demo cards: fuzz_layout_sequence -max_total_time=300 corpus demo/
#include "layout/demolayouts.h"
#include "layout/workspace.h"

#include <QGuiApplication>
#include <cstdint>

namespace {

constexpr int kMaxParts = 3;

QByteArray emptyUnnamedPaper()
{
    cm::Workspace ws;
    ws.report->setZoom(116);
    ws.report->page.setPaperSize(cm::TQRPaperSize::Default);
    return ws.designer->writeLayout(true);
}

QByteArray demoCard()
{
    cm::Workspace ws;
    cm::buildDemoCard(ws);
    return ws.designer->writeLayout(true);
}

void loadOne(cm::TQRDesigner& designer, const QByteArray& bytes)
{
    const QByteArray before = designer.writeLayout(true);
    if (!designer.loadFromData(bytes)) {
        if (designer.writeLayout(true) != before)
            __builtin_trap();   // a failed load changed the layout
        return;
    }
    const QByteArray loaded = designer.writeLayout(true);
    const QByteArray snapshot = designer.saveSnapshot();
    if (!designer.loadSnapshot(snapshot) || designer.saveSnapshot() != snapshot)
        __builtin_trap();       // an undo step would not come back
    if (!designer.loadFromData(loaded))
        __builtin_trap();       // what loaded must write and load again
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_layout_sequence";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static const QByteArray starts[] = {demoCard(), emptyUnnamedPaper()};
    static cm::Workspace* ws = new cm::Workspace;
    static unsigned runs = 0;

    cm::TQRDesigner& designer = *ws->designer;
    cm::CollectingMessageSink sink;
    designer.messageSink = &sink;
    if (!designer.loadFromData(starts[runs++ % 2]))
        __builtin_trap();

    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                     static_cast<qsizetype>(size));
    qsizetype from = 0;
    for (int part = 0; part < kMaxParts && from <= input.size(); ++part) {
        const qsizetype separator = part + 1 < kMaxParts ? input.indexOf("QR2|", from) : -1;
        const qsizetype to = separator < 0 ? input.size() : separator;
        loadOne(designer, input.mid(from, to - from));
        from = to + 4;
    }
    designer.messageSink = nullptr;
    return 0;
}
