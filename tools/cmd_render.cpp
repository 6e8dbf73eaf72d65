// cardmint-cli render --layout L.QR2 [--log LOG] [--filter TEXT] [--order FIELDS|bureau]
//                    (--pdf OUT.pdf | --png PATTERN | --jpeg PATTERN | --qrp OUT.QRP | --print | --printer NAME)
//                    [--dpi N] [--quality N] [--sheet NAME] [--start-at N] [--calibration NAME]
//                    [--mark-sent] [--progress] [--allow-empty]
// Prints one card per logbook record: loads the layout, attaches the log to
// DataFrm.Tbl, generates the pages and writes them out, or sends them
// straight to a printer as they are made.
#include "cli.h"
#include "logbookwait.h"
#include "rawfilenames.h"
#include "outputcheck.h"

#include "base/filekind.h"

#include "engine/generate/generator.h"
#include "engine/generate/modelaccess.h"
#include "engine/output/imagefileset.h"
#include "engine/output/pageexport.h"
#include "engine/output/pagewriters.h"
#include "engine/qrerror.h"
#include "engine/pages/qrprinter.h"
#include "layout/layoutlocator.h"
#include "layout/workspace.h"
#include "engine/output/cardfilenames.h"
#include "engine/generate/labelsheets.h"
#include "engine/output/printcalibration.h"
#include "engine/output/printerpagewriter.h"
#include "engine/output/printjobname.h"
#include "logbook/logbookfolder.h"
#include "logbook/logfields.h"
#include "logbook/logsource.h"
#include "logbook/markslist.h"
#include "logbook/qslmarks.h"

#ifdef CARDMINT_HAVE_PRINT
#include "engine/print/qtprintdevice.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <map>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// Usage line, shared by the parse error message and by the registration at the end of the file.
constexpr const char* Usage =
    "render --layout L.QR2 [--log LOG] [--filter TEXT] [--order FIELDS|bureau] "
    "(--pdf OUT.pdf | --png PATTERN | --jpeg PATTERN | --qrp OUT.QRP | --print | --printer NAME) [--dpi N] "
    "[--quality N] [--sheet NAME] [--start-at N] [--calibration NAME] [--mark-sent] [--progress] [--allow-empty]";

constexpr const char* Details =
    "Prints one card per logbook record.\n"
    "  --layout L.QR2   the layout; a bare name is looked for in the current folder,\n"
    "                   the user's layouts folder (~/.local/share/Cardmint/Layouts)\n"
    "                   and the shipped layouts\n"
    "  --log LOG        a SQLite logbook, a Paradox table or an ADIF file; a bare name\n"
    "                   is looked for in the logbook folder ($CARDMINT_LOGBOOK_DIR or\n"
    "                   ~/.local/share/Cardmint/Logbooks), then in the current folder\n"
    "  --filter TEXT    only the records that match, e.g. \"(Band = '20M') AND (QSL_SENT = 'Q')\"\n"
    "  --order FIELDS   fields separated by ',' or ';', each with DESC for a descending\n"
    "                   order, e.g. \"Datum DESC, Gmt DESC\"\n"
    "                   Field names: the logbook's (Datum, RstS ...) or ADIF's (QSO_DATE,\n"
    "                   RST_SENT ...); the README lists them with the filter language.\n"
    "                   \"bureau\": by the route's prefix (the QSL manager's when Qsl via\n"
    "                   names one), then call, then date, as QSL bureaus want the cards\n"
    "  --pdf OUT.pdf | --png PATTERN | --jpeg PATTERN | --qrp OUT.QRP | --print | --printer NAME\n"
    "                   where the cards go; in PATTERN the last run of '#' is the page number\n"
    "                   and {Field} the value of the page's first QSO (\"{Call}_{Datum}.jpg\"),\n"
    "                   made safe for file names; names that repeat are numbered\n"
    "  --dpi N          resolution of --png and --jpeg images, 10 to 1200 (default 300)\n"
    "  --quality N      JPEG quality, 0 to 100 (default 90)\n"
    "  --sheet NAME     print on a sheet of labels or cards (\"cardmint-cli sheets\" lists them)\n"
    "  --start-at N     leave the first N-1 positions of the first sheet empty (counted down\n"
    "                   the first column, then the next)\n"
    "  --calibration NAME  apply the printer calibration stored under NAME to a PDF or images;\n"
    "                   --printer NAME applies that printer's own calibration by itself\n"
    "  --mark-sent      when every card was output and is in place, set Qsl Sent to Y for\n"
    "                   the QSOs printed (SQLite logbooks only), in one transaction; a\n"
    "                   logbook another program is writing is waited for (up to 10\n"
    "                   minutes, Ctrl+C gives up). When the marks cannot be written, the\n"
    "                   QSOs printed are listed in OUT.pdf.qsos (images: LAYOUT.qsos in\n"
    "                   their folder; a printer: LOG.qsos) for \"mark-sent LOG --from LIST\"\n"
    "  --progress       show a progress bar on the terminal\n"
    "  --allow-empty    with no QSO to print, print the layout once anyway when it\n"
    "                   prints even when empty (PrintIfEmpty); otherwise that is an error\n";

