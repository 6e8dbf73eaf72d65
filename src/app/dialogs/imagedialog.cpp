/*
 * Edits a picture element: a file name box with a browse button, three check boxes and a live
 * preview. The constructor fills the controls from the element and re-renders the preview whenever
 * the name changes. apply reads the named file again, stores it in the element and, with autosize,
 * resizes the element to the picture's pixels. readPictureFile serves both the preview and apply:
 * it turns SVG drawings into white-backed bitmaps and reads other formats through QImageReader.
 * editImage refreshes the document and the selection after the dialog, whichever button closed it.
 */
#include "app/dialogs/imagedialog.h"

#include "designer/designercore.h"
#include "designer/designobjects.h"
#include "designer/document.h"
#include "designer/messageboxes.h"
#include "report/design.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSvgRenderer>

namespace cm {

namespace {

// Longest stored name: the box's max length uses it, and apply cuts the name to it.
constexpr int kMaxFileNameLength = 255;
// Side of the square preview label in pixels; pictures are fitted 4 pixels smaller so they stay
// inside the frame.
constexpr int kPreviewSize = 160;

// A stored name with wildcards ("*", or the "*.BMP" a new element starts
// with) names no picture yet.
bool namesNoFile(const QString& name)
{
    // A "?" counts as a wildcard too; such a name is shown as an empty box.
    return name.contains(u'*') || name.contains(u'?');
}

// JPEG and PNG files are kept as they are, so the layout grows by the file's
// size rather than by an uncompressed bitmap; other pictures are stored as
// bitmaps.
void storePicture(TQRPicture& picture, const QString& fileName, const QImage& decoded)
{
    // If the file opens and loadCompressed accepts its bytes, the file is stored as it is; for any
    // other format, or a file that can no longer be opened, the image already decoded is stored
    // instead.
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly) && picture.loadCompressed(file.readAll()))
        return;
    picture.loadFromImage(decoded);
}

} // namespace

// Returns a null image on any failure and, when error is given, fills it with a message naming the
// file; on success error is left untouched.
QImage readPictureFile(const QString& fileName, QString* error)
{
    const QFileInfo info(fileName);
    // Checked first, so a missing file or a folder gives the "does not exist" message rather than
    // a reader error.
    if (!info.isFile()) {
        if (error)
            *error = ImageDialog::tr("The picture %1 does not exist.").arg(fileName);
        return QImage();
    }
    // The suffix decides, in any letter case; for example "Logo.SVGZ" goes to the SVG renderer.
    if (info.suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0 ||
        info.suffix().compare(QLatin1String("svgz"), Qt::CaseInsensitive) == 0) {
        QSvgRenderer svg(fileName);
        QSize size = svg.defaultSize();
        // A drawing with no size, or wider or taller than 10000 pixels (for example 12000 x 800),
        // is refused before any bitmap is allocated.
        if (!svg.isValid() || size.isEmpty() || size.width() > 10000 || size.height() > 10000) {
            if (error)
                *error = ImageDialog::tr("The drawing %1 cannot be read.").arg(fileName);
            return QImage();
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);   // pictures are stored as bitmaps, without transparency
        QPainter painter(&image);
        svg.render(&painter);
        return image;
    }
    QImageReader reader(fileName);
    // Applies the orientation stored in the file, so a rotated photo is previewed and stored
    // upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull() && error)
        *error = ImageDialog::tr("The picture %1 cannot be read: %2").arg(fileName, reader.errorString());
    return image;
}

