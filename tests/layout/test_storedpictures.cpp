// Pictures inside layouts: JPEG and PNG files are kept as they are, bitmaps
// as they always were, and damaged picture data is refused clearly.
#include "layout/componentstream.h"
#include "layout/demolayouts.h"
#include "layout/runtimemessages.h"
#include "layout/workspace.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace cm;

namespace {

// Smooth colours with fine detail, as a photo has: JPEG has work to do and
// a bitmap of it is many times larger.
QImage photo(int width, int height)
{
    // Each pixel is a gradient plus grain from a 32-bit linear congruential generator; quint32
    // arithmetic wraps modulo 2^32, and the fixed seed gives the same image for the same size.
    QImage image(width, height, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise = noise * 1103515245u + 12345u;
            // Bits 16 to 20 of the state give a grain of 0 to 31. Masking each channel with 255
            // wraps any sum past 255: at x = 630 of 640, 630*255/640 = 251, and adding a grain of
            // 10 gives 261, which is stored as 5.
            const int grain = int((noise >> 16) & 31);
            line[x] = qRgb((x * 255 / width + grain) & 255, (y * 255 / height + grain) & 255, (x + y + grain) & 255);
        }
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The quality of 90 applies to JPEG. If the format cannot be written the array stays empty,
    // and the callers assert against that.
    image.save(&buffer, format, 90);
    return bytes;
}

QByteArray counted(const QByteArray& bytes)
{
    char len[4];
    // A four-byte little-endian byte count goes before the bytes, so 1000 bytes are prefixed by E8
    // 03 00 00.
    qToLittleEndian<quint32>(quint32(bytes.size()), len);
    return QByteArray(len, 4) + bytes;
}

QByteArray classed(const char* graphicClass, const QByteArray& rest)
{
    const QByteArray name(graphicClass);
    // One length byte goes before the class name, so names must be under 256 characters;
    // "TJPEGImage" is stored as 10 followed by its ten letters.
    return char(name.size()) + name + rest;
}

TQRDesignImage* addImage(Workspace& ws)
{
    auto* detail = ws.report->firstBandOfType(TQRBandType::rbDetail);
    // The image is created with the window as its owner argument, placed in the detail band and
    // named Photo, so Loaded::photo() finds it after a reload.
    auto* image = new TQRDesignImage(&ws.window);
    image->setName(QStringLiteral("Photo"));
    image->setParentControl(detail);
    return image;
}

QByteArray demoCardBytes()
{
    Workspace ws;
    buildDemoCard(ws);
    return ws.designer->writeLayout(true);
}

struct Loaded {
    Workspace ws;
    CollectingMessageSink sink;
    Loaded() { ws.designer->messageSink = &sink; }
    // Returns null when no component is named Photo or when that component is not an image.
    TQRDesignImage* photo() { return dynamic_cast<TQRDesignImage*>(ws.window.findComponent(u"Photo")); }
};

} // namespace

// A 640 x 480 photo is 900 KB as a bitmap; kept as its file the layout grows
// by about the file's size, reads back the same pixels and resaves byte for
// byte.
TEST(StoredPictures, CompressedFilesAreKeptAsTheyAre)
{
    // One 640 × 480 photo is encoded in each format, and each layout is measured against the demo
    // card without the element.
    const QImage picture = photo(640, 480);
    const struct {
        const char* format;
        const char* graphicClass;
        // JPEG is stored behind a byte count, while PNG follows its class name directly.
        bool countedForm;
    } cases[] = {{"JPEG", "TJPEGImage", true}, {"PNG", "TPngImage", false}};
    const qsizetype base = demoCardBytes().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const QByteArray file = encoded(picture, c.format);
        ASSERT_FALSE(file.isEmpty());
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(file, c.format));
        QByteArray layout;
        {
            Workspace ws;
            buildDemoCard(ws);
            ASSERT_TRUE(addImage(ws)->picture.loadCompressed(file));
            layout = ws.designer->writeLayout(true);
        }
        // The element's own properties and the picture's class and count come on top.
        EXPECT_GT(layout.size(), base + file.size());
        // Less than 1 KB of overhead shows the file is stored as is and not re-encoded as a
        // bitmap.
        EXPECT_LT(layout.size(), base + file.size() + 1024);
        if (c.countedForm) {   // the photo as JPEG: a fraction of its bitmap
            // At three bytes a pixel, 640 × 480 comes to about 900 KB, so the growth from the JPEG
            // must stay under a quarter of imageToBmp's size.
            EXPECT_LT(layout.size() - base, imageToBmp(picture).size() / 4);
        }
        // Checks the exact stored form: class name, then the count (JPEG only), then the unchanged
        // file.
        EXPECT_TRUE(layout.contains(classed(c.graphicClass, c.countedForm ? counted(file) : file)));

        Loaded l;
        ASSERT_TRUE(l.ws.designer->loadFromData(layout));
        EXPECT_TRUE(l.sink.messages.isEmpty());
        TQRDesignImage* image = l.photo();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->picture.graphicClass, QLatin1String(c.graphicClass));
        EXPECT_EQ(image->picture.data, file);
        // Both images are converted to one format, so a difference in QImage format alone cannot
        // fail the comparison.
        EXPECT_EQ(image->picture.image().convertToFormat(QImage::Format_RGB32),
                  decoded.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(l.ws.designer->writeLayout(true), layout);
    }
}

