#pragma once
// The image files of one export, all or nothing. Each page's file is
// written under a temporary name next to where it goes, and the files get
// their names only when every page was written: an export that stops half
// way (cancelled, a full disk, a name that cannot be written) leaves no
// half set behind, and files that had the names before keep them unchanged.
//
// Putting the files in place takes two renames per file that replaces an
// old one (the old file is parked under a hidden name until every new file
// is in place). The steps are written to a journal first, so that a run
// killed among them (kill -9, a power cut) is finished or undone by the
// next export into that folder: a set wholly in place keeps the new files,
// any other goes back to the old ones, and no hidden file stays behind.
#include "base/samefile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <set>
#include <vector>

namespace cm {

class ImageFileSet {
public:
    ImageFileSet() = default;
    // Removes the files of a set that was not committed.
    ~ImageFileSet();
    ImageFileSet(const ImageFileSet&) = delete;
    ImageFileSet& operator=(const ImageFileSet&) = delete;

    // The next page's file, written under a temporary name in `folder`;
    // throws EQRError. The first file in a folder first puts right what an
    // interrupted export left there.
    void add(const QString& folder, const QByteArray& bytes);
    int size() const { return int(files_.size()); }

    // A file no image may replace (the layout, the logbook): commit()
    // refuses a name that leads to it.
    void keepIntact(const QString& path);

    // Gives page n's file the name names[n - 1], replacing a file of that
    // name. Throws EQRError when one cannot be given; every name then is
    // as it was before, and the files of the set are gone.
    void commit(const QStringList& names);

    // The folder a file named after `pattern` goes to: its folder part up to
    // the first {Field}, whose values never hold a folder separator.
    static QString folderOf(const QString& pattern);

    // Finishes or undoes what exports that were killed left in `folder`
    // (journals, parked old files, temporary files of processes that are
    // gone); the files of exports still running are left alone.
    static void recoverFolder(const QString& folder);

    // For tests: called after each step of commit() (0 the journal, then
    // each rename); an exception thrown there stops the commit as a kill
    // would, with the set's files left as they are (see abandon()).
    static void setStepHook(std::function<void(int step)> hook);
    // For tests: forgets the set's files without removing them, as a
    // killed process would.
    void abandon();

private:
    void removeAll();
    void release(const QString& path);

    std::vector<QString> files_;   // temporary names, by page
    std::vector<QString> owned_;   // every hidden file of the set (temporary, parked, journal)
    std::set<QString> recovered_;  // folders already put right
    std::vector<FileIdentity> intact_;
};

} // namespace cm
