/*
 * Builds the property tables of the font, frame, pen, brush, string list and picture sub-objects,
 * and converts pictures between images, their stored bytes and the "Data" form. Each
 * staticClassInfo builds its table once on first call. A table binds properties either through
 * getter and setter pairs or through member pointers; "Strings" and "Data" have a reader that
 * gives nothing for an empty object and a writer that refuses the wrong value kind. A picture
 * keeps its class name, its file bytes and a decoded image: loading fills all three, image()
 * decodes lazily into the cache, and setStreamData replaces the class and bytes and clears the
 * cache.
 */
#include "report/graphics.h"

#include "report/propbuilder.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <optional>

namespace cm {

using namespace props;

namespace {
// Rounds a*b/c to the nearest integer, halves away from zero, like the
// platform's multiply-divide that fonts use to turn points into pixels.
int mulDiv(int a, int b, int c)
{
    // The product is formed in 64 bits so a*b cannot overflow int before the division. Example:
    // mulDiv(-11, 72, 96) gives p = -792 and half = 48, then -((792 + 48) / 96) = -8.
    const long long p = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(p >= 0 ? (p + half) / c : -((-p + half) / c));
}
constexpr int kPixelsPerInch = 96;
} // namespace

// Height is negative, so size negates the result: the default -11 gives 8 points, and setSize(8)
// gives (768 + 36) / 72 = 11, so height -11 again.
int TQRFont::size() const { return -mulDiv(height_, 72, kPixelsPerInch); }
void TQRFont::setSize(int points) { setHeight(-mulDiv(points, kPixelsPerInch, 72)); }

// Writes the six stored members directly instead of through the setters, so onChange is not
// called.
void TQRFont::assignQuietly(const TQRFont& o)
{
    charset_ = o.charset_;
    color_ = o.color_;
    height_ = o.height_;
    name_ = o.name_;
    pitch_ = o.pitch_;
    style_ = o.style_;
}

// Size is derived from height, so these six members decide equality.
bool TQRFont::sameAs(const TQRFont& o) const
{
    return charset_ == o.charset_ && color_ == o.color_ && height_ == o.height_ &&
           name_ == o.name_ && pitch_ == o.pitch_ && style_ == o.style_;
}

const ClassInfo& TQRFont::classInfo() const { return staticClassInfo(); }
const ClassInfo& TQRFont::staticClassInfo()
{
    // Size reads and writes the same height member through size and setSize, so Height and Size
    // are two names for one value.
    static const ClassInfo info{
        "TFont",
        {
            prop<TQRFont>("Charset", PropKind::Charset, &TQRFont::charset, &TQRFont::setCharset),
            prop<TQRFont>("Color", PropKind::Color, &TQRFont::color, &TQRFont::setColor),
            prop<TQRFont>("Height", PropKind::Integer, &TQRFont::height, &TQRFont::setHeight),
            prop<TQRFont>("Name", PropKind::String, &TQRFont::name, &TQRFont::setName),
            prop<TQRFont>("Pitch", PropKind::Enum, &TQRFont::pitch, &TQRFont::setPitch)
                .type(&enums::fontPitch).def(0),
            prop<TQRFont>("Style", PropKind::Set, &TQRFont::style, &TQRFont::setStyle)
                .type(&enums::fontStyle),
            prop<TQRFont>("Size", PropKind::Integer, &TQRFont::size, &TQRFont::setSize).never(),
        },
        {},
        {},
    };
    return info;
}

const ClassInfo& TQRFrame::classInfo() const { return staticClassInfo(); }
const ClassInfo& TQRFrame::staticClassInfo()
{
    // These entries bind public members by pointer; the def(1) of Width matches the member's own
    // initial width.
    static const ClassInfo info{
        "TQRFrame",
        {
            field("Color", PropKind::Color, &TQRFrame::color),
            field("DrawTop", PropKind::Boolean, &TQRFrame::drawTop),
            field("DrawBottom", PropKind::Boolean, &TQRFrame::drawBottom),
            field("DrawLeft", PropKind::Boolean, &TQRFrame::drawLeft),
            field("DrawRight", PropKind::Boolean, &TQRFrame::drawRight),
            field("Style", PropKind::Enum, &TQRFrame::style).type(&enums::penStyle).def(0),
            field("Width", PropKind::Integer, &TQRFrame::width).def(1),
        },
        {},
        {},
    };
    return info;
}

const ClassInfo& TQRPen::classInfo() const { return staticClassInfo(); }
const ClassInfo& TQRPen::staticClassInfo()
{
    // Color's def(0) equals clBlack and Mode's default is pmCopy, the same as the members' initial
    // values.
    static const ClassInfo info{
        "TPen",
        {
            field("Color", PropKind::Color, &TQRPen::color).def(0),
            field("Mode", PropKind::Enum, &TQRPen::mode).type(&enums::penMode)
                .def(static_cast<int>(TPenMode::pmCopy)),
            field("Style", PropKind::Enum, &TQRPen::style).type(&enums::penStyle).def(0),
            field("Width", PropKind::Integer, &TQRPen::width).def(1),
        },
        {},
        {},
    };
    return info;
}

const ClassInfo& TQRBrush::classInfo() const { return staticClassInfo(); }
const ClassInfo& TQRBrush::staticClassInfo()
{
    // The def(clWhite) of Color matches the member's initial colour.
    static const ClassInfo info{
        "TBrush",
        {
            field("Color", PropKind::Color, &TQRBrush::color).def(clWhite),
            field("Style", PropKind::Enum, &TQRBrush::style).type(&enums::brushStyle).def(0),
        },
        {},
        {},
    };
    return info;
}

QString TQRStrings::text() const
{
    // Every line, the last one too, is followed by CR LF: lines "a" and "b" give "a\r\nb\r\n", and
    // an empty list gives an empty string.
    QString s;
    for (const QString& l : lines) {
        s += l;
        s += QStringLiteral("\r\n");
    }
    return s;
}

const ClassInfo& TQRStrings::classInfo() const { return staticClassInfo(); }
const ClassInfo& TQRStrings::staticClassInfo()
{
    static const ClassInfo info{
        "TStrings",
        {},
        {
            DefinedProp{
                "Strings",
                [](const Persistent& o) -> std::optional<DefinedValue> {
                    // An empty list gives no value, so nothing is stored for it.
                    const auto& s = static_cast<const TQRStrings&>(o);
                    if (s.lines.isEmpty())
                        return std::nullopt;
                    DefinedValue v;
                    v.kind = DefinedValue::Kind::Lines;
                    v.lines = s.lines;
                    return v;
                },
                [](Persistent& o, const DefinedValue& v) {
                    // Only a value of the Lines kind is accepted; setLines then raises onChange.
                    if (v.kind != DefinedValue::Kind::Lines)
                        return false;
                    static_cast<TQRStrings&>(o).setLines(v.lines);
                    return true;
                },
            },
        },
        {},
    };
    return info;
}

QByteArray imageToBmp(const QImage& image)
{
    QByteArray bytes;
    // The BMP file, headers included, is written into bytes through the in-memory buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

namespace {

// The stored class names of the graphic kinds this program decodes.
const QLatin1String kBitmapClass("TBitmap");
const QLatin1String kJpegClass("TJPEGImage");
const QLatin1String kPngClass("TPngImage");
// setStreamData keeps a class name as read, so a picture read under this name is written back
// under it; loadCompressed gives new PNG pictures the kPngClass name.
const QLatin1String kOlderPngClass("TPNGObject");   // read only; kept as read

const QByteArrayView kPngSignature("\x89PNG\r\n\x1a\n", 8);

bool looksLikePng(QByteArrayView bytes) { return bytes.startsWith(kPngSignature); }

bool looksLikeJpeg(QByteArrayView bytes)
{
    // A JPEG file starts with the FF D8 start marker, followed by the FF of the next marker.
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

TQRPicture::Kind kindOfClass(QStringView cls)
{
    // An empty class name means no picture, as isEmpty checks; any unknown name is Other, whose
    // bytes are kept but never decoded.
    if (cls.isEmpty())
        return TQRPicture::Kind::None;
    if (cls == kBitmapClass)
        return TQRPicture::Kind::Bitmap;
    if (cls == kJpegClass)
        return TQRPicture::Kind::Jpeg;
    if (cls == kPngClass || cls == kOlderPngClass)
        return TQRPicture::Kind::Png;
    return TQRPicture::Kind::Other;
}

// A u32 byte count and that many bytes after it; nothing when the count
// runs past the end.
std::optional<QByteArray> countedBytes(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    // The count is little-endian. Example: with 10 bytes and a count of 6, the 6 bytes after the
    // count are returned; with a count of 7 the result is nothing. Bytes past the counted ones are
    // dropped.
    const quint32 len = qFromLittleEndian<quint32>(bytes.constData());
    if (len > static_cast<quint32>(bytes.size() - 4))
        return std::nullopt;
    return bytes.mid(4, len);
}

// Photos turned upright as their camera noted, as the image dialog shows them.
QImage decodeCompressed(const QByteArray& bytes, const char* format)
{
    // The format is named, so the reader does not guess it from the content; setAutoTransform
    // applies the orientation stored in the file.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace

TQRPicture::Kind TQRPicture::kind() const { return kindOfClass(graphicClass); }

bool TQRPicture::loadFromImage(const QImage& image)
{
    // A null image is refused and the picture stays as it was; the cache is set together with the
    // bytes, so image() needs no BMP decode.
    if (image.isNull())
        return false;
    graphicClass = kBitmapClass;
    data = imageToBmp(image);
    cache_ = image;
    return true;
}

bool TQRPicture::loadCompressed(const QByteArray& fileBytes)
{
    // The kind is chosen from the file's first bytes. The file is decoded before any member
    // changes, so a file that fails leaves the picture untouched.
    const bool jpeg = looksLikeJpeg(fileBytes);
    if (!jpeg && !looksLikePng(fileBytes))
        return false;
    QImage decoded = decodeCompressed(fileBytes, jpeg ? "JPEG" : "PNG");
    if (decoded.isNull())
        return false;
    graphicClass = jpeg ? kJpegClass : kPngClass;
    data = fileBytes;
    cache_ = std::move(decoded);
    return true;
}

QImage TQRPicture::image() const
{
    // A cached image is returned as is, and empty data gives the null cache. When decoding fails
    // the cache stays null, so the next call decodes again.
    if (!cache_.isNull() || data.isEmpty())
        return cache_;
    switch (kind()) {
    case Kind::Bitmap: cache_ = QImage::fromData(data, "BMP"); break;
    case Kind::Jpeg: cache_ = decodeCompressed(data, "JPEG"); break;
    case Kind::Png: cache_ = decodeCompressed(data, "PNG"); break;
    case Kind::None:
    case Kind::Other: break;
    }
    return cache_;
}

QByteArray TQRPicture::streamData() const
{
    QByteArray out;
    // The class name is one length byte followed by Latin-1 characters, cut to 255 so the length
    // fits the byte: "TBitmap" is 0x07 and then seven bytes.
    const QByteArray cls = graphicClass.toLatin1().left(255);
    out.append(static_cast<char>(cls.size()));
    out.append(cls);
    const Kind k = kind();
    // Only bitmaps and JPEGs get the 4-byte count; PNG, Other and None data follow the name bare.
    if (k == Kind::Bitmap || k == Kind::Jpeg) {
        char len[4];
        qToLittleEndian<quint32>(static_cast<quint32>(data.size()), len);
        out.append(len, 4);
    }
    out.append(data);
    return out;
}

bool TQRPicture::setStreamData(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return false;
    // The first byte gives the name's length; fewer bytes than that after it make the whole value
    // invalid.
    const int n = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() < 1 + n)
        return false;
    const QString cls = QString::fromLatin1(bytes.mid(1, n));
    QByteArray rest = bytes.mid(1 + n);
    switch (kindOfClass(cls)) {
    case Kind::Bitmap:
    case Kind::Jpeg: {
        // Bitmap and JPEG data must carry a valid count, or the value is refused.
        std::optional<QByteArray> counted = countedBytes(rest);
        if (!counted)
            return false;
        rest = std::move(*counted);
        break;
    }
    case Kind::Png:
        // A PNG file ends itself; a writer that put a byte count in front
        // is read too.
        if (!looksLikePng(rest)) {
            std::optional<QByteArray> counted = countedBytes(rest);
            if (counted && looksLikePng(*counted))
                rest = std::move(*counted);
        }
        break;
    case Kind::None:
    // Bytes of unknown kinds are stored untouched, and streamData writes them back without a
    // count.
    case Kind::Other: break;
    }
    // The members are replaced only after parsing succeeded; clearing the cache makes image()
    // decode the new bytes.
    graphicClass = cls;
    data = rest;
    cache_ = QImage();
    return true;
}

const ClassInfo& TQRPicture::classInfo() const { return staticClassInfo(); }
const ClassInfo& TQRPicture::staticClassInfo()
{
    static const ClassInfo info{
        "TPicture",
        {},
        {
            DefinedProp{
                "Data",
                [](const Persistent& o) -> std::optional<DefinedValue> {
                    const auto& p = static_cast<const TQRPicture&>(o);
                    // A picture with no class writes no Data at all.
                    if (p.isEmpty())
                        return std::nullopt;
                    DefinedValue v;
                    v.kind = DefinedValue::Kind::Binary;
                    v.binary = p.streamData();
                    return v;
                },
                [](Persistent& o, const DefinedValue& v) {
                    // The writer takes only binary values and leaves the parsing to setStreamData,
                    // whose result it returns.
                    return v.kind == DefinedValue::Kind::Binary &&
                           static_cast<TQRPicture&>(o).setStreamData(v.binary);
                },
            },
        },
        {},
    };
    return info;
}

// A bitmap has no cache, so each call decodes the BMP again.
QImage TQRBitmap::image() const { return bmp.isEmpty() ? QImage() : QImage::fromData(bmp, "BMP"); }

const ClassInfo& TQRBitmap::classInfo() const { return staticClassInfo(); }
const ClassInfo& TQRBitmap::staticClassInfo()
{
    static const ClassInfo info{
        "TBitmap",
        {},
        {
            DefinedProp{
                "Data",
                [](const Persistent& o) -> std::optional<DefinedValue> {
                    const auto& b = static_cast<const TQRBitmap&>(o);
                    if (b.isEmpty())
                        return std::nullopt;
                    DefinedValue v;
                    v.kind = DefinedValue::Kind::Binary;
                    char len[4];
                    qToLittleEndian<quint32>(static_cast<quint32>(b.bmp.size()), len);
                    // Unlike a picture, a bitmap's Data has no class name: just the little-endian
                    // count and the BMP bytes.
                    v.binary = QByteArray(len, 4) + b.bmp;
                    return v;
                },
                [](Persistent& o, const DefinedValue& v) {
                    if (v.kind != DefinedValue::Kind::Binary || v.binary.size() < 4)
                        return false;
                    // The same count check as countedBytes: the count must fit in the bytes after
                    // it, and anything past it is dropped.
                    const quint32 len = qFromLittleEndian<quint32>(v.binary.constData());
                    if (len > static_cast<quint32>(v.binary.size() - 4))
                        return false;
                    static_cast<TQRBitmap&>(o).bmp = v.binary.mid(4, len);
                    return true;
                },
            },
        },
        {},
    };
    return info;
}

} // namespace cm