// Printer stands for both --print (output left empty, meaning the default printer) and --printer
// NAME.
enum class Target { Pdf, Png, Jpeg, Qrp, Printer };

// The optionals tell "not given" from a value. Later checks depend on this: --quality is allowed
// only with --jpeg, and a calibration name counts only when it was given.
struct Options {
    QString layout;
    QString log;
    std::optional<QString> filter;
    std::optional<QString> order;
    std::optional<Target> target;
    QString output;   // a file, or the printer's name (empty: the default printer)
    int dpi = 300;
    std::optional<int> quality;
    std::optional<QString> sheet;
    int startAt = 1;
    std::optional<QString> calibration;
    bool markSent = false;
    bool progress = false;
    bool allowEmpty = false;

    // PNG and JPEG share the image path: a name pattern, temporary files, and a commit at the end.
    bool imageTarget() const { return target == Target::Png || target == Target::Jpeg; }
};

// Fills o while scanning, and returns an empty string on success or the first problem found. The
// checks after the loop do not depend on the order of the options.
QString parse(const QStringList& args, Options& o)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // hasValue is fixed before value() can advance i. value() therefore consumes at most the
        // one argument after the option.
        const bool hasValue = i + 1 < args.size();
        auto value = [&]() -> std::optional<QString> {
            if (!hasValue)
                return std::nullopt;
            return args[++i];
        };
        if (arg == u"--pdf" || arg == u"--png" || arg == u"--jpeg" || arg == u"--qrp" || arg == u"--print" ||
            arg == u"--printer") {
            // A second target option is rejected, even a repeat of the same one.
            if (o.target)
                return QStringLiteral("give only one of --pdf, --png, --jpeg, --qrp, --print and --printer");
            // --print takes no value, so output stays empty.
            if (arg == u"--print") {
                o.target = Target::Printer;
                continue;
            }
            const auto v = value();
            if (!v || v->isEmpty())
                return QStringLiteral("%1 needs a %2").arg(arg, arg == u"--printer" ? u"printer name" : u"file name");
            // The chain ends in Printer, which is reached here only by --printer.
            o.target = arg == u"--pdf" ? Target::Pdf : arg == u"--png" ? Target::Png
                     : arg == u"--jpeg" ? Target::Jpeg : arg == u"--qrp" ? Target::Qrp : Target::Printer;
            o.output = *v;
        } else if (arg == u"--layout" || arg == u"--log" || arg == u"--filter" || arg == u"--order") {
            const auto v = value();
            if (!v)
                return QStringLiteral("%1 needs a value").arg(arg);
            if (arg == u"--layout") o.layout = *v;
            else if (arg == u"--log") o.log = *v;
            else if (arg == u"--filter") o.filter = *v;
            else o.order = *v;
        } else if (arg == u"--dpi") {
            bool ok = false;
            const auto v = value();
            // A missing or non-numeric value leaves ok false, so the range message below covers
            // both cases.
            o.dpi = v ? v->toInt(&ok) : 0;
            if (!ok || o.dpi < cm::MinExportDpi || o.dpi > cm::MaxExportDpi)
                return QStringLiteral("--dpi needs a number from %1 to %2").arg(cm::MinExportDpi).arg(cm::MaxExportDpi);
        } else if (arg == u"--quality" || arg == u"--start-at") {
            bool ok = false;
            const auto v = value();
            // -1 marks a missing value; ok stays false, so either check fails.
            const int n = v ? v->toInt(&ok) : -1;
            if (arg == u"--quality") {
                if (!ok || n < 0 || n > 100)
                    return QStringLiteral("--quality needs a number from 0 to 100");
                o.quality = n;
            } else {
                if (!ok || n < 1)
                    return QStringLiteral("--start-at needs a position from 1 up");
                o.startAt = n;
            }
        } else if (arg == u"--sheet" || arg == u"--calibration") {
            const auto v = value();
            if (!v || v->trimmed().isEmpty())
                return QStringLiteral("%1 needs a name").arg(arg);
            (arg == u"--sheet" ? o.sheet : o.calibration) = v->trimmed();
        } else if (arg == u"--mark-sent") {
            o.markSent = true;
        } else if (arg == u"--allow-empty") {
            o.allowEmpty = true;
        } else if (arg == u"--progress") {
            o.progress = true;
        } else {
            return QStringLiteral("unexpected argument \"%1\"").arg(arg);
        }
    }
    if (o.layout.isEmpty())
        return QStringLiteral("no layout given (--layout)");
    if (!o.target)
        return QStringLiteral("give one of --pdf, --png, --qrp, --print or --printer");
    // --filter and --order act on the log's records, so without --log they would have nothing to
    // act on.
    if ((o.filter || o.order) && o.log.isEmpty())
        return QStringLiteral("--filter and --order need --log");
    if (o.quality && o.target != Target::Jpeg)
        return QStringLiteral("--quality is for --jpeg only");
    if (o.markSent && o.log.isEmpty())
        return QStringLiteral("--mark-sent needs --log");
    // A .QRP page file is not a printed card, so no QSO may be marked from it.
    if (o.markSent && o.target == Target::Qrp)
        return QStringLiteral("--mark-sent marks cards that were output; a page file (--qrp) is not");
    return {};
}

