// cardmint-cli export-adif LOG OUT.adi [--filter TEXT]: writes the QSOs of a
// log as ADIF 3, with the "Qsl Sent" marks, for the operator's main logger.
#include "cli.h"
#include "outputcheck.h"

#include "logbook/adifwriter.h"
#include "logbook/logbookfolder.h"
#include "logbook/logsource.h"

#include <optional>

namespace {

constexpr const char* Usage = "export-adif LOG OUT.adi [--filter TEXT]";

int run(const QStringList& args, cm::cli::Io& io)
{
    // Bare arguments in the order given: the log first, then the output file.
    QStringList files;
    std::optional<QString> filter;
    // Options may stand before, between or after the two file names.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == u"--filter") {
            if (i + 1 >= args.size()) {
                io.err << "export-adif: --filter needs a value\n";
                return cm::cli::ExitUsage;
            }
            // Once --filter is given, even an empty text counts as set and is handed to setFilter.
            filter = args[++i];
        } else if (args[i].startsWith(u"--")) {
            io.err << "export-adif: unknown option \"" << args[i] << "\"\nusage: cardmint-cli " << Usage << "\n";
            return cm::cli::ExitUsage;
        } else {
            files << args[i];
        }
    }
    // Exactly two file names; one or three give the usage line.
    if (files.size() != 2) {
        io.err << "usage: cardmint-cli " << Usage << "\n";
        return cm::cli::ExitUsage;
    }
    // The output is compared with the log only when findLogbook resolves a path. Otherwise the
    // check is skipped and openLogSource reports the bad log below.
    if (const QString path = cm::findLogbook(files[0]).path;
        !path.isEmpty() && !cm::cli::outputIsNoInput("export-adif", files[1], {{QStringLiteral("logbook"), path, {}}}, io))
        return cm::cli::ExitUsage;
    QString error;
    auto log = cm::openLogSource(files[0], &error);
    if (!log) {
        io.err << "export-adif: cannot open log \"" << files[0] << "\": " << error << "\n";
        return cm::cli::ExitFailure;
    }
    // The filter is set before exporting, so only matching QSOs reach the file.
    if (filter && !log->setFilter(*filter, &error)) {
        io.err << "export-adif: " << error << "\n";
        return cm::cli::ExitFailure;
    }
    const int written = cm::exportAdifFile(*log, files[1], &error);
    // A negative count means the export failed and error holds the reason.
    if (written < 0) {
        io.err << "export-adif: " << error << "\n";
        return cm::cli::ExitFailure;
    }
    io.out << "QSOs written: " << written << "\n";
    return cm::cli::ExitOk;
}

cm::cli::CliRegistration reg({"export-adif", Usage, &run,
                              "Writes the QSOs of a log (SQLite logbook, Paradox table or ADIF file) as ADIF 3,\n"
                              "with QSL_SENT and, for QSOs marked by render --mark-sent, QSLSDATE.\n"
                              "An existing OUT.adi is replaced only when the whole file was written.\n"
                              "  --filter TEXT   only the QSOs that match, as for render\n"});

} // namespace
