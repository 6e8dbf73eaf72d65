#pragma once
// Whether an output would be written over an input. Two names are one file
// when they lead to the same device and inode, so a symbolic link or a hard
// link to an input is found as well as the input's own name.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace cm {

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file a name leads to (links followed); none when there is none.
std::optional<FileIdentity> fileIdentity(const QByteArray& encodedPath);
std::optional<FileIdentity> fileIdentity(const QString& path);

// An input of a command, named for messages ("layout", "logbook" ...).
struct NamedFile {
    QString role;
    QString path;          // as shown in messages
    QByteArray encoded;    // as the system knows it; empty: path encoded
};

// The refusal when `output` is the same file as one of `inputs`, else
// empty: "the output "X" is the logbook "Y" ...".
QString outputOverInputProblem(const NamedFile& output, const std::vector<NamedFile>& inputs);

// The same for the images an image name pattern can make ("card-###.png",
// "{Call}.jpg"): any file in the pattern's folder whose name fits it.
QString imagePatternOverInputProblem(const QString& pattern, const std::vector<NamedFile>& inputs);

} // namespace cm
