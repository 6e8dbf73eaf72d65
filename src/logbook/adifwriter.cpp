/*
 * Writes a logbook table out as an ADIF document. adifField encodes one field with its UTF-8 byte
 * length. adifModeOf splits a stored mode back into an ADIF mode and submode. adifDocument writes
 * a header and then one line per record. exportAdifFile refuses to write over the logbook itself,
 * collects QSL sent dates for SQLite logbooks, builds the document and writes it. It returns the
 * record count, or -1 on failure.
 */
#include "logbook/adifwriter.h"

#include "base/atomicfile.h"

#include "logbook/logfields.h"
#include "logbook/logformat.h"
#include "logbook/logtable.h"
#include "logbook/qslmarks.h"

#include <QFileInfo>

#include <QRegularExpression>

namespace cm {

// The length counts UTF-8 bytes, not characters. "Köln" is 4 characters but 5 bytes, so it is
// written as <QTH:5>Köln.
QByteArray adifField(const char* name, const QString& data)
{
    const QByteArray bytes = data.toUtf8();
    return '<' + QByteArray(name) + ':' + QByteArray::number(bytes.size()) + '>' + bytes;
}

// A mode not in the table goes out as the mode alone with an empty submode, which put then omits.
// "usb" becomes MODE SSB with SUBMODE USB.
std::pair<QString, QString> adifModeOf(const QString& logbookMode)
{
    // The import keeps the submode where the mode names only a family; the
    // export gives the family back, as ADIF 3 wants both.
    static const std::map<QString, QString> families = {
        {QStringLiteral("FT4"), QStringLiteral("MFSK")},    {QStringLiteral("JS8"), QStringLiteral("MFSK")},
        {QStringLiteral("Q65"), QStringLiteral("MFSK")},    {QStringLiteral("FST4"), QStringLiteral("MFSK")},
        {QStringLiteral("USB"), QStringLiteral("SSB")},     {QStringLiteral("LSB"), QStringLiteral("SSB")},
        {QStringLiteral("PSK31"), QStringLiteral("PSK")},   {QStringLiteral("PSK63"), QStringLiteral("PSK")},
        {QStringLiteral("BPSK31"), QStringLiteral("PSK")},  {QStringLiteral("QPSK31"), QStringLiteral("PSK")},
        {QStringLiteral("JT9H"), QStringLiteral("JT9")},    {QStringLiteral("FMHELL"), QStringLiteral("HELL")},
    };
    const QString mode = logbookMode.trimmed().toUpper();
    const auto it = families.find(mode);
    if (it != families.end())
        return {it->second, mode};
    return {mode, QString()};
}

QByteArray adifDocument(const LogTable& table, const std::map<qint64, QDate>& sentDates, const QDateTime& created)
{
    // The free text before the first tag is the header, which <EOH> closes.
    QByteArray out = "Cardmint ADIF export\n";
    out += adifField("ADIF_VER", QStringLiteral("3.1.4")) + '\n';
    out += adifField("PROGRAMID", QStringLiteral("Cardmint")) + '\n';
    out += adifField("CREATED_TIMESTAMP", created.toUTC().toString(QStringLiteral("yyyyMMdd HHmmss"))) + '\n';
    out += "<EOH>\n";
    auto text = [&](int record, int field) { return table.recordText(record, field).trimmed(); };
    for (int r = 0; r < table.recordCount(); ++r) {
        QByteArray rec;
        auto put = [&rec](const char* name, const QString& value) {
            if (!value.isEmpty())
                rec += adifField(name, value) + ' ';
        };
        // Date and time come from the typed values rather than the display text, so they can be
        // formatted as yyyyMMdd and HHmmss. An invalid value writes no field.
        const QVariant date = table.recordValue(r, LogDatum);
        if (date.isValid())
            put("QSO_DATE", date.toDate().toString(QStringLiteral("yyyyMMdd")));
        const QVariant time = table.recordValue(r, LogGmt);
        if (time.isValid())
            put("TIME_ON", time.toTime().toString(QStringLiteral("HHmmss")));
        put("CALL", text(r, LogCall));
        put("RST_SENT", text(r, LogRstS));
        put("RST_RCVD", text(r, LogRstR));
        const auto [mode, submode] = adifModeOf(text(r, LogMode));
        put("MODE", mode);
        put("SUBMODE", submode);
        // Band is lower-cased on export, while the import upper-cases it.
        put("BAND", text(r, LogBand).toLower());
        const QVariant freq = table.recordValue(r, LogFreq);
        // Six decimals are written, then trailing zeros and a bare point are stripped. 14.074
        // becomes "14.074000" and then "14.074", while 7 becomes "7.000000" and then "7". A zero
        // frequency writes no FREQ.
        if (freq.isValid() && freq.toDouble() > 0)
            put("FREQ", QString::number(freq.toDouble(), 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
        put("QTH", text(r, LogQTH));
        put("NAME", text(r, LogName));
        const QString sent = text(r, LogQslS).toUpper();
        put("QSL_SENT", sent);
        // QSLSDATE is written only when QSL_SENT is "Y" and the record's Log id has an entry in
        // sentDates.
        if (sent == u"Y") {
            const QVariant log = table.recordValue(r, LogLog);
            const auto it = log.isValid() ? sentDates.find(log.toLongLong()) : sentDates.end();
            if (it != sentDates.end())
                put("QSLSDATE", it->second.toString(QStringLiteral("yyyyMMdd")));
        }
        put("QSL_RCVD", text(r, LogQslR).toUpper());
        put("COMMENT", text(r, LogOpomba));
        put("QSL_VIA", text(r, LogQslVia));
        put("PFX", text(r, LogPfx));
        put("CQZ", text(r, LogCq));
        put("ITUZ", text(r, LogItu));
        put("COUNTRY", text(r, LogCountry));
        out += rec + "<EOR>\n";
    }
    return out;
}

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeFileAtomically(path, bytes, error);
}

int exportAdifFile(const LogTable& table, const QString& path, QString* error)
{
    // canonicalFilePath is empty for a file that does not exist, so a new export path never
    // matches. Comparing canonical paths also catches the logbook when it is reached through
    // another name or a link.
    const QString logbook = QFileInfo(table.resolvedPath()).canonicalFilePath();
    if (!logbook.isEmpty() && QFileInfo(path).canonicalFilePath() == logbook) {
        if (error)
            *error = QStringLiteral("\"%1\" is the logbook itself; the ADIF file needs a name of its own").arg(path);
        return -1;
    }
    // Sent dates are looked up only for SQLite logbooks, so other formats export without QSLSDATE.
    const auto dates = table.format() == LogFormat::Sqlite ? qslSentDates(table.resolvedPath())
                                                           : std::map<qint64, QDate>();
    const QByteArray document = adifDocument(table, dates, QDateTime::currentDateTimeUtc());
    if (!writeFileSafely(path, document, error))
        return -1;
    // The count is of every table record, each of which was written as one ADIF record.
    return table.recordCount();
}

} // namespace cm
