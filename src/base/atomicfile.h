#pragma once
// One file written whole or not at all. The bytes go to a new file beside
// the target (".cardmint-save-XXXXXX"); every write, the flush and the sync
// to disk are checked, and only then does the new file take the target's
// name. On any failure the new file is removed and the old one stays as it
// was. Messages carry the system's cause ("No space left on device") and
// the file's name, never a bare "Unknown error".
//
// QSaveFile is not used: on a full disk a file smaller than its buffer is
// only written in commit()'s last flush, whose failure Qt 6.4 does not
// report, so an empty file took the old one's place.
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>

class QTemporaryFile;

namespace cm {

// The system's text for an errno value ("No space left on device").
QString systemErrorText(int error);
// The file a write to `fileName` replaces: a link's target, else the name.
QString writeTargetOf(const QString& fileName);
// Makes a rename into `file`'s folder survive a crash (best effort).
void syncFolderOf(const QString& file);
// The mode a new file gets: what the umask lets through of 0666.
unsigned newFileMode();

class AtomicFile {
public:
    explicit AtomicFile(const QString& fileName);
    ~AtomicFile();   // removes the new file when it was not committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the new file; false with errorString() when it cannot be.
    bool open();
    // The new file, for writers that take a device (a PDF writer, a page
    // stream). Writes through it are checked again by commit().
    QIODevice& device();
    // Writes all of `bytes`; false with errorString() when they are not.
    bool write(QByteArrayView bytes);
    // Flushes and syncs what was written, before anything else is done
    // with the old file; false with errorString().
    bool flushToDisk();
    // Flushes, syncs and puts the file in place; false with errorString()
    // (the old file then is as it was).
    bool commit();
    // Drops what was written; the old file stays.
    void discard();

    // The name as given, and the file actually replaced (a link's target).
    const QString& fileName() const { return fileName_; }
    const QString& targetName() const { return target_; }
    // The cause alone ("No space left on device") and the whole message
    // ("Cannot write "NAME": No space left on device").
    const QString& cause() const { return cause_; }
    QString errorString() const;

private:
    bool fail(const QString& cause, bool creating = false);
    bool failErrno(int error, bool creating = false) { return fail(systemErrorText(error), creating); }

    QString fileName_;
    QString target_;
    bool direct_ = false;   // a device or pipe: written in place, no rename
    bool creating_ = false;
    QString cause_;
    std::unique_ptr<QTemporaryFile> temp_;
    std::unique_ptr<QFile> directFile_;
    QFile closed_;   // the device once the file was dropped
};

// Writes `bytes` as the whole new content of `fileName`; false with the
// message in `error` (the old file is then kept).
bool writeFileAtomically(const QString& fileName, QByteArrayView bytes, QString* error);

} // namespace cm
