/*
 * Checks a path before SQLite opens it, so the user is told a cause. The read check is the shared
 * not-a-regular-file test. The write check runs it first, then requires that the containing folder
 * exists as a folder, that the folder's name limit leaves room for the journal's name, and that
 * the folder is writable.
 */
#include "logbook/logbookpath.h"

#include "base/atomicfile.h"
#include "base/filekind.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace cm {

namespace {

// Eight bytes: what the journal's name adds to the logbook's name.
constexpr QByteArrayView JournalSuffix = "-journal";

} // namespace

QString logbookPathProblem(const QString& path) { return notARegularFileProblem(path, QStringLiteral("logbook")); }

QString writableLogbookPathProblem(const QString& path)
{
    if (const QString problem = logbookPathProblem(path); !problem.isEmpty())
        return problem;
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    struct stat folderInfo {};
    if (::stat(folder.constData(), &folderInfo) != 0)
        return QStringLiteral("the folder %1 cannot be used: %2").arg(info.absolutePath(), systemErrorText(errno));
    if (!S_ISDIR(folderInfo.st_mode))
        return QStringLiteral("%1 is not a folder").arg(info.absolutePath());
    // pathconf gives -1 when the folder reports no limit or on error, and NAME_MAX is then
    // assumed.
    long nameMax = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    const qsizetype nameBytes = QFile::encodeName(info.fileName()).size();
    // Worked example: a 250-byte name under a 255-byte limit gives 250 + 8 = 258 > 255. It is
    // refused even though the logbook's own name would fit, because SQLite could not create the
    // journal.
    if (nameBytes + JournalSuffix.size() > nameMax)
        return QStringLiteral("the name %1 is too long for a logbook: SQLite keeps a journal beside it named "
                              "after it with \"-journal\" added, %2 bytes, and this folder takes names of at "
                              "most %3 bytes")
            .arg(info.fileName())
            .arg(nameBytes + JournalSuffix.size())
            .arg(nameMax);
    // SQLite writes its journal beside the logbook, so the folder must take
    // new files even when the logbook exists.
    if (::access(folder.constData(), W_OK) != 0)
        return QStringLiteral("cannot write a logbook in the folder %1: %2").arg(info.absolutePath(), systemErrorText(errno));
    return {};
}

} // namespace cm
