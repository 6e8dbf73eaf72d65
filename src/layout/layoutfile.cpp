// Reading and writing layout files (*.QR2): a format word, tagged records
// and the component list of the report's bands and elements.
#include "base/atomicfile.h"
#include "layout/componentstream.h"
#include "layout/layoutlimits.h"
#include "layout/loader.h"
#include "layout/reportrecord.h"
#include "report/componentscope.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <unistd.h>

namespace cm {

namespace {

enum Tag : uint16_t {
    TagCustomData = 58,
    TagPrinter = 102,
    TagRichText = 103,
    TagObsolete = 252,
    TagScript = 253,
    TagTitle = 254,
    TagReport = 255,
    TagEnd = 256,
    TagDataSets = 257,   // written and read with the data sets
    TagQueryParams = 104,
};

// writeLayout always writes the current word. readLayout also accepts the older one, but
// restoreSnapshot accepts only the current one.
constexpr uint16_t kFormatWord = 0x0406;
constexpr uint16_t kOlderFormatWord = 0x0405;
// Files above this size are refused, and loadFromStream reads at most this many bytes.
constexpr qint64 kMaxLayoutFileSize = 256LL * 1024 * 1024;

// Saves write a hidden file beside the target and rename it over the
// target. One left by a save that was cut off (a crash, a full disk) is
// removed by a later save into the same folder once it is old enough that
// no save can still be writing it.
constexpr const char* kSaveFilePrefix = ".cardmint-save-";
constexpr qint64 kStaleSaveFileSeconds = 10 * 60;

void removeStaleSaveFiles(const QString& folder)
{
    // Removes a file only if its name is exactly the prefix plus six letters or digits, it is a
    // regular file rather than a symlink, the effective user owns it, and it was last modified
    // over ten minutes ago. Example: a matching file modified 11 minutes ago is removed, and one
    // modified 9 minutes ago stays.
    static const QRegularExpression ownName(QStringLiteral("^\\.cardmint-save-[A-Za-z0-9]{6}$"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDir dir(folder);
    const QFileInfoList found = dir.entryInfoList({QLatin1String(kSaveFilePrefix) + u'*'},
                                                  QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& f : found) {
        if (ownName.match(f.fileName()).hasMatch() && f.ownerId() == ::geteuid() &&
            f.lastModified().secsTo(now) > kStaleSaveFileSeconds)
            QFile::remove(f.absoluteFilePath());
    }
}

// The system's text for a failed file operation, as the tail of a message.
QString systemCause(const QString& text)
{
    // Lower-cased so the text reads on after a colon.
    return text.isEmpty() ? QStringLiteral("unknown error") : text.toLower();
}

bool isDataSourceNumbered(const Component* c)
{
    // Data sources whose names start with two underscores are left out. writeLayout's numbering
    // and nthDataSource's counting both apply this rule, so both sides count the same sources.
    return dynamic_cast<const TDataSource*>(c) && !c->name().startsWith(QLatin1String("__"));
}

// Splits on CR, on LF and on the CR LF pair. Examples: "a\r\nb\n" gives ["a","b"], "a\n\nb" gives
// ["a","","b"], and an empty text gives an empty list.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == u'\r' || ch == u'\n') {
            lines << text.mid(start, i - start);
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

} // namespace

// ---------------------------------------------------------------- loader base

void TCompLoader::showError(QStringView key, const QString& parameter) const
{
    // Without a sink, errors are dropped silently.
    if (messageSink)
        messageSink->showError(runtimeMessages.errorText(key, parameter));
}

void TCompLoader::showErrorWithCause(QStringView key, const QString& cause, const QString& parameter) const
{
    if (messageSink)
        messageSink->showError(runtimeMessages.errorText(key, parameter) + QStringLiteral(" (") + cause + u')');
}

bool TCompLoader::loadFromFile(const QString& fileName)
{
    // Existence, being a folder, readability and size are checked in this order before any byte is
    // read, and each failure is shown.
    if (!QFileInfo::exists(fileName)) {
        showError(u"Reportfile not found", fileName);
        return false;
    }
    if (QFileInfo(fileName).isDir()) {
        showErrorWithCause(u"Error in reportfile", QStringLiteral("%1 is a folder, not a layout file").arg(fileName));
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        showErrorWithCause(u"Error in reportfile",
                           QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString().toLower()));
        return false;
    }
    if (file.size() > kMaxLayoutFileSize) {
        showErrorWithCause(u"Error in reportfile",
                           QStringLiteral("%1 is larger than any layout file (over 256 MB)").arg(fileName));
        return false;
    }
    const QByteArray data = file.readAll();
    // Only a designer loader remembers the file's absolute path.
    if (auto* d = dynamic_cast<TQRDLoader*>(this))
        d->loadedFileName = QFileInfo(fileName).absoluteFilePath();
    return readLayout(data, 0, true);
}

bool TCompLoader::loadFromData(const QByteArray& data)
{
    // Data from memory has no file, so any earlier name is cleared.
    if (auto* d = dynamic_cast<TQRDLoader*>(this))
        d->loadedFileName.clear();
    return readLayout(data, 0, true);
}

bool TCompLoader::loadFromStream(QIODevice& device)
{
    // Content past the size limit is not read, and readLayout sees only what was read.
    return loadFromData(device.read(kMaxLayoutFileSize));
}

bool TCompLoader::loadFromBlob(const QByteArray& blob)
{
    // An empty blob counts as success and leaves the report untouched.
    if (blob.isEmpty())
        return true;
    return loadFromData(blob);
}

// ---------------------------------------------------------------- TQRDLoader

TQRDLoader::TQRDLoader(Container* owner)
    : TCompLoader(owner)
{
    // Take the last designer report of the container.
    if (owner) {
        const auto reports = owner->componentsOf<TQRDesignReport>();
        // With no report, report_ stays null, and readLayout and writeLayout then do nothing
        // beyond the format word.
        if (!reports.empty())
            report_ = reports.back();
    }
}

void TQRDLoader::componentRemoved(Component* c)
{
    // Clears report_ when that report is removed, so it never points at a removed component.
    if (report_ == c)
        report_ = nullptr;
}

QByteArray TQRDLoader::writeLayout(bool withDataSets)
{
    TQRDesignReport* r = report_;
    Container* owner = this->owner();
    const CodePage& cp = CodePage::layout();
    QByteArray data;
    ByteWriter out(data);
    out.u16(kFormatWord);
    // Without a report or an owner, the result is just the format word.
    if (!r || !owner)
        return data;

    out.u16(TagTitle);
    // The title record is always 256 bytes, whatever the title's length.
    out.u16(256);
    writeStringBuffer(out, r->reportTitle, 256, cp);

    if (onSaveReport) {
        const QByteArray custom = onSaveReport();
        // Stored only when the custom data is non-empty and its size fits the 16-bit length.
        if (!custom.isEmpty() && custom.size() <= 0xFFFF) {
            out.u16(TagCustomData);
            out.u16(static_cast<uint16_t>(custom.size()));
            out.bytes(custom);
        }
    }

    if (saveLoadPrinterSetup) {
        const TQRReportPrinterSettings& ps = r->printerSettings;
        out.u16(TagPrinter);
        // Body: the bin byte, the copy count, a 256-byte name buffer and the duplex byte.
        out.u16(kPrinterRecordSize);
        out.u8(static_cast<uint8_t>(ps.outputBin));
        out.i32(ps.copies);
        const QString name = (ps.printerIndex >= 0 && printerName) ? printerName(ps.printerIndex) : QString();
        writeStringBuffer(out, name, 256, cp);
        out.u8(ps.duplex);
    }

    // Data sources are numbered through their Tag.
    int number = 0;
    // Numbers run 1, 2, … in the owner's component order, the same order nthDataSource counts in
    // on load.
    for (Component* c : owner->components()) {
        if (isDataSourceNumbered(c))
            c->tag = ++number;
    }

    // Unnamed rich-text elements get temporary names for the records that name them.
    std::vector<TQRDesignRichtext*> richTexts = owner->componentsOf<TQRDesignRichtext>();
    std::vector<TQRDesignRichtext*> renamed;
    for (TQRDesignRichtext* rt : richTexts) {
        // Temporary names come from nextFreeName and are removed at the end. On load, finishLoad
        // clears names that start with "___".
        if (rt->name().isEmpty()) {
            rt->setName(owner->nextFreeName(QStringLiteral("___Richtext")));
            renamed.push_back(rt);
        }
    }

    if (withDataSets)
        writeDataSets(out);

    // The report's data set is referred to through the first data source showing it.
    int16_t dataSetRef = 0;
    QString dataSetName;
    // The first TDataSource showing the report's data set decides the reference. In this container
    // the reference is its number, or 0 if it is left out of the numbering. Elsewhere it is -1
    // plus the data set's name. Example: the second numbered source gives 2.
    if (TDataSetComponent* ds = r->dataSet(); ds && ds->owner()) {
        for (Component* c : ds->owner()->components()) {
            auto* src = dynamic_cast<TDataSource*>(c);
            if (!src || src->dataSet != ds)
                continue;
            if (src->owner() == owner) {
                dataSetRef = static_cast<int16_t>(isDataSourceNumbered(src) ? src->tag : 0);
            } else {
                dataSetRef = -1;
                dataSetName = ds->name();
            }
            break;
        }
    }
    // The report record precedes the script, the rich texts and the component list.
    out.u16(TagReport);
    out.u16(kReportRecordSize);
    writeReportRecord(out, *r, dataSetRef, dataSetName, r->name(), cp);

    out.u16(TagScript);
    const QByteArray scriptBytes = cp.encode(script.text());
    out.u32(static_cast<uint32_t>(scriptBytes.size()));
    out.bytes(scriptBytes);

    if (withDataSets)
        writeQueryParamRecord(out);

    for (TQRDesignRichtext* rt : richTexts) {
        out.u16(TagRichText);
        out.shortString(rt->name(), cp);
        // The stored rich content is used when present; otherwise the plain lines are encoded.
        const QByteArray content = rt->richContent.isEmpty() ? cp.encode(rt->lines.text()) : rt->richContent;
        out.u32(static_cast<uint32_t>(content.size()));
        out.bytes(content);
    }

    // readBody stops reading tagged records here and expects the component list next.
    out.u16(TagEnd);
    std::vector<Component*> top;
    // Only controls on the report that this container owns become top-level entries.
    for (Component* c : r->childControls()) {
        if (c->owner() == owner)
            top.push_back(c);
    }
    writeComponentList(out, top, owner, cp);

    // Removes the temporary names again, so saving leaves the design as it was.
    for (TQRDesignRichtext* rt : renamed)
        rt->setName(QString());
    return data;
}

namespace {

// Frees every band and element of the container and puts the report's page
// back to its designed state, so nothing of the layout before is left for a
// load to build on.
void clearReport(Container* owner, TQRDesignReport& report)
{
    // Band references are cleared on every component before any is destroyed, so no survivor keeps
    // pointing at a freed band.
    for (Component* c : owner->components()) {
        if (hasProperty(*c, u"ParentBand"))
            setProperty(*c, u"ParentBand", static_cast<Component*>(nullptr));
        if (hasProperty(*c, u"FooterBand"))
            setProperty(*c, u"FooterBand", static_cast<Component*>(nullptr));
    }
    // The scan restarts after each destruction, because destroying a component changes the list,
    // and it ends when a full pass destroys nothing.
    for (bool found = true; found;) {
        found = false;
        for (Component* c : owner->components()) {
            if (isDesignObject(*c)) {
                destroyComponent(c);
                found = true;
                break;
            }
        }
    }
    resetPage(report.page);
}

// n counts from 1 across the containers in order. Example: with n = 3 and two numbered sources in
// the first container, the first numbered source of the second container is taken. Returns that
// source's data set.
TDataSetComponent* nthDataSource(const std::vector<Container*>& containers, int n)
{
    for (Container* container : containers) {
        for (Component* c : container->components()) {
            if (isDataSourceNumbered(c) && --n == 0)
                return static_cast<TDataSource*>(c)->dataSet;
        }
    }
    return nullptr;
}

} // namespace

bool TQRDLoader::readLayout(const QByteArray& data, qsizetype offset, bool withDataSets)
{
    TQRDesignReport* r = report_;
    Container* owner = this->owner();
    if (!r || !owner)
        return false;
    ByteReader in(data, offset);
    // Fewer than two bytes cannot hold the format word, and the message tells an empty file from a
    // cut one.
    if (in.bytesLeft() < 2) {
        showErrorWithCause(u"Error in reportfile", in.bytesLeft() == 0 ? QStringLiteral("the file is empty")
                                                                       : QStringLiteral("the file is cut short"));
        return false;
    }
    const uint16_t word = in.u16();
    if (word != kFormatWord && word != kOlderFormatWord) {
        showErrorWithCause(u"Error in reportfile",
                           QStringLiteral("not a layout file (it starts with 0x%1)").arg(word, 4, 16, QLatin1Char('0')));
        return false;
    }

    // The report's units are put back after both a successful load and a restore.
    const TQRUnit savedUnits = r->units();
    // A load that fails part way puts the report back as it was, with the
    // data sets it had when the load replaces them.
    const QByteArray snapshot = writeLayout(withDataSets);
    std::vector<KeptRichText> richTexts;
    try {
        // Files are checked; snapshots (undo) hold what this program had in
        // memory, which must come back whatever it is.
        readBody(in, withDataSets, withDataSets, richTexts);
    } catch (const StreamError& e) {
        // On any StreamError the old layout is read back, and the error is then shown with the
        // stream's message.
        restoreSnapshot(snapshot, withDataSets);
        r->setUnits(savedUnits);
        showErrorWithCause(u"Error in reportfile", e.message());
        return false;
    }
    // Runs only after a successful read; restoreSnapshot finishes its own read.
    finishLoad(richTexts);
    r->setUnits(savedUnits);
    return true;
}

void TQRDLoader::restoreSnapshot(const QByteArray& snapshot, bool withDataSets)
{
    TQRDesignReport& r = *report_;
    // What the old data sets said when they opened was said before.
    MessageSink* sink = std::exchange(messageSink, nullptr);
    std::vector<KeptRichText> richTexts;
    bool restored = false;
    try {
        ByteReader in(snapshot);
        const uint16_t word = in.u16();
        if (word != kFormatWord)
            throw StreamError(QStringLiteral("not a snapshot of this program"));
        script.lines.clear();
        // Read as it was taken: no new snapshot, no checks, no second restore.
        readBody(in, withDataSets, false, richTexts);
        restored = true;
    } catch (const StreamError&) {
    }
    if (restored) {
        finishLoad(richTexts);
    } else {
        // Never a loop of restores: what is left is an empty report.
        clearReport(owner(), r);
        if (withDataSets)
            destroyDataSets();
        script.lines.clear();
        r.setLayoutSuspended(false);
        r.afterLoad();
    }
    messageSink = sink;
}

// Clears the script and report, destroys the data sets when asked and suspends layout before
// reading anything. It then reads tagged records up to TagEnd and reads the component list. Layout
// stays suspended until finishLoad or restoreSnapshot resumes it.
void TQRDLoader::readBody(ByteReader& in, bool withDataSets, bool checkNumbers, std::vector<KeptRichText>& richTexts)
{
    TQRDesignReport* r = report_;
    Container* owner = this->owner();
    const CodePage& cp = CodePage::layout();
    QList<QByteArray> paramMarks;

    script.lines.clear();
    clearReport(owner, *r);
    if (withDataSets)
        destroyDataSets();
    r->setLayoutSuspended(true);

    bool ended = false;
    // If the data ends without TagEnd, readComponentList then throws because the data ended.
    while (!ended && !in.atEnd()) {
        const uint16_t tag = in.u16();
        switch (tag) {
        case TagEnd:
            ended = true;
            break;
        case TagTitle:
            // On reading, the title is skipped by its length.
            in.skip(in.u16());
            break;
        case TagCustomData: {
            const QByteArray bytes = in.bytes(in.u16()).toByteArray();
            if (onLoadReport)
                onLoadReport(bytes);
            break;
        }
        case TagPrinter: {
            const uint16_t length = in.u16();
            // The stored record is copied into a zero-filled buffer of the fixed size. A longer
            // record is cut and a shorter one padded, so the field reads below stay inside the
            // buffer.
            QByteArray body(kPrinterRecordSize, '\0');
            const QByteArrayView stored = in.bytes(length);
            std::copy_n(stored.begin(), std::min<qsizetype>(stored.size(), kPrinterRecordSize), body.begin());
            if (saveLoadPrinterSetup) {
                ByteReader p(body);
                const uint8_t bin = p.u8();
                const int32_t copies = p.i32();
                ByteReader nameBuffer(p.bytes(256));
                const QString name = nameBuffer.shortString(cp);
                const bool duplex = p.u8() != 0;
                // The index changes only when findPrinter knows the name; otherwise the current
                // one is kept.
                if (!name.isEmpty() && findPrinter) {
                    const int index = findPrinter(name);
                    if (index >= 0)
                        r->printerSettings.printerIndex = index;
                }
                // A bin number out of range becomes Auto.
                r->printerSettings.outputBin = bin < BinCount ? static_cast<TQRBin>(bin) : TQRBin::Auto;
                r->printerSettings.copies = copies;
                r->printerSettings.duplex = duplex;
            }
            break;
        }
        case TagReport: {
            const uint16_t length = in.u16();
            QByteArray body(kReportRecordSize, '\0');
            const QByteArrayView stored = in.bytes(length);
            std::copy_n(stored.begin(), std::min<qsizetype>(stored.size(), kReportRecordSize), body.begin());
            QString dataSetName;
            // readReportRecord also receives the stream, so it may consume bytes past the record.
            const int16_t ref = readReportRecord(body, in, *r, cp, &dataSetName);
            applyDataSetReference(ref, dataSetName, *r);
            break;
        }
        case TagScript: {
            const uint32_t size = in.u32();
            script.setLines(splitLines(cp.decode(in.bytes(size))));
            break;
        }
        case TagDataSets: {
            const uint32_t size = in.u32();
            const QByteArray block = in.bytes(size).toByteArray();
            if (withDataSets)
                readDataSets(block);
            break;
        }
        case TagQueryParams:
            // Marks are read until a string holding a single backslash. They are kept only with
            // data sets and applied after the components exist.
            for (QByteArray mark = in.shortStringBytes(); mark != "\\"; mark = in.shortStringBytes()) {
                if (withDataSets)
                    paramMarks << mark;
            }
            break;
        case TagRichText: {
            const QString name = in.shortString(cp);
            const uint32_t size = in.u32();
            // The content is kept until finishLoad, when the components it names exist.
            richTexts.push_back({name, in.bytes(size).toByteArray()});
            break;
        }
        case TagObsolete: {
            // A count is followed by that many length-prefixed blocks, all skipped.
            const uint32_t count = in.u32();
            for (uint32_t i = 0; i < count; ++i)
                in.skip(in.u32());
            break;
        }
        default:
            // An unknown tag ends the read, and readLayout then restores the snapshot.
            throw StreamError(QStringLiteral("unknown record %1").arg(tag));
        }
    }

    ComponentReadOptions options;
    options.owner = owner;
    options.parent = r;
    options.nameHook = [owner](const QString& name) {
        // Empty names are kept; a name already taken is replaced with the next free one.
        return name.isEmpty() || owner->isNameFree(name) ? name : owner->nextFreeName(name);
    };
    // Every property or entry error is skipped, so only structural StreamErrors abort the load.
    options.errorHook = [](const QString&) { return true; };
    options.checkNumbers = checkNumbers;
    readComponentList(in, options, cp);
    applyParamMarks(paramMarks);
    if (checkNumbers)
        checkLayoutNumbers(*r, *owner);
}

void TQRDLoader::finishLoad(const std::vector<KeptRichText>& richTexts)
{
    TQRDesignReport* r = report_;
    Container* owner = this->owner();
    const CodePage& cp = CodePage::layout();
    for (Component* c : owner->components()) {
        // Every component with a QRDesigner property is pointed at this loader.
        if (hasProperty(*c, u"QRDesigner"))
            cm::setProperty(*c, u"QRDesigner", static_cast<Component*>(this));
    }
    for (const KeptRichText& kept : richTexts) {
        auto* rt = dynamic_cast<TQRCustomRichText*>(owner->findComponent(kept.name));
        if (!rt)
            continue;
        // Content starting with "{\rtf" is kept as rich content; anything else is decoded into
        // lines.
        if (kept.bytes.startsWith("{\\rtf"))
            rt->richContent = kept.bytes;
        else
            rt->lines.setLines(splitLines(cp.decode(kept.bytes)));
        // A name starting with "___" was given by writeLayout and is cleared again.
        if (kept.name.startsWith(QLatin1String("___")))
            rt->setName(QString());
    }
    for (TQRDesignDBText* t : owner->componentsOf<TQRDesignDBText>()) {
        DataSet* ds = t->dataSet ? t->dataSet->dataSet() : nullptr;
        const int index = ds ? ds->fieldIndex(t->dataField()) : -1;
        // A data-field element's caption becomes the field's label when the field is found.
        if (index >= 0)
            t->setCaption(ds->field(index).label());
    }
    tidyDataSets();
    routeCalcFields();
    // Layout resumes and afterLoad runs only after all the steps above.
    r->setLayoutSuspended(false);
    r->afterLoad();
}

void TQRDLoader::applyDataSetReference(int16_t ref, const QString& dataSetName, TQRDesignReport& r)
{
    // 0 leaves the data set as it is. -1 looks the name up in the data modules, and only when
    // useDataModules is set; otherwise the data set is cleared. Any other value is decoded below.
    if (ref == 0)
        return;
    if (ref == -1) {
        TDataSetComponent* found = nullptr;
        if (useDataModules) {
            for (Container* c : owner()->scope().containers()) {
                if (!c->isDataModule())
                    continue;
                if ((found = dynamic_cast<TDataSetComponent*>(c->findComponent(dataSetName))))
                    break;
            }
        }
        r.setDataSet(found);
        return;
    }
    // The low 14 bits give a number counted from 1. Example: 0x4002 takes the second numbered
    // source across the data modules, and 0x0002 the second in the owner. When both high bits are
    // set, neither flag holds and the owner is searched.
    const auto bits = static_cast<uint16_t>(ref);
    const int n = bits & 0x3FFF;
    if (n == 0) {
        r.setDataSet(nullptr);
        return;
    }
    const bool fromDataModules = (bits & 0x4000) && !(bits & 0x8000);
    const bool fromDataOwner = (bits & 0x8000) && !(bits & 0x4000);
    if (fromDataOwner) {
        // Names the data sources of a separate data owner, which this program never has.
        if (messageSink)
            messageSink->showError(QStringLiteral("DatabaseOwner not assigned!!"));
        return;
    }
    std::vector<Container*> containers;
    if (fromDataModules) {
        for (Container* c : owner()->scope().containers()) {
            if (c->isDataModule())
                containers.push_back(c);
        }
    } else {
        containers.push_back(owner());
    }
    r.setDataSet(nthDataSource(containers, n));
}

const ClassInfo& TQRDLoader::classInfo() const { return staticClassInfo(); }
const ClassInfo& TQRDLoader::staticClassInfo()
{
    static const ClassInfo info{"TQRDLoader", {}, {}, {}};
    return info;
}

// ---------------------------------------------------------------- designer

const ClassInfo& TQRDesigner::classInfo() const { return staticClassInfo(); }
const ClassInfo& TQRDesigner::staticClassInfo()
{
    static const ClassInfo info{"TQRDesigner", {}, {}, {}};
    return info;
}

bool TQRDesigner::loadReport(const QString& fileName)
{
    // modified is cleared only when the load succeeded.
    const bool ok = loadFromFile(fileName);
    if (ok)
        modified = false;
    return ok;
}

bool TQRDesigner::saveToStream(QIODevice& device)
{
    restoreQueryParams();
    const QByteArray data = writeLayout(true);
    // Succeeds only when every byte was written.
    return device.write(data) == data.size();
}

bool TQRDesigner::saveToFile(const QString& fileName)
{
    const QFileInfo target(fileName);
    // A write-protected layout is not replaced, whoever saves (root could).
    // The mode bits decide; Qt's "user" bits say what this process may do.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    // Refused when no mode bit allows writing or this process cannot write. Example: a file with
    // mode 0444 is refused even for a process that could write it.
    if (target.exists() && (!(target.permissions() & anyWrite) || !target.isWritable())) {
        showErrorWithCause(u"Write Error", QStringLiteral("%1 is read-only").arg(fileName), fileName);
        return false;
    }
    restoreQueryParams();
    const QByteArray data = writeLayout(true);

    removeStaleSaveFiles(target.absolutePath());
    // Every write, the flush and the sync are checked before the old file
    // is touched; the old file stays on any failure.
    AtomicFile file(fileName);
    // The new data is fully written and flushed before anything about the old file changes.
    if (!file.open() || !file.write(data) || !file.flushToDisk()) {
        showErrorWithCause(u"Write Error", file.cause(), fileName);
        return false;
    }
    QString backup;
    if (saveBackupFiles && target.exists()) {
        backup = target.absolutePath() + u'/' + target.completeBaseName() + backupFileExtension_;
        if (target.suffix().isEmpty())
            backup = target.absoluteFilePath() + backupFileExtension_;
        // Any old backup is removed first so the rename can take its name.
        QFile::remove(backup);
        QFile original(fileName);
        if (!original.rename(backup)) {
            showErrorWithCause(u"Write Error", QStringLiteral("cannot keep the backup %1: %2")
                                                   .arg(backup, systemCause(original.errorString())), fileName);
            return false;
        }
    }
    if (!file.commit()) {
        // If the commit fails, the backup is renamed back to the target's name.
        if (!backup.isEmpty())
            QFile::rename(backup, fileName);
        showErrorWithCause(u"Write Error", file.cause(), fileName);
        return false;
    }
    // modified is cleared only once the new file is in place.
    modified = false;
    return true;
}

} // namespace cm
