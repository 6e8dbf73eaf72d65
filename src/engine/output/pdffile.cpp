/*
 * Writes a PDF through an AtomicFile. The constructor checks the sheet size, opens the file, puts
 * a PDF writer on its device with a zero-margin page of the sheet's size, and starts the painter.
 * nextPage hands out that same painter for each page. commit finishes the PDF before the file is
 * committed, and every failure throws EQRError.
 */
#include "engine/output/pdffile.h"

#include "engine/qrerror.h"

#include <QPageLayout>
#include <QPageSize>

#include <algorithm>

namespace cm {

namespace {

// Sizes are in tenths of a millimetre, 254 to the inch, so the limit is 50800, which is 5080 mm.
constexpr double NativePerInch = 254.0;
// PDF viewers refuse pages above 200 inches.
constexpr double MaxSheetNative = 200 * NativePerInch;

QPageLayout pdfLayout(Extended width, Extended length)
{
    const bool landscape = double(width) > double(length);
    const double shortSide = double(std::min(width, length)) / 10;
    const double longSide = double(std::max(width, length)) / 10;
    // QPageSize gets the portrait size, short side first, in millimetres: a sheet 2970 by 2100
    // becomes 210 x 297 mm turned landscape.
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

} // namespace

void requireExportableSheet(Extended width, Extended length)
{
    const double w = double(width);
    const double h = double(length);
    // The test is negated as a whole so that a NaN size is refused too.
    if (!(w > 0 && h > 0 && w <= MaxSheetNative && h <= MaxSheetNative))
        throw EQRError(QStringLiteral("The page size %1 x %2 mm cannot be exported").arg(w / 10).arg(h / 10));
}

void commitFile(AtomicFile& file)
{
    if (!file.commit())
        throw EQRError(file.errorString());
}

PdfFile::PdfFile(const QString& fileName, const QString& title, Extended sheetWidth, Extended sheetLength,
                 const PageCalibration& calibration)
    : file_(fileName)
{
    requireExportableSheet(sheetWidth, sheetLength);
    if (!file_.open())
        throw EQRError(file_.errorString());
    writer_.emplace(&file_.device());
    writer_->setTitle(title);
    writer_->setCreator(QStringLiteral("Cardmint"));
    writer_->setPageLayout(pdfLayout(sheetWidth, sheetLength));
    if (!painter_.begin(&*writer_))
        throw EQRError(QStringLiteral("Cannot start the PDF \"%1\"").arg(fileName));
    target_ = calibratedTarget(writer_->pageLayout().fullRectPixels(writer_->resolution()), calibration,
                               writer_->resolution() / 25.4);
}

QPainter& PdfFile::nextPage()
{
    // The writer opens with a page already, so only later pages call newPage.
    if (started_)
        writer_->newPage();
    started_ = true;
    return painter_;
}

void PdfFile::commit()
{
    // The painter ends and the writer goes before the commit, so the committed file holds the
    // finished PDF.
    painter_.end();
    writer_.reset();
    commitFile(file_);
}

} // namespace cm
