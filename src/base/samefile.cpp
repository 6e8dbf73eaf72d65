/*
 * Finds out whether an output would land on an input by comparing stat's device and inode pairs,
 * so hard links, symbolic links and other names for the same file all match. fileIdentity produces
 * the pair, outputOverInputProblem checks one output name against each input, and
 * imagePatternOverInputProblem turns an image name pattern into a regular expression and checks
 * each file already in the pattern's folder whose name fits it. Every clash that is found is
 * reported with the same refusal text.
 */
#include "base/samefile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace cm {

namespace {

// Uses the encoded name when one was given, else the shown path encoded for the system.
QByteArray encodedOf(const NamedFile& f) { return f.encoded.isEmpty() ? QFile::encodeName(f.path) : f.encoded; }

QString refusal(const QString& output, const NamedFile& input)
{
    return QStringLiteral("the output \"%1\" is the %2 \"%3\" (the same file); an output never replaces an input: "
                          "give another name; nothing was written")
        .arg(output, input.role, input.path);
}

// The names a pattern can make: the last run of '#' is a page number of at
// least that many digits, a {Field} any text (numbered when it repeats).
QRegularExpression patternNames(const QString& leaf)
{
    // hashEnd is the last '#', and hashStart walks back over the run that ends there. For
    // "card-###.png" the run spans 5..7, which gives "[0-9]{3,}". With no '#' both stay -1, so the
    // first branch below never fires.
    const qsizetype hashEnd = leaf.lastIndexOf(u'#');
    qsizetype hashStart = hashEnd;
    while (hashStart > 0 && leaf[hashStart - 1] == u'#')
        --hashStart;
    QString expression = QStringLiteral("^");
    for (qsizetype i = 0; i < leaf.size(); ++i) {
        if (hashEnd >= 0 && i == hashStart) {
            expression += QStringLiteral("[0-9]{%1,}").arg(hashEnd - hashStart + 1);
            i = hashEnd;
        } else if (leaf[i] == u'{') {
            // A '{' with no closing '}' is taken literally up to the end of the name.
            const qsizetype close = leaf.indexOf(u'}', i);
            if (close < 0) {
                expression += QRegularExpression::escape(leaf.mid(i));
                break;
            }
            expression += QStringLiteral(".*");
            i = close;
        } else {
            expression += QRegularExpression::escape(QString(leaf[i]));
        }
    }
    return QRegularExpression(expression + u'$');
}

} // namespace

std::optional<FileIdentity> fileIdentity(const QByteArray& encodedPath)
{
    struct stat info {};
    if (encodedPath.isEmpty() || ::stat(encodedPath.constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

std::optional<FileIdentity> fileIdentity(const QString& path) { return fileIdentity(QFile::encodeName(path)); }

QString outputOverInputProblem(const NamedFile& output, const std::vector<NamedFile>& inputs)
{
    const auto written = fileIdentity(encodedOf(output));
    if (!written)
        return {};   // a new file is no input
    for (const NamedFile& input : inputs)
        if (fileIdentity(encodedOf(input)) == written)
            return refusal(output.path, input);
    return {};
}

QString imagePatternOverInputProblem(const QString& pattern, const std::vector<NamedFile>& inputs)
{
    const qsizetype slash = pattern.lastIndexOf(u'/');
    // A pattern without a slash refers to the current folder; a pattern whose only slash is the
    // first character refers to the root.
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : pattern.left(slash);
    if (folder.contains(u'{') || folder.contains(u'#') || inputs.empty())
        return {};   // names in folders made per page are checked as they are given
    std::vector<std::pair<const NamedFile*, FileIdentity>> known;
    // Inputs that do not exist get no identity, so they take no part in the comparison.
    for (const NamedFile& input : inputs)
        if (const auto id = fileIdentity(encodedOf(input)))
            known.emplace_back(&input, *id);
    const QRegularExpression fits = patternNames(pattern.mid(slash + 1));
    const QDir dir(folder);
    // System and Hidden entries are listed too, so special files and names that start with a dot
    // are compared as well.
    for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        if (!fits.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        if (const auto id = fileIdentity(path))
            for (const auto& [input, inputId] : known)
                if (*id == inputId)
                    return refusal(path, *input);
    }
    return {};
}

} // namespace cm