// Sends the designer's error messages to stderr with the command's prefix. It holds a reference,
// so the stream must outlive the sink.
class StderrSink : public cm::MessageSink {
public:
    explicit StderrSink(QTextStream& err) : err_(err) {}
    void showError(const QString& text) override { err_ << "render: " << text << "\n"; }

private:
    QTextStream& err_;
};

// A bar on the terminal; nothing when stderr is not a terminal.
void showProgress(int percent)
{
    // The last percent drawn. A repeated value is skipped, so the bar is redrawn only when the
    // number changes.
    static int shown = -1;
    if (percent == shown || !isatty(fileno(stderr)))
        return;
    shown = percent;
    constexpr int Width = 40;
    // At 50 percent, 50 * 40 / 100 gives 20 filled columns.
    const int filled = percent * Width / 100;
    // "\r" returns to the start of the line. %.*s prints the first "filled" '=' of the
    // 40-character run, and %*s pads the rest with spaces.
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "========================================", Width - filled, "", percent);
    // The newline at 100 percent keeps later output off the bar's line.
    if (percent >= 100)
        std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Ctrl+C during generation cancels the run: nothing is written and a print
// job is abandoned. The handler is reset when it fires, so a second Ctrl+C
// ends the tool at once.
std::atomic<cm::ReportGenerator*> interruptedRun = nullptr;
// Set by the handler, and checked after generate() together with generator.cancelled().
std::atomic<bool> interrupted = false;

class CancelOnInterrupt {
public:
    explicit CancelOnInterrupt(cm::ReportGenerator& generator)
    {
        // The pointer is published before the handler is installed, so a Ctrl+C that arrives at
        // once finds the generator.
        interruptedRun = &generator;
        struct sigaction action {};
        // A lambda with no captures converts to the plain function pointer that sigaction needs.
        // It touches only atomics and requestCancel.
        action.sa_handler = [](int) {
            interrupted = true;
            if (cm::ReportGenerator* run = interruptedRun.load())
                run->requestCancel();
        };
        // SA_RESETHAND puts back the default action once the handler has run. A second Ctrl+C
        // therefore ends the process.
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        // The previous action is kept so that the destructor can put it back.
        sigaction(SIGINT, &action, &previous_);
    }
    ~CancelOnInterrupt()
    {
        // The old action is restored before the pointer is cleared. After that the handler can no
        // longer run and see a generator that has gone.
        sigaction(SIGINT, &previous_, nullptr);
        interruptedRun = nullptr;
    }
    CancelOnInterrupt(const CancelOnInterrupt&) = delete;
    CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;

private:
    struct sigaction previous_ {};
};

