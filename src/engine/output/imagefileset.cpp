#include "engine/output/imagefileset.h"

#include "base/atomicfile.h"
#include "engine/qrerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <optional>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace cm {

namespace {

constexpr QByteArrayView JournalHeader = "cardmint image commit 1";

// The hidden files of the sets alive in this process: recovery leaves them
// alone.
QMutex inUseLock;
std::set<QString>& inUse()
{
    static std::set<QString> paths;
    return paths;
}

void claim(const QString& path)
{
    QMutexLocker lock(&inUseLock);
    inUse().insert(path);
}

void unclaim(const QString& path)
{
    QMutexLocker lock(&inUseLock);
    inUse().erase(path);
}

bool claimed(const QString& path)
{
    QMutexLocker lock(&inUseLock);
    return inUse().count(path) > 0;
}

std::function<void(int)>& stepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

void step(int n)
{
    if (stepHook())
        stepHook()(n);
}

// Opens a new file of a name no other file has in `folder` (the process
// and a count tell runs and pages apart; an existing file is never opened).
// False with the reason in `error` when none can be made.
bool openNew(QFile& file, const QString& folder, const char* suffix, QString* error)
{
    static std::atomic<quint64> count = 0;
    const QDir dir(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.setFileName(dir.absoluteFilePath(QStringLiteral(".cardmint-%1-%2.%3")
                                                  .arg(QCoreApplication::applicationPid())
                                                  .arg(count++)
                                                  .arg(QLatin1String(suffix))));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!file.exists())
            break;   // not a name taken by chance: the folder refuses
    }
    *error = file.errorString();
    return false;
}

// Renames with rename(2): a file in the way is replaced in one step.
bool renameOver(const QString& from, const QString& to, QString* error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = systemErrorText(errno);
    return false;
}

// Whether a name is taken (a link counts, whatever it points to).
bool present(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

qint64 sizeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_size) : -1;
}

bool processAlive(qint64 pid)
{
    if (pid == QCoreApplication::applicationPid())
        return false;   // this process's own live sets are claimed
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// One file of a commit: its temporary name, its name, and where the old
// file of that name is parked (empty when there was none).
struct Move {
    QString part;
    QString name;
    QString parked;
};

QByteArray journalBytes(const std::vector<Move>& moves)
{
    QByteArray bytes = JournalHeader.toByteArray();
    bytes += '\0';
    for (const Move& m : moves) {
        for (const QString* path : {&m.part, &m.name, &m.parked}) {
            bytes += QFile::encodeName(*path);
            bytes += '\0';
        }
    }
    return bytes;
}

// A journal is only followed when this user wrote it and every file it
// names lies in its own folder, the moved ones under this program's hidden
// names: a planted journal cannot move other files.
bool trustworthy(const QString& journal, const std::vector<Move>& moves)
{
    static const QRegularExpression hidden(QStringLiteral("^\\.cardmint-[0-9]+-[0-9]+\\.(part|old)$"));
    struct stat info {};
    if (::lstat(QFile::encodeName(journal).constData(), &info) != 0 || info.st_uid != ::geteuid())
        return false;
    const QString folder = QFileInfo(journal).absolutePath();
    auto inFolder = [&](const QString& path) { return QFileInfo(path).absolutePath() == folder; };
    auto ours = [&](const QString& path) { return inFolder(path) && hidden.match(QFileInfo(path).fileName()).hasMatch(); };
    return std::all_of(moves.begin(), moves.end(), [&](const Move& m) {
        return ours(m.part) && inFolder(m.name) && (m.parked.isEmpty() || ours(m.parked));
    });
}

std::optional<std::vector<Move>> readJournal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::vector<Move>();   // killed before it was written: nothing moved
    const QList<QByteArray> fields = bytes.split('\0');
    // header, then three fields a move, then the empty tail after the last '\0'
    if (fields.size() < 2 || fields.first() != JournalHeader || (fields.size() - 2) % 3 != 0 ||
        !fields.last().isEmpty())
        return std::nullopt;
    std::vector<Move> moves;
    for (qsizetype i = 1; i + 3 <= fields.size() - 1; i += 3)
        moves.push_back({QFile::decodeName(fields[i]), QFile::decodeName(fields[i + 1]),
                         QFile::decodeName(fields[i + 2])});
    if (!trustworthy(path, moves))
        return std::nullopt;
    return moves;
}

