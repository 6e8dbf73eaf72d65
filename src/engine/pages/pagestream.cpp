/*
 * A byte store on one of four backings, chosen by device() in this order: the target of
 * createFile, a temporary file, a read-only file, or a memory buffer. A writable stream starts in
 * the buffer. append() moves it to a temporary file just before a write would take it past the
 * memory limit. A createFile stream writes to its target from the start and never moves. m_size is
 * the length that every read and write is checked against.
 */
#include "engine/pages/pagestream.h"

#include "base/atomicfile.h"
#include "engine/qrerror.h"

#include <QDir>

namespace cm {

TQRPageStream::TQRPageStream(qint64 memoryLimit)
    : m_memoryLimit(memoryLimit), m_memory(std::make_unique<QBuffer>())
{
    m_memory->open(QIODevice::ReadWrite);
}

TQRPageStream::~TQRPageStream() = default;   // QTemporaryFile removes its file

std::unique_ptr<TQRPageStream> TQRPageStream::openFile(const QString& fileName)
{
    // This constructor leaves m_memory empty, so device() falls through to the opened file.
    std::unique_ptr<TQRPageStream> stream(new TQRPageStream(ReadOnlyFile{}));
    stream->m_file = std::make_unique<QFile>(fileName);
    if (!stream->m_file->open(QIODevice::ReadOnly))
        throw EQRError(QStringLiteral("Cannot open report file \"%1\": %2")
                           .arg(fileName, stream->m_file->errorString()));
    stream->m_size = stream->m_file->size();
    return stream;
}

std::unique_ptr<TQRPageStream> TQRPageStream::createFile(const QString& fileName)
{
    std::unique_ptr<TQRPageStream> stream(new TQRPageStream(SavedFile{}));
    stream->m_save = std::make_unique<AtomicFile>(fileName);
    if (!stream->m_save->open())
        throw EQRError(stream->m_save->errorString());
    return stream;
}

void TQRPageStream::commit()
{
    if (!m_save)
        throw EQRError(QStringLiteral("Cannot write \"%1\": not a file").arg(fileName()));
    if (!m_save->commit())
        throw EQRError(m_save->errorString());
}

QString TQRPageStream::fileName() const
{
    if (m_save)
        return m_save->fileName();
    if (m_temp)
        return m_temp->fileName();
    if (m_file)
        return m_file->fileName();
    return {};
}

QIODevice& TQRPageStream::device()
{
    if (m_save)
        return m_save->device();
    if (m_temp)
        return *m_temp;
    if (m_file)
        return *m_file;
    return *m_memory;
}

void TQRPageStream::spill()
{
    auto temp = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("QRPXXXXXX")));
    if (!temp->open())
        throw EQRError(QStringLiteral("Cannot create a temporary page file: %1").arg(temp->errorString()));
    // The bytes held so far are copied before the switch. If the copy fails, the exception leaves
    // the buffer in use. After the copy the file position equals m_size, so the next append needs
    // no seek.
    const QByteArray& held = m_memory->buffer();
    if (temp->write(held) != held.size())
        throw EQRError(QStringLiteral("Cannot write the temporary page file: %1").arg(temp->errorString()));
    m_temp = std::move(temp);
    m_memory.reset();
}

void TQRPageStream::writeAt(qint64 pos, QByteArrayView bytes)
{
    QIODevice& dev = device();
    // Seeking flushes the file's buffer: appends, which are most writes, do
    // not seek, so that pages reach the file in large writes.
    if ((dev.pos() != pos && !dev.seek(pos)) || dev.write(bytes.data(), bytes.size()) != bytes.size()) {
        if (m_save)
            throw EQRError(QStringLiteral("Cannot write \"%1\": %2").arg(m_save->fileName(), dev.errorString()));
        throw EQRError(QStringLiteral("Cannot write the page stream: %1").arg(dev.errorString()));
    }
}

void TQRPageStream::append(QByteArrayView bytes)
{
    if (m_readOnly)
        throw EQRError(QStringLiteral("A loaded report file cannot take new pages"));
    // With the default limit of 100000, a 99000-byte stream given 2000 more bytes spills first,
    // because 101000 exceeds the limit. Once on a file, the stream is never checked again.
    if (m_memory && m_size + bytes.size() > m_memoryLimit)
        spill();
    writeAt(m_size, bytes);
    m_size += bytes.size();
}

void TQRPageStream::overwrite(qint64 pos, QByteArrayView bytes)
{
    if (m_readOnly || pos < 0 || pos + bytes.size() > m_size)
        throw EQRError(QStringLiteral("Cannot write the page stream at %1").arg(pos));
    writeAt(pos, bytes);
}

void TQRPageStream::truncate(qint64 size)
{
    // A size at or past the current length has nothing to drop, so it is ignored.
    if (m_readOnly || size < 0 || size >= m_size)
        return;
    if (m_memory)
        m_memory->buffer().truncate(qsizetype(size));
    else if (m_save)
        static_cast<QFileDevice&>(m_save->device()).resize(size);
    else
        m_temp->resize(size);
    // The device position may now be past the end; writeAt compares it with m_size and seeks back.
    m_size = size;
}

bool TQRPageStream::read(qint64 pos, char* into, qint64 length)
{
    // The test is length > m_size - pos, not pos + length > m_size, so a huge length cannot
    // overflow the sum.
    if (pos < 0 || length < 0 || pos > m_size || length > m_size - pos)
        return false;
    QIODevice& dev = device();
    if (!dev.seek(pos))
        return false;
    qint64 done = 0;
    // A device may return fewer bytes than asked, so reading repeats; a zero or negative result
    // means the bytes are not there.
    while (done < length) {
        const qint64 got = dev.read(into + done, length - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

QByteArray TQRPageStream::read(qint64 pos, qint64 length, bool* ok)
{
    QByteArray bytes;
    // Checked before allocating: a hostile length never reaches the allocator.
    if (pos >= 0 && length >= 0 && pos <= m_size && length <= m_size - pos) {
        bytes.resize(static_cast<qsizetype>(length));
        if (read(pos, bytes.data(), length)) {
            *ok = true;
            return bytes;
        }
    }
    *ok = false;
    return {};
}

bool TQRPageStream::copyTo(QIODevice& target)
{
    constexpr qint64 Chunk = 1 << 20;
    // The buffer holds one 1 MiB chunk, less for a shorter stream, and at least one byte. A 2.5
    // MiB stream is copied as 1, 1 and 0.5 MiB; an empty stream copies nothing and returns true.
    QByteArray chunk(qsizetype(std::min(Chunk, std::max<qint64>(m_size, 1))), Qt::Uninitialized);
    for (qint64 pos = 0; pos < m_size; pos += Chunk) {
        const qint64 length = std::min(Chunk, m_size - pos);
        if (!read(pos, chunk.data(), length) || target.write(chunk.constData(), length) != length)
            return false;
    }
    return true;
}

} // namespace cm
