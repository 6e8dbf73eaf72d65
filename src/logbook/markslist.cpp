/*
 * Writes and reads back the list of QSOs whose cards were output but not marked as sent: three
 * note lines, then one Log number a line, optionally followed by its call. The whole text is built
 * in memory and handed to writeFileAtomically in one piece. Reading keeps the two notes it
 * recognises and refuses the file at the first other line that does not start with a number.
 */
#include "logbook/markslist.h"

#include "base/atomicfile.h"

#include <QFile>
#include <QTextStream>

namespace cm {

namespace {
const QString LogbookNote = QStringLiteral("# logbook: ");
const QString PrintedNote = QStringLiteral("# printed: ");
} // namespace

bool writeMarksList(const QString& path, const MarksList& list, const QStringList& calls, QString* error)
{
    QByteArray text = "# Cardmint: QSOs printed but not marked as sent\n";
    text += (LogbookNote + list.logbook + u'\n').toUtf8();
    text += (PrintedNote + list.printedOn.toString(Qt::ISODate) + u'\n').toUtf8();
    for (size_t i = 0; i < list.logs.size(); ++i) {
        text += QByteArray::number(list.logs[i]);
        // Calls are matched to logs by position; a missing or empty call leaves the Log number
        // alone on its line, which reading accepts.
        if (qsizetype(i) < calls.size() && !calls[qsizetype(i)].isEmpty())
            text += ' ' + calls[qsizetype(i)].toUtf8();
        text += '\n';
    }
    return writeFileAtomically(path, text, error);
}

std::optional<MarksList> readMarksList(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    MarksList list;
    int number = 0;
    while (!file.atEnd()) {
        // Lines are trimmed, so leading spaces and the line end do not reach the number parse.
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        ++number;
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'#')) {
            // An unreadable date leaves printedOn invalid rather than refusing the file.
            if (line.startsWith(PrintedNote))
                list.printedOn = QDate::fromString(line.mid(PrintedNote.size()).trimmed(), Qt::ISODate);
            else if (line.startsWith(LogbookNote))
                list.logbook = line.mid(LogbookNote.size()).trimmed();
            continue;
        }
        bool ok = false;
        // Only the text before the first space is the number; the call after it is not read back,
        // so the list returns just the logs.
        const qint64 log = line.section(u' ', 0, 0).toLongLong(&ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("%1, line %2: \"%3\" does not start with a QSO's Log number")
                             .arg(path)
                             .arg(number)
                             .arg(line.left(40));
            return std::nullopt;
        }
        list.logs.push_back(log);
    }
    return list;
}

} // namespace cm