// Ctrl+C or a kill while the images are put in place would leave the
// folder half old, half new: such a signal is held off until every image
// has its name, and then ends the run.
std::atomic<bool> heldSignal = false;

// While alive, it turns SIGINT, SIGTERM, SIGHUP and SIGQUIT into the heldSignal flag. It has no
// SA_RESETHAND, so repeated signals are all held. The destructor restores each previous action.
class HoldSignals {
public:
    HoldSignals()
    {
        struct sigaction action {};
        // The handler only sets the flag. The run reads it at the points where stopping is
        // harmless.
        action.sa_handler = [](int) { heldSignal = true; };
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(Signals); ++i)
            sigaction(Signals[i], &action, &previous_[i]);
    }
    ~HoldSignals()
    {
        for (size_t i = 0; i < std::size(Signals); ++i)
            sigaction(Signals[i], &previous_[i], nullptr);
    }
    HoldSignals(const HoldSignals&) = delete;
    HoldSignals& operator=(const HoldSignals&) = delete;

private:
    // previous_ is sized from this array, so the two stay in step.
    static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction previous_[std::size(Signals)] {};
};

// Why the run would print no card for a QSO, or empty when it has some to
// print. A layout without a data set prints once and is never empty.
QString whyNothingToPrint(const Options& o, const cm::TQRCustomReport& report)
{
    // A layout without a data set prints once, so there is nothing to report.
    const cm::TDataSetComponent* table = report.dataSet();
    if (!table)
        return {};
    cm::DataSet* data = table->dataSet();
    // Moving to the first record and testing eof finds out whether the open data set has any rows.
    if (data && data->isOpen()) {
        data->first();
        if (!data->eof())
            return {};
    }
    // The reasons are tried in order: no log, then a filter that matched nothing, then an empty
    // log.
    if (o.log.isEmpty())
        return QStringLiteral("no QSOs to print: no log given (--log)");
    if (o.filter)
        return QStringLiteral("no QSOs match the filter");
    return QStringLiteral("the log \"%1\" holds no QSOs").arg(o.log);
}

// The printer for --print and --printer; none for the file targets.
std::unique_ptr<cm::TQRPrintDevice> printDevice(Target target, const QString& name)
{
#ifdef CARDMINT_HAVE_PRINT
    // Only a build with print support has a device. Without it, run reports this later, when the
    // printer target is checked.
    if (target == Target::Printer)
        return std::make_unique<cm::TQRQtPrintDevice>(name);
#else
    static_cast<void>(target);
    static_cast<void>(name);
#endif
    return nullptr;
}

// The file of each page, with the fields of its card's QSO.
QStringList imageNames(int pageCount, const QString& pattern, const std::vector<std::pair<int, int>>& printed,
                       const cm::LogTable* log)
{
    // The callback gets a record index and a field name. A negative record, or no log, gives an
    // empty value. The name is tried first as one of the log's own fields, then through
    // findLogField, so either set of names in Details works.
    return cm::cardImageNames(pattern, pageCount, printed, [log](int record, const QString& field) {
        if (!log || record < 0)
            return QString();
        int index = log->fieldIndex(field);
        if (index < 0)
            index = cm::findLogField(field);
        return log->recordText(record, index).trimmed();
    });
}

// Where the list of QSOs goes when they could not be marked: beside the
// output (see Details).
QString marksListPath(const Options& o, const QString& layoutPath, const cm::LogTable& log, cm::cli::Io& io)
{
    // For a PDF, the list goes beside the output, through io.names when that is present. For
    // images, it goes into the folder of page 1's file, named after the layout. For --qrp and a
    // printer, it goes beside the logbook.
    const QString suffix = QLatin1String(cm::MarksListSuffix);
    switch (*o.target) {
    case Target::Pdf:
        return io.names ? io.names->besideOutput(o.output, suffix) : o.output + suffix;
    case Target::Png:
    case Target::Jpeg:
        return QDir(cm::ImageFileSet::folderOf(cm::pageFileName(o.output, 1)))
            .filePath(QFileInfo(layoutPath).completeBaseName() + suffix);
    case Target::Qrp:
    case Target::Printer:
        break;
    }
    return log.resolvedPath() + suffix;
}

