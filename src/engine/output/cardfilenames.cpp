/*
 * Turns a file name pattern with {Field} slots into one image file name per page.
 * CardFileNamePattern::parse splits the pattern into literal text and field names. nameFor fills
 * each field with its value made file-safe by fileNameSafe, while the literal text stays as
 * written. cardImageNames picks a record for each page, names every page this way, and passes the
 * list through uniqueFileNames so that no two pages share a name, case ignored.
 */
#include "engine/output/cardfilenames.h"

#include "engine/output/pageexport.h"
#include "engine/qrerror.h"

#include <QFileInfo>
#include <QSet>

namespace cm {

// Splits the pattern into alternating text and field names, always starting and ending on text:
// "{Call}_{Band}.jpg" gives "", "Call", "_", "Band", ".jpg". A '}' with no '{' before it stays
// literal, and field names are trimmed before isField sees them.
std::optional<CardFileNamePattern> CardFileNamePattern::parse(const QString& pattern,
                                                              const std::function<bool(const QString&)>& isField,
                                                              QString* error)
{
    CardFileNamePattern p;
    QString text;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'{') {
            text += pattern[i];
            continue;
        }
        const qsizetype close = pattern.indexOf(u'}', i + 1);
        if (close < 0) {
            if (error)
                *error = QStringLiteral("The file name pattern \"%1\" has a '{' without '}'").arg(pattern);
            return std::nullopt;
        }
        const QString field = pattern.mid(i + 1, close - i - 1).trimmed();
        if (!isField(field)) {
            if (error)
                *error = QStringLiteral("The file name pattern names an unknown field {%1}").arg(field);
            return std::nullopt;
        }
        p.parts_ << text << field;
        p.fields_ << field;
        text.clear();
        i = close;
    }
    // The trailing text is always appended, so parts_ has odd size, which the even/odd test in
    // nameFor relies on.
    p.parts_ << text;
    return p;
}

QString CardFileNamePattern::nameFor(const std::function<QString(const QString& field)>& value) const
{
    QString name;
    for (qsizetype i = 0; i < parts_.size(); ++i)
        name += i % 2 == 0 ? parts_[i] : fileNameSafe(value(parts_[i]));
    return name;
}

QString fileNameSafe(const QString& value)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (refused.contains(c))
            out += u'-';
        else if (c.category() != QChar::Other_Control)
            out += c;
    }
    // Trimming runs after the replacement: "..A:B. " becomes "A-B".
    while (!out.isEmpty() && (out.front() == u'.' || out.front().isSpace()))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.back() == u'.' || out.back().isSpace()))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("_") : out;
}

QStringList uniqueFileNames(const QStringList& names)
{
    // Every input name is reserved first, so a generated number never takes a name a later entry
    // has: "W1AW.png", "w1aw.png", "W1AW-2.png" give "W1AW.png", "w1aw-3.png", "W1AW-2.png".
    QSet<QString> taken;
    for (const QString& n : names)
        taken.insert(n.toCaseFolded());
    QSet<QString> used;
    QStringList out;
    out.reserve(names.size());
    for (const QString& name : names) {
        QString candidate = name;
        if (used.contains(candidate.toCaseFolded())) {
            const QFileInfo info(name);
            const QString suffix = info.suffix();
            const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
            // A number no other name of the run has, so that a later "W1AW-2"
            // given by the pattern itself keeps its name.
            for (int n = 2;; ++n) {
                candidate = stem + QStringLiteral("-%1").arg(n) + (suffix.isEmpty() ? QString() : u'.' + suffix);
                const QString key = candidate.toCaseFolded();
                if (!used.contains(key) && !taken.contains(key))
                    break;
            }
        }
        used.insert(candidate.toCaseFolded());
        out << candidate;
    }
    return out;
}

QStringList cardImageNames(const QString& pattern, int pageCount, const std::vector<std::pair<int, int>>& printed,
                           const std::function<QString(int record, const QString& field)>& value)
{
    const auto fields = CardFileNamePattern::parse(pattern, [](const QString&) { return true; }, nullptr);
    QStringList names;
    // Without fields the names come from pageFileName alone and are not made unique, so several
    // pages need a '#' to differ.
    if (!fields || !fields->hasFields()) {
        if (pageCount > 1 && !pattern.contains(u'#'))
            throw EQRError(QStringLiteral("The file name pattern needs a # for the page number or a {Field}"));
        for (int n = 1; n <= pageCount; ++n)
            names << pageFileName(pattern, n);
        return names;
    }
    // Indexed by page from 1, with slot 0 unused; -1 marks a page with no listed record, and the
    // first record listed for a page wins.
    std::vector<int> firstRecord(size_t(std::max(pageCount, 0)) + 1, -1);
    for (const auto& [record, page] : printed)
        if (page >= 1 && page <= pageCount && firstRecord[size_t(page)] < 0)
            firstRecord[size_t(page)] = record;
    // A page without its own record keeps the previous page's: printed (5,1), (6,1), (7,3) over
    // three pages gives records 5, 5, 7.
    int record = -1;
    for (int n = 1; n <= pageCount; ++n) {
        if (firstRecord[size_t(n)] >= 0)
            record = firstRecord[size_t(n)];
        // The page number goes into the pattern before the fields are filled, so a '#' inside a
        // value is left alone.
        const auto parsed = CardFileNamePattern::parse(pageFileName(pattern, n), [](const QString&) { return true; },
                                                       nullptr);
        names << parsed->nameFor([&](const QString& field) { return value(record, field); });
    }
    return uniqueFileNames(names);
}

} // namespace cm