// A commit that put every file in place is finished (the parked old files
// go); any other is undone, each name getting its old file back.
void settle(const std::vector<Move>& moves)
{
    const bool allPlaced = std::none_of(moves.begin(), moves.end(), [](const Move& m) { return present(m.part); });
    for (const Move& m : moves) {
        if (allPlaced) {
            if (!m.parked.isEmpty())
                QFile::remove(m.parked);
            continue;
        }
        if (!present(m.part)) {
            // The new file has the name: the old one comes back over it.
            if (m.parked.isEmpty())
                QFile::remove(m.name);
            else if (present(m.parked))
                renameOver(m.parked, m.name, nullptr);
            continue;
        }
        QFile::remove(m.part);
        if (m.parked.isEmpty() || !present(m.parked))
            continue;
        if (!present(m.name))
            renameOver(m.parked, m.name, nullptr);   // parked, not yet replaced
        else if (sizeOf(m.parked) == 0)
            QFile::remove(m.parked);                 // only the place kept for it
    }
}

} // namespace

ImageFileSet::~ImageFileSet() { removeAll(); }

void ImageFileSet::release(const QString& path)
{
    unclaim(path);
    owned_.erase(std::remove(owned_.begin(), owned_.end(), path), owned_.end());
}

void ImageFileSet::removeAll()
{
    for (const QString& file : files_) {
        if (!file.isEmpty()) {
            QFile::remove(file);
            release(file);
        }
    }
    files_.clear();
}

void ImageFileSet::abandon()
{
    for (const QString& path : owned_)
        unclaim(path);
    owned_.clear();
    files_.clear();
}

void ImageFileSet::setStepHook(std::function<void(int step)> hook) { stepHook() = std::move(hook); }

void ImageFileSet::keepIntact(const QString& path)
{
    if (const auto id = fileIdentity(path))
        intact_.push_back(*id);
}

void ImageFileSet::recoverFolder(const QString& folder)
{
    static const QRegularExpression ownName(QStringLiteral("^\\.cardmint-([0-9]+)-[0-9]+\\.(part|old|journal)$"));
    const QDir dir(folder);
    const QStringList hidden = dir.entryList({QStringLiteral(".cardmint-*")}, QDir::Files | QDir::Hidden | QDir::System);
    std::set<QString> unsettled;   // processes whose journal could not be read
    std::set<QString> journaled;   // parked files a journal names
    auto leftOver = [&](const QString& name, QRegularExpressionMatch* match) {
        *match = ownName.match(name);
        return match->hasMatch() && !claimed(dir.absoluteFilePath(name)) && !processAlive(match->captured(1).toLongLong());
    };
    for (const QString& name : hidden) {
        QRegularExpressionMatch match;
        if (!leftOver(name, &match) || match.captured(2) != u"journal")
            continue;
        const QString path = dir.absoluteFilePath(name);
        const auto moves = readJournal(path);
        if (!moves) {
            unsettled.insert(match.captured(1));
            continue;
        }
        settle(*moves);
        for (const Move& m : *moves)
            journaled.insert(m.parked);
        QFile::remove(path);
    }
    for (const QString& name : hidden) {
        QRegularExpressionMatch match;
        if (!leftOver(name, &match) || match.captured(2) == u"journal" || unsettled.count(match.captured(1)))
            continue;
        const QString path = dir.absoluteFilePath(name);
        // A parked file no journal names was only a place kept: were it not
        // empty, it is kept rather than lost.
        if (match.captured(2) == u"old" && (journaled.count(path) || sizeOf(path) != 0))
            continue;
        QFile::remove(path);
    }
}

void ImageFileSet::add(const QString& folder, const QByteArray& bytes)
{
    if (recovered_.insert(QDir(folder).absolutePath()).second)
        recoverFolder(folder);
    QFile file;
    QString error;
    if (!openNew(file, folder, "part", &error))
        throw EQRError(QStringLiteral("Cannot create an image file in \"%1\": %2").arg(folder, error));
    files_.push_back(file.fileName());
    owned_.push_back(file.fileName());
    claim(file.fileName());
    // Every write, the flush and the sync are checked: a full disk is told.
    errno = 0;
    bool ok = file.write(bytes) == bytes.size() && file.flush();
    int cause = errno;
    if (ok && ::fsync(file.handle()) != 0)
        ok = false, cause = errno;
    file.close();
    if (ok && file.error() != QFileDevice::NoError)
        ok = false;
    if (!ok) {
        QString text = file.errorString();
        if (text.isEmpty() || text == u"Unknown error")
            text = systemErrorText(cause ? cause : EIO);
        throw EQRError(QStringLiteral("Cannot write an image file in \"%1\": %2").arg(folder, text));
    }
}

