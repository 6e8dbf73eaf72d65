// Layout subcommands: resave, dump and make-layouts.
#include "cli.h"
#include "outputcheck.h"

#include "base/filekind.h"

#include "engine/paint/textbox.h"
#include "layout/demolayouts.h"
#include "layout/layoutjson.h"
#include "layout/layoutlocator.h"
#include "layout/workspace.h"
#include "report/design.h"

#include <QCoreApplication>
#include <QDir>

namespace {

using namespace cm;

// Prints runtime messages on stderr.
class StderrSink : public MessageSink {
public:
    // Keeps a reference to the caller's stream, so the stream must outlive the sink.
    explicit StderrSink(QTextStream& err) : err_(err) {}
    void showError(const QString& text) override { err_ << "cardmint-cli: " << text << "\n"; }

private:
    QTextStream& err_;
};

bool load(Workspace& ws, const QString& name, cli::Io& io)
{
    const FileLookup found = findLayout(name, QCoreApplication::applicationDirPath());
    // The not-a-regular-file text is used only when no layout was found. A candidate that exists
    // but is, for example, a folder then gets that message instead of the plain "not found".
    if (const QString problem = notARegularFileProblem(found.tried, QStringLiteral("layout file"));
        found.path.isEmpty() && !problem.isEmpty()) {
        io.err << "cardmint-cli: " << problem << "\n";
        return false;
    }
    if (found.path.isEmpty()) {
        io.err << "cardmint-cli: layout \"" << name << "\" not found (looked for "
               << found.tried.join(QStringLiteral(", ")) << ")\n";
        return false;
    }
    // The layout was found but the designer could not read it.
    if (!ws.designer->loadReport(found.path)) {
        io.err << "cardmint-cli: cannot load layout \"" << found.path << "\"\n";
        return false;
    }
    return true;
}

int resave(const QStringList& args, cli::Io& io)
{
    if (args.size() != 2) {
        io.err << "usage: cardmint-cli resave IN.QR2 OUT.QR2\n";
        return cli::ExitUsage;
    }
    Workspace ws;
    StderrSink sink(io.err);
    // The sink is set before load, so messages from loadReport go to stderr.
    ws.designer->messageSink = &sink;
    ws.designer->saveBackupFiles = false;   // a batch tool does not leave .BAK files behind
    // The output is compared with the resolved layout before loading, so resave cannot write over
    // its input. If no layout is found the check is skipped and load reports it.
    if (const QString path = findLayout(args[0], QCoreApplication::applicationDirPath()).path;
        !path.isEmpty() && !cli::outputIsNoInput("resave", args[1], {{QStringLiteral("layout"), path, {}}}, io))
        return cli::ExitUsage;
    if (!load(ws, args[0], io))
        return cli::ExitFailure;
    if (!ws.designer->saveToFile(args[1]))
        return cli::ExitFailure;
    return cli::ExitOk;
}

int dump(const QStringList& args, cli::Io& io)
{
    if (args.size() != 1) {
        io.err << "usage: cardmint-cli dump IN.QR2\n";
        return cli::ExitUsage;
    }
    Workspace ws;
    StderrSink sink(io.err);
    ws.designer->messageSink = &sink;
    if (!load(ws, args[0], io))
        return cli::ExitFailure;
    // layoutToJson returns bytes, which are decoded as UTF-8 for the text stream.
    io.out << QString::fromUtf8(layoutToJson(*ws.designer));
    return cli::ExitOk;
}

// The shipped cards' automatically sized texts get boxes that fit them, as
// the designer gives them when their text or font is set.
void fitTextBoxes(Workspace& ws)
{
    for (auto* label : ws.window.componentsOf<TQRCustomLabel>()) {
        // Only auto-sized labels that sit in a parent control are refitted.
        if (!label->autoSize || !label->parentControl())
            continue;
        const QRect fitted = layOutTextBox(*label).fitted;
        // Labels whose box already fits are left alone, so size is touched only when the bounds
        // change.
        if (fitted == label->bounds)
            continue;
        label->bounds = fitted;
        label->size.takeControlBounds();
    }
}

int makeLayouts(const QStringList& args, cli::Io& io)
{
    if (args.size() != 1) {
        io.err << "usage: cardmint-cli make-layouts DIR\n";
        return cli::ExitUsage;
    }
    const QDir dir(args[0]);
    // mkpath also creates any missing parent folders.
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        io.err << "cardmint-cli: cannot create folder \"" << args[0] << "\"\n";
        return cli::ExitFailure;
    }
    // One sink for all three workspaces; it lives for the whole loop.
    StderrSink sink(io.err);
    const struct {
        const char* file;
        void (*build)(Workspace&);
    } layouts[] = {{"Demo1.qr2", &buildDemoCard}, {"Template.qr2", &buildTemplate},
                   {"MultiQSO.qr2", &buildMultiQsoCard}};
    for (const auto& l : layouts) {
        // A fresh workspace for each layout, so no components of one card are carried into the
        // next.
        Workspace ws;
        ws.designer->messageSink = &sink;
        ws.designer->saveBackupFiles = false;
        l.build(ws);
        fitTextBoxes(ws);
        const QString path = dir.filePath(QString::fromLatin1(l.file));
        // Stops at the first save that fails. Layouts written before it stay in DIR and their
        // paths have already been printed.
        if (!ws.designer->saveToFile(path))
            return cli::ExitFailure;
        io.out << path << "\n";
    }
    return cli::ExitOk;
}

// The padding in each short usage text lines the descriptions up in one column.
cli::CliRegistration regResave({"resave", "resave IN.QR2 OUT.QR2   load a layout and write it back", &resave,
                                "Loads a layout and writes it back; a layout this program wrote comes back\n"
                                "byte for byte the same. No .BAK file is left.\n"});
cli::CliRegistration regDump({"dump", "dump IN.QR2              print a layout as JSON", &dump,
                              "Prints the report settings and every band and element of a layout as JSON.\n"});
cli::CliRegistration regMake({"make-layouts", "make-layouts DIR        write the shipped layouts (Demo1, Template, MultiQSO)",
                              &makeLayouts, "Writes the shipped layouts Demo1.qr2, Template.qr2 and MultiQSO.qr2 into DIR.\n"});

} // namespace