// After every card was output: puts the files in place, then marks the
// QSOs, waiting for a busy logbook. QSOs that could not be marked are
// listed beside the output for "mark-sent --from".
int markPrinted(const Options& o, const QString& layoutPath, const cm::LogTable& log, const std::vector<int>& records,
                cm::cli::Io& io)
{
    // The log numbers are taken before anything else, so the list written on failure holds the
    // same QSOs.
    const std::vector<qint64> logs = cm::logNumbersOf(log, records);
    QString error;
    // Marks are written only once the output files are in place. If putting them in place fails,
    // no QSO is marked.
    if (io.names && !io.names->commitOutputs(&error)) {
        io.err << "render: " << error << "; no QSO was marked as sent\n";
        return cm::cli::ExitFailure;
    }
    const QString logbook = log.resolvedPath();
    // This local flag shadows the global one that the Ctrl+C handler sets for generation.
    bool interrupted = false;
    {
        // The block ends the waiter before the failure is told and the list is written.
        cm::cli::WaitForLogbook waitFor(io.err, QStringLiteral("render"), logbook);
        if (cm::markQslSent(logbook, logs, QDate::currentDate(), &error, waitFor.wait())) {
            io.out << "marked as sent: " << logs.size() << "\n";
            return cm::cli::ExitOk;
        }
        // This separates a wait that was given up with Ctrl+C from a failure that markQslSent
        // reported in error.
        interrupted = waitFor.interrupted();
    }
    io.err << "render: the cards were output, but no QSO was marked as sent: "
           << (interrupted ? QStringLiteral("the wait for the logbook was given up (Ctrl+C)") : error) << "\n";
    const QString listPath = marksListPath(o, layoutPath, log, io);
    const cm::MarksList list{logbook, QDate::currentDate(), logs};
    QString listError;
    // Maps each log number to its call, so that calls lines up with logs in the same order. When a
    // log number repeats, the last call read for it is kept.
    std::map<qint64, QString> callOf;
    for (int record : records)
        callOf[log.recordValue(record, cm::LogLog).toLongLong()] = log.recordText(record, cm::LogCall).trimmed();
    QStringList calls;
    // A log number missing from the map gets an empty call through operator[].
    for (qint64 number : logs)
        calls << callOf[number];
    // The list file is put in place through io.names like the outputs. A failure at either step is
    // told with listError.
    if (cm::writeMarksList(listPath, list, calls, &listError) &&
        (!io.names || io.names->commitOutputs(&listError))) {
        io.err << "render: the " << logs.size() << " QSOs printed are listed in " << listPath
               << "; mark them later with: cardmint-cli mark-sent " << logbook << " --from " << listPath << "\n";
    } else {
        io.err << "render: the list of the QSOs printed could not be written either: " << listError << "\n";
    }
    // The run fails even when the list was written, because the marks were not.
    return cm::cli::ExitFailure;
}

// The layout and the logbook, which no output may replace.
std::vector<cm::NamedFile> inputsOf(const Options& o, const QString& layoutPath)
{
    // The layout is always an input. The logbook counts only when findLogbook resolves the name to
    // a path.
    std::vector<cm::NamedFile> inputs{{QStringLiteral("layout"), layoutPath, {}}};
    if (!o.log.isEmpty())
        if (const QString log = cm::findLogbook(o.log).path; !log.isEmpty())
            inputs.push_back({QStringLiteral("logbook"), log, {}});
    return inputs;
}

bool outputIsNoInput(const Options& o, const std::vector<cm::NamedFile>& inputs, cm::cli::Io& io)
{
    // A PDF or .QRP is one file, and images are checked through their pattern. A printer writes no
    // file, so there is nothing to check.
    if (o.target == Target::Pdf || o.target == Target::Qrp)
        return cm::cli::outputIsNoInput("render", o.output, inputs, io);
    if (o.imageTarget())
        return cm::cli::imagePatternIsNoInput("render", o.output, inputs, io);
    return true;
}