ImageDialog::ImageDialog(DesignerCore& designer, TQRDesignImage& image, QWidget* owner)
    : PropertyDialog(tr("Image"), 0, owner), designer_(designer), image_(image), file_(new QLineEdit(this)),
      browse_(new QPushButton(QStringLiteral("..."), this)), stretch_(new QCheckBox(tr("&Stretch picture"), this)),
      center_(new QCheckBox(tr("&Center picture"), this)),
      autoSize_(new QCheckBox(tr("A&utosize report element to fit picture"), this)), preview_(new QLabel(this))
{
    setObjectName(QStringLiteral("ImageEditForm"));
    file_->setObjectName(QStringLiteral("Fileedit"));
    file_->setMaxLength(kMaxFileNameLength);
    browse_->setObjectName(QStringLiteral("BrowseButton"));
    browse_->setAccessibleName(tr("Choose the picture file"));
    browse_->setToolTip(tr("Choose the picture file"));
    browse_->setAutoDefault(false);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setAccessibleName(tr("Preview"));
    preview_->setFixedSize(kPreviewSize, kPreviewSize);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::StyledPanel);
    for (QCheckBox* box : {stretch_, center_, autoSize_})
        nameControl(box, box->text());

    auto* grid = new QGridLayout;
    grid->addWidget(labelFor(file_, tr("&File:"), this), 0, 0);
    grid->addWidget(file_, 0, 1);
    grid->addWidget(browse_, 0, 2);
    grid->addWidget(stretch_, 1, 0, 1, 3);
    grid->addWidget(center_, 2, 0, 1, 3);
    grid->addWidget(autoSize_, 3, 0, 1, 3);
    grid->addWidget(preview_, 4, 0, 1, 3, Qt::AlignCenter);
    body().addLayout(grid);
    setMinimumWidth(420);

    // Browsing starts from the stored name's folder, even for a wildcard name such as "*.BMP",
    // whose path is ".".
    folder_ = QFileInfo(image.filename).path();
    file_->setText(namesNoFile(image.filename) ? QString() : image.filename);
    stretch_->setChecked(image.stretch);
    center_->setChecked(image.center);
    autoSize_->setChecked(image.autoSize);
    connect(browse_, &QPushButton::clicked, this, &ImageDialog::browse);
    // Every change to the name reads the file again for the preview, so a typed path shows its
    // picture once it names a readable file.
    connect(file_, &QLineEdit::textChanged, this, &ImageDialog::showPreview);
    showPreview();
}

void ImageDialog::browse()
{
    const QString text = file_->text().trimmed();
    // The typed name's folder is used when there is one, else the stored name's.
    const QString folder = text.isEmpty() ? folder_ : QFileInfo(text).path();
    const QString chosen = designer_.document().boxes().openFileName(
        tr("Picture"), folder,
        tr("Pictures (*.png *.jpg *.jpeg *.bmp *.svg *.PNG *.JPG *.JPEG *.BMP *.SVG);;PNG (*.png *.PNG);;"
           "JPEG (*.jpg *.jpeg *.JPG *.JPEG);;Bitmaps (*.bmp *.BMP);;SVG drawings (*.svg *.SVG);;All files (*)"));
    if (!chosen.isEmpty())
        file_->setText(QFileInfo(chosen).absoluteFilePath());
}

// The picture the box names, else the one the element holds.
void ImageDialog::showPreview()
{
    const QString name = file_->text().trimmed();
    // With an empty box the element's stored picture is shown, so an element whose name is a
    // wildcard still previews what it holds.
    QImage picture = name.isEmpty() ? image_.picture.image() : readPictureFile(name);
    if (picture.isNull()) {
        preview_->setPixmap(QPixmap());
        preview_->setText(name.isEmpty() ? tr("(no picture)") : tr("(cannot be read)"));
        return;
    }
    // boundedTo only shrinks: a 400 x 200 picture is bounded to 156 x 156 and scales to 156 x 78,
    // while a 50 x 30 picture keeps its own size.
    const QSize shown = picture.size().boundedTo(QSize(kPreviewSize - 4, kPreviewSize - 4));
    preview_->setPixmap(QPixmap::fromImage(picture.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Runs after OK and reads the file again rather than reusing the preview, so the element stores
// what the file holds at that moment.
void ImageDialog::apply()
{
    const QString name = file_->text().trimmed().left(kMaxFileNameLength);
    image_.filename = name;
    // Autosize needs a named file; with an empty name it is switched off and the element keeps its
    // size.
    image_.autoSize = !name.isEmpty() && autoSize_->isChecked();
    image_.center = center_->isChecked();
    image_.stretch = stretch_->isChecked();
    // An empty name only clears the file name; the stored picture is left as it is.
    if (!name.isEmpty()) {
        QString error;
        const QImage picture = readPictureFile(name, &error);
        // An unreadable name is not kept: the name is cleared, autosize is turned off and the
        // error is shown, while the element keeps its old picture.
        if (picture.isNull()) {
            image_.filename.clear();
            image_.autoSize = false;
            designer_.document().boxes().error(error);
        } else {
            storePicture(image_.picture, name, picture);
        }
    }
    // The element takes the picture's pixel size at its old top-left corner; for example a 300 x
    // 120 image gives a 300 x 120 pixel rectangle.
    if (image_.autoSize && !image_.picture.isEmpty()) {
        const QImage picture = image_.picture.image();
        if (!picture.isNull())
            setPixelRect(image_, QRect(image_.bounds.topLeft(), picture.size()));
    }
}

bool editImage(DesignerCore& designer, TQRDesignImage& image, QWidget* owner)
{
    ImageDialog dialog(designer, image, owner);
    const bool edited = runDialog(dialog, designer.document(), [&] { dialog.apply(); });
    // The element and its handles show what it holds now, also after Cancel.
    designer.document().refresh();
    designer.refreshSelection();
    return edited;
}

} // namespace cm
