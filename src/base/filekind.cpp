/*
 * Tells, from stat's file type, whether a name given as a file leads to a folder, a device, a pipe
 * or another special file, and words the problem for the given kind of file. The list form returns
 * the first such problem among the names a lookup tried.
 */
#include "base/filekind.h"

#include <QFile>

#include <sys/stat.h>

namespace cm {

QString notARegularFileProblem(const QString& path, const QString& kind)
{
    struct stat info {};
    // A failed stat (nothing by that name) and a regular file both give empty text, so only names
    // that exist and are not files are reported here.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is a folder, not a %2").arg(path, kind);
    const QString what = S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? QStringLiteral("device")
                       : S_ISFIFO(info.st_mode)                         ? QStringLiteral("pipe")
                                                                        : QStringLiteral("special file");
    return QStringLiteral("%1 is not a file but a %2, not a %3").arg(path, what, kind);
}

QString notARegularFileProblem(const QStringList& tried, const QString& kind)
{
    for (const QString& path : tried)
        if (QString problem = notARegularFileProblem(path, kind); !problem.isEmpty())
            return problem;
    return {};
}

} // namespace cm