int run(const QStringList& args, cm::cli::Io& io)
{
    Options o;
    const QString problem = parse(args, o);
    if (!problem.isEmpty()) {
        io.err << "render: " << problem << "\nusage: cardmint-cli " << Usage << "\n";
        return cm::cli::ExitUsage;
    }
    // The sink lives in run beside the workspace, so the designer's pointer to it stays valid for
    // the whole run.
    cm::Workspace ws;
    StderrSink sink(io.err);
    ws.designer->messageSink = &sink;
    // The application folder is passed so that the shipped layouts can be found.
    const cm::FileLookup layout = cm::findLayout(o.layout, QCoreApplication::applicationDirPath());
    // The "not a regular file" problem is told only when no layout was found. One of the tried
    // names then existed but was not a plain file.
    if (const QString problem = cm::notARegularFileProblem(layout.tried, QStringLiteral("layout file"));
        layout.path.isEmpty() && !problem.isEmpty()) {
        io.err << "render: " << problem << "\n";
        return cm::cli::ExitFailure;
    }
    if (layout.path.isEmpty()) {
        io.err << "render: layout \"" << o.layout << "\" not found (looked for "
               << layout.tried.join(QStringLiteral(", ")) << ")\n";
        return cm::cli::ExitFailure;
    }
    // Outputs are checked against the inputs before the layout is loaded, so no output can replace
    // the layout or the logbook.
    const std::vector<cm::NamedFile> inputs = inputsOf(o, layout.path);
    if (!outputIsNoInput(o, inputs, io))
        return cm::cli::ExitUsage;
    if (!ws.designer->loadReport(layout.path)) {
        io.err << "render: cannot load layout \"" << layout.path << "\"\n";
        return cm::cli::ExitFailure;
    }
    cm::LogTable* logTable = nullptr;
    if (!o.log.isEmpty()) {
        QString error;
        auto log = cm::openLogSource(o.log, &error);
        if (!log) {
            io.err << "render: cannot open log \"" << o.log << "\": " << error << "\n";
            return cm::cli::ExitFailure;
        }
        // Records left out of the log are told as an import tells them.
        for (const QString& note : log->loadNotes())
            io.err << "render: warning: " << note << "\n";
        // Both refusals, about the log itself and about writing its file, come before anything is
        // generated. Marking can then never fail after cards were printed for a reason known up
        // front.
        if (o.markSent) {
            QString refusal = cm::qslMarkRefusal(*log);
            if (refusal.isEmpty())
                refusal = cm::qslMarkWriteRefusal(log->resolvedPath());
            if (!refusal.isEmpty()) {
                io.err << "render: --mark-sent: " << refusal << "; nothing was written or printed\n";
                return cm::cli::ExitFailure;
            }
        }
        // Filter and order are applied before the log is handed to the table that the layout
        // reads.
        if (!cm::selectLogRecords(*log, o.filter, o.order, &error)) {
            io.err << "render: " << error << "\n";
            return cm::cli::ExitFailure;
        }
        // The raw pointer is taken before ownership moves to ws.table. It stays valid as long as
        // ws.
        logTable = log.get();
        ws.table->setSource(std::move(log));
    }
    // The layout's own queries: nobody can be asked for a parameter here, so
    // one that needs a value stops the run (the message says which).
    if (!ws.designer->prepareQueryParams()) {
        io.err << "render: nothing was written or printed\n";
        return cm::cli::ExitFailure;
    }
    // Names of image files made from the cards' QSOs: checked before the run.
    std::optional<cm::CardFileNamePattern> namePattern;
    if (o.imageTarget()) {
        QString error;
        // The name pattern is parsed before the run. A {Field} is accepted only when the log or
        // findLogField knows it, so a bad name stops the run before any page is made.
        namePattern = cm::CardFileNamePattern::parse(
            o.output,
            [logTable](const QString& field) {
                return logTable && (logTable->fieldIndex(field) >= 0 || cm::findLogField(field) >= 0);
            },
            &error);
        if (!namePattern) {
            // Without --log no field is known, so a pattern containing '{' gets this hint.
            if (!logTable && o.output.contains(u'{'))
                error += QStringLiteral(" (field names need --log)");
            io.err << "render: " << error << "; nothing was written\n";
            return cm::cli::ExitUsage;
        }
    }
    if (o.sheet) {
        const auto sheet = cm::findLabelSheet(*o.sheet);
        if (!sheet) {
            io.err << "render: no sheet named \"" << *o.sheet << "\"; \"cardmint-cli sheets\" lists them\n";
            return cm::cli::ExitUsage;
        }
        QString error;
        if (!cm::applyLabelSheet(*ws.report, *sheet, &error)) {
            io.err << "render: " << error << "; nothing was written or printed\n";
            return cm::cli::ExitFailure;
        }
    }
    // The check comes after the sheet is applied, because the sheet decides how many positions
    // there are. With 4 positions, --start-at 5 is refused.
    if (o.startAt > 1) {
        const int positions = cm::cardPositionsPerPage(*ws.report);
        if (o.startAt > positions) {
            io.err << "render: --start-at " << o.startAt << " is beyond the " << positions
                   << " positions of a sheet; nothing was written or printed\n";
            return cm::cli::ExitUsage;
        }
    }
    std::optional<cm::PageCalibration> calibration;
    // An explicit --calibration wins. Otherwise a printer target looks up its own name. --print
    // has an empty name, so no lookup happens.
    const QString calibrationName =
        o.calibration ? *o.calibration : (*o.target == Target::Printer ? o.output : QString());
    if (!calibrationName.isEmpty()) {
        calibration = cm::readCalibration(cm::standardSettingsFile(), calibrationName);
        // A missing calibration is an error only when it was named explicitly. A printer without
        // one simply prints uncalibrated.
        if (!calibration && o.calibration) {
            io.err << "render: no printer calibration named \"" << calibrationName << "\" in "
                   << cm::standardSettingsFile() << "\n";
            return cm::cli::ExitFailure;
        }
    }
    QString nothing = whyNothingToPrint(o, *ws.report);
    // --allow-empty helps only when the layout prints even when empty. Otherwise the reason is
    // extended to say why.
    if (!nothing.isEmpty() && o.allowEmpty) {
        if (ws.report->printIfEmpty())
            nothing.clear();
        else
            nothing += QStringLiteral(", and the layout prints nothing when empty (PrintIfEmpty is off)");
    }
    try {
        // The device is null for the file targets.
        cm::TQRPrinter pages(printDevice(*o.target, o.output));
        if (*o.target == Target::Printer) {
#ifndef CARDMINT_HAVE_PRINT
            io.err << "render: this cardmint-cli was built without printing (it needs Qt PrintSupport)\n";
            return cm::cli::ExitFailure;
#endif
            if (!pages.printerAvailable()) {
                io.err << "render: " << (o.output.isEmpty() ? QStringLiteral("No printer installed")
                                                            : QStringLiteral("No printer named \"%1\"").arg(o.output))
                       << "\n";
                return cm::cli::ExitFailure;
            }
            pages.setDestination(cm::TQRDestination::Printer);
            pages.setJobName(cm::printJobName(layout.path, cm::cardsOfRun(*ws.report)));
            if (calibration)
                pages.setPrinterCalibration(*calibration);
        }
        // Refused before the run, so that no blank card reaches a printer.
        if (!nothing.isEmpty()) {
            io.err << "render: " << nothing << "; nothing was written or printed\n";
            return cm::cli::ExitFailure;
        }
        // Files get a calibration only from an explicit --calibration. A printer's calibration
        // goes to setPrinterCalibration instead.
        const cm::PageCalibration fileCalibration =
            o.calibration && calibration ? *calibration : cm::PageCalibration();
        // A PDF, a report file, images and the printer are written by a
        // stage of their own while generation goes on with the next pages.
        // Images wait under temporary names until the run succeeded (the set
        // outlives the stage that fills it).
        const bool pipelined = *o.target != Target::Printer;
        std::optional<cm::ImageFileSet> imageFiles;
        std::optional<cm::PageHandOver> handOver;
        std::optional<cm::PageOutputStage> outputStage;
        std::optional<cm::PrintStages> printStages;
        if (*o.target == Target::Printer)
            printStages.emplace(pages);
        if (pipelined) {
            // The hand-over gets true only for --qrp.
            handOver.emplace(*o.target == Target::Qrp);
            pages.setPageHandOver(&*handOver);
            std::unique_ptr<cm::PageWriter> writer;
            if (*o.target == Target::Pdf) {
                writer = std::make_unique<cm::PdfPageWriter>(o.output, fileCalibration);
            } else if (*o.target == Target::Qrp) {
                writer = std::make_unique<cm::ReportFileWriter>(o.output);
            } else {
                cm::ImageExportOptions options;
                options.format = *o.target == Target::Png ? cm::TQRImageFormat::Png : cm::TQRImageFormat::Jpeg;
                options.dpi = o.dpi;
                options.quality = o.quality.value_or(90);
                options.calibration = fileCalibration;
                imageFiles.emplace();
                // The image set is told about the layout and the logbook, which it must leave
                // untouched.
                for (const cm::NamedFile& input : inputs)
                    imageFiles->keepIntact(input.path);
                // The writer asks for each page's folder through this lambda. The pattern is
                // copied in, so it does not depend on o.
                writer = std::make_unique<cm::ImagePageWriter>(*imageFiles, options, [pattern = o.output](int page) {
                    return cm::ImageFileSet::folderOf(cm::pageFileName(pattern, page));
                });
            }
            outputStage.emplace(*handOver, std::move(writer));
        }
        cm::ReportGenerator generator(*ws.report, pages);
        generator.setScript(ws.designer->script.lines, ws.designer->scriptsEnabled);
        // --start-at 3 leaves 2 positions empty.
        generator.setEmptyPositions(o.startAt - 1);
        if (o.progress)
            generator.setProgress(&showProgress);
        // Which QSO went on which page: for file names and for the marks.
        std::vector<std::pair<int, int>> printed;   // (record, page)
        // Collects (record, page) pairs in the order the generator reports them. They serve the
        // image names and the records to mark.
        generator.setRecordPrinted([&printed](int record, int page) { printed.emplace_back(record, page); });
        // Model access is held for the rest of the try block.
        cm::ScopedModelAccess access(&generator);
        {
            // The inner scope puts the old SIGINT action back right after generation. The image
            // commit later holds signals on its own.
            CancelOnInterrupt cancelOnInterrupt(generator);
            if (!generator.generate()) {
                io.err << "render: the layout's BeforePrint script refused printing\n";
                return cm::cli::ExitFailure;
            }
        }
        // Both are checked: the generator's own cancel state and the flag set by the handler.
        if (generator.cancelled() || interrupted) {
            if (outputStage)
                outputStage->cancel();
            if (printStages) {
                // A printer that failed stopped the run: its error is told.
                printStages->cancel();
                printStages->finish();
            }
            io.err << "render: cancelled; nothing was written or printed\n";
            return cm::cli::ExitFailure;
        }
        // A logbook read on demand that failed part way would print blank cards.
        if (logTable && !logTable->readError().isEmpty()) {
            // Stages are cancelled before returning, so nothing partly read is written.
            if (outputStage)
                outputStage->cancel();
            if (printStages)
                printStages->cancel();
            io.err << "render: " << logTable->readError() << "; nothing was written or printed\n";
            return cm::cli::ExitFailure;
        }
        // written is the number of pages that really went out. It decides which QSOs may be
        // marked.
        int written = 0;
        switch (*o.target) {
        case Target::Pdf: written = outputStage->finish(); break;
        case Target::Png:
        case Target::Jpeg: {
            // From the last card on, Ctrl+C no longer kills the tool part
            // way: before the images are put in place it cancels the run,
            // after that it waits until every image has its name.
            HoldSignals hold;
            // A signal during finish means the images still have temporary names, so the run stops
            // with nothing in place.
            written = outputStage->finish();
            if (heldSignal) {
                io.err << "render: cancelled; nothing was written\n";
                return cm::cli::ExitFailure;
            }
            // Every image gets its final name here, with the fields of its page's first QSO.
            imageFiles->commit(imageNames(written, o.output, printed, logTable));
            // A signal during commit waited until every name was given. The run then stops before
            // marking.
            if (heldSignal) {
                io.err << "render: interrupted while the images were put in place; all " << written
                       << " are in place, and nothing more was done\n";
                return cm::cli::ExitFailure;
            }
            break;
        }
        case Target::Qrp: written = outputStage->finish(); break;
        case Target::Printer: written = printStages->finish(); break;
        }
        io.out << "pages: " << written << "\n";
        // Fit warnings come after the page count and do not change the exit code.
        for (const QString& warning : generator.fitReport().warnings())
            io.err << "render: warning: " << warning << "\n";
        if (o.markSent) {
            std::vector<int> records;
            // Only QSOs on pages that were written are marked. With 3 pages written, a record on
            // page 4 is left out.
            for (const auto& [record, page] : printed)
                if (page <= written)
                    records.push_back(record);
            // logTable is not null here, because parse requires --log with --mark-sent.
            return markPrinted(o, layout.path, *logTable, records, io);
        }
    } catch (const cm::EQRError& error) {
        io.err << "render: " << error.message() << "\n";
        return cm::cli::ExitFailure;
    }
    return cm::cli::ExitOk;
}

// Registers the command under "render" when the program starts.
cm::cli::CliRegistration reg({"render", Usage, &run, Details});

} // namespace