// Layouts with bitmaps (all layouts made before) keep that form on resave.
TEST(StoredPictures, BitmapsStayBitmaps)
{
    QImage picture = photo(40, 30);
    QByteArray layout;
    {
        Workspace ws;
        buildDemoCard(ws);
        ASSERT_TRUE(addImage(ws)->picture.loadFromImage(picture));
        layout = ws.designer->writeLayout(true);
    }
    const QByteArray bmp = imageToBmp(picture);
    // A bitmap keeps the TBitmap class and a byte count before its BMP bytes.
    EXPECT_TRUE(layout.contains(classed("TBitmap", counted(bmp))));
    Loaded l;
    ASSERT_TRUE(l.ws.designer->loadFromData(layout));
    EXPECT_TRUE(l.sink.messages.isEmpty());
    ASSERT_NE(l.photo(), nullptr);
    EXPECT_EQ(l.photo()->picture.kind(), TQRPicture::Kind::Bitmap);
    // One sampled pixel shows the bitmap decoded to the same colours it was saved with.
    EXPECT_EQ(l.photo()->picture.image().pixel(5, 7), picture.pixel(5, 7));
    EXPECT_EQ(l.ws.designer->writeLayout(true), layout);
}

TEST(StoredPictures, OnlyJpegAndPngFilesAreKeptCompressed)
{
    const QImage picture = photo(16, 12);
    const QByteArray jpeg = encoded(picture, "JPEG");
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"bitmap file", encoded(picture, "BMP")},
        {"empty", QByteArray()},
        {"JPEG cut short", jpeg.left(40)},
        {"PNG signature only", QByteArray("\x89PNG\r\n\x1a\n", 8)},
        {"text", QByteArray("not a picture")},
    };
    // Each attempt starts from a bitmap picture, so the check shows that a failed loadCompressed
    // leaves the picture as it was, whether the input is another format, nothing, a truncated
    // JPEG, a bare PNG signature or text.
    for (const auto& c : refused) {
        TQRPicture p;
        ASSERT_TRUE(p.loadFromImage(picture));
        EXPECT_FALSE(p.loadCompressed(c.bytes)) << c.name;
        EXPECT_EQ(p.kind(), TQRPicture::Kind::Bitmap) << c.name;   // unchanged
    }
}

