#pragma once
// File names for one image per card, made from the card's QSO: a pattern
// such as "{Call}_{Datum}_{Band}.jpg" takes the values of the first QSO on
// each page. Values are made safe for file names, and names that come out
// the same are told apart.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace cm {

class CardFileNamePattern {
public:
    // The pattern, or nothing with the reason: an unclosed brace, or a field
    // `isField` does not know.
    static std::optional<CardFileNamePattern> parse(const QString& pattern,
                                                    const std::function<bool(const QString&)>& isField,
                                                    QString* error);

    bool hasFields() const { return !fields_.isEmpty(); }
    const QStringList& fields() const { return fields_; }
    // The name with each {Field} replaced by the safe form of its value.
    QString nameFor(const std::function<QString(const QString& field)>& value) const;

private:
    QStringList parts_;   // literal text and field names, alternating (text first)
    QStringList fields_;
};

// A value as part of a file name: path separators and characters that file
// systems refuse become '-', control characters go, and surrounding dots and
// spaces are dropped ("VP2E/W1AW" -> "VP2E-W1AW"); empty gives "_".
QString fileNameSafe(const QString& value);

// The names with a repeated one numbered before its extension: the second
// "W1AW.png" becomes "W1AW-2.png". Names compare without regard to case,
// as on file systems that do not tell case apart.
QStringList uniqueFileNames(const QStringList& names);

// The image file of each of `pageCount` pages: the last run of '#' in
// `pattern` is the page number, each {Field} the value of that field on the
// page's card, and names that come out the same are numbered. `printed`
// lists (record, page) as a run printed them: a page takes its first
// record, a page without one the record of the page before;
// `value(record, field)` reads a field (record -1: before any). Throws
// EQRError when a pattern with neither '#' nor {Field} would name several pages.
QStringList cardImageNames(const QString& pattern, int pageCount, const std::vector<std::pair<int, int>>& printed,
                           const std::function<QString(int record, const QString& field)>& value);

} // namespace cm