void ImageFileSet::commit(const QStringList& names)
{
    if (names.size() < qsizetype(files_.size()))
        throw EQRError(QStringLiteral("There is no file name for page %1").arg(names.size() + 1));
    // Checked before anything moves.
    for (size_t n = 0; n < files_.size(); ++n) {
        const QString& name = names[qsizetype(n)];
        if (QFileInfo(name).isDir()) {
            removeAll();
            throw EQRError(QStringLiteral("Cannot write \"%1\": a folder of that name is in the way; no image was written")
                               .arg(name));
        }
        const auto id = fileIdentity(name);
        if (id && std::find(intact_.begin(), intact_.end(), *id) != intact_.end()) {
            removeAll();
            throw EQRError(QStringLiteral("the image \"%1\" would replace an input of the run (the same file); "
                                          "no image was written")
                               .arg(name));
        }
    }
    // Each name that was taken before keeps its old file under a hidden name
    // until every file is in place, so that a failure puts it back.
    std::vector<Move> moves;
    auto dropParked = [&] {
        for (const Move& m : moves)
            if (!m.parked.isEmpty()) {
                QFile::remove(m.parked);
                release(m.parked);
            }
    };
    for (size_t n = 0; n < files_.size(); ++n) {
        Move m{files_[n], names[qsizetype(n)], {}};
        if (present(m.name)) {
            QFile spare;
            QString error;
            if (!openNew(spare, QFileInfo(m.name).absolutePath(), "old", &error)) {
                dropParked();
                removeAll();
                throw EQRError(QStringLiteral("Cannot write \"%1\": %2; no image was written").arg(m.name, error));
            }
            spare.close();
            m.parked = spare.fileName();
            owned_.push_back(m.parked);
            claim(m.parked);
        }
        moves.push_back(std::move(m));
    }
    // The journal names every step before the first is taken.
    QFile journalPlace;
    QString error;
    const QString folder = moves.empty() ? QString() : QFileInfo(moves.front().name).absolutePath();
    QString journal;
    if (!moves.empty()) {
        if (!openNew(journalPlace, folder, "journal", &error) ||
            (journalPlace.close(), !writeFileAtomically(journalPlace.fileName(), journalBytes(moves), &error))) {
            if (!journalPlace.fileName().isEmpty())
                QFile::remove(journalPlace.fileName());
            dropParked();
            removeAll();
            throw EQRError(QStringLiteral("Cannot put the images in place in \"%1\": %2; no image was written")
                               .arg(folder, error));
        }
        journal = journalPlace.fileName();
        owned_.push_back(journal);
        claim(journal);
    }
    step(0);
    int done = 0;   // moves whose file has its name
    auto undo = [&] {
        for (int k = done - 1; k >= 0; --k) {
            const Move& m = moves[size_t(k)];
            if (m.parked.isEmpty())
                QFile::remove(m.name);
            else
                renameOver(m.parked, m.name, nullptr);
        }
        for (size_t k = size_t(done); k < moves.size(); ++k)
            if (!moves[k].parked.isEmpty() && !present(moves[k].name))
                renameOver(moves[k].parked, moves[k].name, nullptr);
        dropParked();
        removeAll();
        QFile::remove(journal);
        release(journal);
    };
    int stepCount = 0;
    for (const Move& m : moves) {
        QString cause;
        bool ok = m.parked.isEmpty() || renameOver(m.name, m.parked, &cause);
        if (ok && !m.parked.isEmpty())
            step(++stepCount);
        if (ok && !renameOver(m.part, m.name, &cause)) {
            ok = false;
            if (!m.parked.isEmpty())
                renameOver(m.parked, m.name, nullptr);
        }
        if (!ok) {
            undo();
            throw EQRError(QStringLiteral("Cannot write \"%1\": %2; no image was written").arg(m.name, cause));
        }
        release(m.part);
        files_[size_t(done)].clear();
        ++done;
        step(++stepCount);
    }
    dropParked();
    if (!journal.isEmpty()) {
        QFile::remove(journal);
        release(journal);
    }
    files_.clear();
}

QString ImageFileSet::folderOf(const QString& pattern)
{
    const qsizetype field = pattern.indexOf(u'{');
    const QString fixed = field < 0 ? pattern : pattern.left(field);
    const qsizetype slash = fixed.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : fixed.left(slash);
}

} // namespace cm
