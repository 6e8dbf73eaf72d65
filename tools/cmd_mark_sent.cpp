// cardmint-cli mark-sent LOG --from LIST | mark-sent --undo LOG
// Marks the QSOs of a list as sent (the list render --mark-sent writes
// when it could not mark them), or takes the last marked batch back.
#include "cli.h"
#include "logbookwait.h"

#include "logbook/logformat.h"
#include "logbook/markslist.h"
#include "logbook/qslmarks.h"

#include <QFileInfo>

namespace {

// Usage line, shared by the usage error message and by the registration at the end of the file.
constexpr const char* Usage = "mark-sent LOG --from LIST | mark-sent --undo LOG";

constexpr const char* Details =
    "Sets Qsl Sent to Y, or takes marks back, in a SQLite logbook.\n"
    "  --from LIST   mark the QSOs listed (one Log number a line, as render --mark-sent\n"
    "                lists them in OUT.pdf.qsos when it could not mark them), with the\n"
    "                day they were printed; in one transaction\n"
    "  --undo        take the last marked batch back: its QSOs get the Qsl Sent value\n"
    "                and sent day they had before (a QSO whose mark was changed since is\n"
    "                left as it is)\n"
    "A logbook another program is writing is waited for (up to 10 minutes, Ctrl+C gives up).\n";

// Writes the problem and the usage line to stderr and returns ExitUsage, so a caller can return
// its result directly.
int usage(cm::cli::Io& io, const QString& problem)
{
    io.err << "mark-sent: " << problem << "\nusage: cardmint-cli " << Usage << "\n";
    return cm::cli::ExitUsage;
}

int run(const QStringList& args, cm::cli::Io& io)
{
    QString logbook, from;
    bool undo = false;
    // The first argument that does not start with "--" is the logbook, and any later one is an
    // error. "--from" consumes the argument after it, so a list name that starts with "--" is
    // still taken as the list.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--undo") {
            undo = true;
        } else if (args[i] == u"--from") {
            if (i + 1 >= args.size())
                return usage(io, QStringLiteral("--from needs the list's file name"));
            from = args[++i];
        } else if (args[i].startsWith(u"--")) {
            return usage(io, QStringLiteral("unknown option \"%1\"").arg(args[i]));
        } else if (logbook.isEmpty()) {
            logbook = args[i];
        } else {
            return usage(io, QStringLiteral("unexpected argument \"%1\"").arg(args[i]));
        }
    }
    if (logbook.isEmpty())
        return usage(io, QStringLiteral("no logbook given"));
    // Exactly one mode must be chosen. With both --undo and --from, the test is true == true; with
    // neither, it is false == false. Either way the usage error follows.
    if (undo == !from.isEmpty())
        return usage(io, QStringLiteral("give one of --from LIST and --undo"));
    // The absolute path is what gets checked and written. Messages still show the logbook as it
    // was typed.
    const QString path = QFileInfo(logbook).absoluteFilePath();
    if (!QFileInfo(path).isFile() || cm::detectLogFormat(path) != cm::LogFormat::Sqlite) {
        io.err << "mark-sent: " << logbook << " is no SQLite logbook; only those keep \"Qsl Sent\" marks\n";
        return cm::cli::ExitFailure;
    }
    // A logbook whose marks cannot be written is refused here, before any wait for a busy logbook
    // starts.
    if (const QString refusal = cm::qslMarkWriteRefusal(path); !refusal.isEmpty()) {
        io.err << "mark-sent: " << refusal << "\n";
        return cm::cli::ExitFailure;
    }
    QString error;
    // One waiter serves both modes. Its wait() is handed to whichever of unmarkLastBatch and
    // markQslSent runs.
    cm::cli::WaitForLogbook waitFor(io.err, QStringLiteral("mark-sent"), logbook);
    if (undo) {
        int restored = 0, changed = 0;
        if (!cm::unmarkLastBatch(path, &restored, &changed, &error, waitFor.wait())) {
            io.err << "mark-sent: " << error << "\n";
            return cm::cli::ExitFailure;
        }
        io.out << "unmarked: " << restored << "\n";
        // QSOs left alone because their mark changed since the batch are only a warning. The run
        // still exits with ExitOk.
        if (changed > 0)
            io.err << "mark-sent: warning: " << changed
                   << " QSOs of the batch were changed since they were marked and were left as they are\n";
        return cm::cli::ExitOk;
    }
    const auto list = cm::readMarksList(from, &error);
    if (!list) {
        io.err << "mark-sent: " << error << "\n";
        return cm::cli::ExitFailure;
    }
    if (list->logs.empty()) {
        io.err << "mark-sent: " << from << " lists no QSO\n";
        return cm::cli::ExitFailure;
    }
    // A list without a valid print date is marked with today's date.
    const QDate day = list->printedOn.isValid() ? list->printedOn : QDate::currentDate();
    if (!cm::markQslSent(path, list->logs, day, &error, waitFor.wait())) {
        io.err << "mark-sent: no QSO was marked: " << error << "\n";
        return cm::cli::ExitFailure;
    }
    // The count reported is the number of log numbers in the list.
    io.out << "marked as sent: " << list->logs.size() << "\n";
    return cm::cli::ExitOk;
}

// Registers the command under "mark-sent" when the program starts.
cm::cli::CliRegistration reg({"mark-sent", Usage, &run, Details});

} // namespace