// The stored "Data" forms as they are read, and written back.
TEST(StoredPictures, StoredFormsAreReadDefensively)
{
    const QImage picture = photo(16, 12);
    const QByteArray bmp = imageToBmp(picture);
    const QByteArray jpeg = encoded(picture, "JPEG");
    const QByteArray png = encoded(picture, "PNG");
    // Kept under TIcon as opaque bytes and never decoded, so image() stays null.
    const QByteArray icon("\0\0\1\0\1\0", 6);
    const struct {
        const char* name;
        QByteArray stored;
        bool accepted;
        TQRPicture::Kind kind;
        QByteArray data;      // what the picture holds
        bool resavedAsRead;   // streamData() gives the stored bytes back
        bool decodes;
    } cases[] = {
        {"bitmap", classed("TBitmap", counted(bmp)), true, TQRPicture::Kind::Bitmap, bmp, true, true},
        {"JPEG", classed("TJPEGImage", counted(jpeg)), true, TQRPicture::Kind::Jpeg, jpeg, true, true},
        {"PNG", classed("TPngImage", png), true, TQRPicture::Kind::Png, png, true, true},
        {"PNG, older class name", classed("TPNGObject", png), true, TQRPicture::Kind::Png, png, true, true},
        {"PNG with a byte count", classed("TPngImage", counted(png)), true, TQRPicture::Kind::Png, png, false, true},
        {"icon, kept unread", classed("TIcon", icon), true, TQRPicture::Kind::Other, icon, true, false},
        {"JPEG count past the end", classed("TJPEGImage", counted(jpeg).chopped(1)), false, {}, {}, false, false},
        {"JPEG without a count", classed("TJPEGImage", QByteArray("\xff\xd8", 2)), false, {}, {}, false, false},
        {"bitmap count past the end", classed("TBitmap", counted(bmp).chopped(1)), false, {}, {}, false, false},
        {"class name past the end", QByteArray("\x0aTJPEG", 6), false, {}, {}, false, false},
        {"nothing", QByteArray(), false, {}, {}, false, false},
        {"JPEG that does not decode", classed("TJPEGImage", counted("garbage")), true, TQRPicture::Kind::Jpeg,
         "garbage", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TQRPicture p;
        // setStreamData's result must match accepted, and a refused form must leave the picture
        // empty rather than half set.
        ASSERT_EQ(p.setStreamData(c.stored), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(p.isEmpty());
            continue;
        }
        EXPECT_EQ(p.kind(), c.kind);
        EXPECT_EQ(p.data, c.data);
        // For PNG with a byte count, streamData() writes the PNG without the count, so data
        // matches while the resaved bytes differ from those read.
        EXPECT_EQ(p.streamData() == c.stored, c.resavedAsRead);
        // A JPEG that does not decode is still accepted and its bytes kept; only image() is null.
        EXPECT_EQ(p.image().isNull(), !c.decodes);
        if (c.decodes) {
            EXPECT_EQ(p.image().size(), picture.size());
        }
    }
}

// Picture data whose byte count runs past its end is an error of that
// property, named as such; a layout with it still opens, the picture empty.
TEST(StoredPictures, DamagedPictureDataIsNamedAndSkipped)
{
    const QByteArray jpeg = encoded(photo(64, 48), "JPEG");
    const QByteArray stored = classed("TJPEGImage", counted(jpeg));
    // The count sits after the one length byte and the ten letters of TJPEGImage, hence at + 11;
    // it is set one past the JPEG's real size.
    auto damage = [&](QByteArray& bytes) {
        const qsizetype at = bytes.indexOf(stored);
        ASSERT_GE(at, 0);
        qToLittleEndian<quint32>(quint32(jpeg.size() + 1), bytes.data() + at + 11);   // one byte more than there is
    };

    QByteArray list;
    {
        Workspace ws;
        auto* image = new TQRDesignImage(&ws.window);
        image->setName(QStringLiteral("Photo"));
        ASSERT_TRUE(image->picture.loadCompressed(jpeg));
        ByteWriter out(list);
        // A bare component list with no report around it, so readComponentList's error path is
        // exercised on its own.
        writeComponentList(out, {image}, &ws.window);
    }
    damage(list);
    Workspace ws;
    QStringList messages;
    ComponentReadOptions options;
    options.owner = &ws.window;
    // The hook collects each message and returns true; reading then goes on, as the single
    // component returned shows.
    options.errorHook = [&](const QString& message) {
        messages << message;
        return true;
    };
    ByteReader in(list);
    const std::vector<Component*> read = readComponentList(in, options);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_NE(dynamic_cast<TQRDesignImage*>(read.front()), nullptr);
    // The damaged property leaves the picture empty, while the image component itself is still
    // created.
    EXPECT_TRUE(dynamic_cast<TQRDesignImage*>(read.front())->picture.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    // The message names both the property and the component.
    EXPECT_TRUE(messages.front().contains(QLatin1String("Picture.Data"))) << messages.front().toStdString();
    EXPECT_TRUE(messages.front().contains(QLatin1String("Photo"))) << messages.front().toStdString();

    QByteArray layout;
    qsizetype labels = 0;
    {
        Workspace card;
        buildDemoCard(card);
        ASSERT_TRUE(addImage(card)->picture.loadCompressed(jpeg));
        // The labels are counted before saving, so the reload can show that none after the damaged
        // picture were lost.
        labels = qsizetype(card.window.componentsOf<TQRDesignLabel>().size());
        layout = card.designer->writeLayout(true);
    }
    damage(layout);
    Loaded l;
    // The whole layout still loads: the damage costs the picture, not the file.
    ASSERT_TRUE(l.ws.designer->loadFromData(layout));
    ASSERT_NE(l.photo(), nullptr);
    EXPECT_TRUE(l.photo()->picture.isEmpty());
    EXPECT_EQ(qsizetype(l.ws.window.componentsOf<TQRDesignLabel>().size()), labels);
}
