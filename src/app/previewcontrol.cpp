/*
 * Shows one page of an attached TQRPrinter inside a scroll area at a zoom percentage. While
 * attached, the control is the printer's client: progressChanged and pagesAvailable arrive as
 * pages are stored and are passed on as signals. loadPage copies the current page's stored bytes
 * into pageBytes_. The inner PreviewPageImage widget hands each paint event back to paintPage,
 * which either draws a cached image of the page or renders only the exposed part. Every zoom
 * change goes through setZoomValue, which clamps the value, resizes the image widget through
 * applySize (dropping the cache when the size changes) and emits zoomChanged.
 */
#include "app/previewcontrol.h"

#include "engine/qrerror.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace cm {

namespace {
// Pages up to this many device pixels are kept rendered, so that scrolling
// and repainting only copy; larger zooms draw the exposed part each time.
constexpr qint64 KeptPixels = 16 * 1024 * 1024;
// Four pixels: one at the left and top, then the outline and a 2-pixel shadow at the right and
// bottom.
constexpr int FrameExtra = 4;   // outline and shadow around the page
} // namespace

// Child widget that the scroll area scrolls. applySize sets its size, and it is a friend of the
// control so that it can reach the private paintPage.
class PreviewPageImage : public QWidget {
public:
    explicit PreviewPageImage(PreviewControl& control) : QWidget(&control), control_(control)
    {
        // The widget does not promise to cover its whole area, because paintPage draws nothing
        // while no page is loaded.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        setAccessibleName(tr("Page"));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        control_.paintPage(painter, event->rect());
    }

private:
    PreviewControl& control_;
};

PreviewControl::PreviewControl(QWidget* parent) : QScrollArea(parent), image_(new PreviewPageImage(*this))
{
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    // The scroll area must not stretch the image: applySize alone sets its size, and scroll bars
    // appear when the zoomed page is larger than the viewport.
    setWidgetResizable(false);
    setWidget(image_);
    setFocusPolicy(Qt::StrongFocus);
    applySize();
}

PreviewControl::~PreviewControl()
{
    // Detaching here keeps the printer from calling back into a destroyed client.
    if (pages_) {
        pages_->setClient(nullptr);
        pages_->setShowingPreview(false);
    }
}

void PreviewControl::attach(TQRPrinter* pages)
{
    // Attaching the same object again keeps the page and the zoom as they are.
    if (pages_ == pages)
        return;
    if (pages_) {
        pages_->setClient(nullptr);
        pages_->setShowingPreview(false);
    }
    pages_ = pages;
    pageBytes_.clear();
    rendered_ = QImage();
    pageNumber_ = 0;
    if (pages_) {
        pages_->setClient(this);
        pages_->setShowingPreview(true);
        // If pages are already counted, page 1 loads now. Otherwise the number is set to 1, and
        // pagesAvailable loads that page when it arrives.
        if (pages_->pageCount() >= 1)
            setPageNumber(1);
        else
            pageNumber_ = 1;
    }
    applySize();
}

void PreviewControl::setPageNumber(int n)
{
    // For example, with 5 pages, n = 6 is ignored. Asking again for the page already shown does
    // nothing once its bytes are loaded.
    if (!pages_ || n < 1 || n > pages_->pageCount() || (n == pageNumber_ && pageLoaded()))
        return;
    pageNumber_ = n;
    loadPage();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void PreviewControl::loadPage()
{
    pageBytes_.clear();
    rendered_ = QImage();
    // Bytes are read only after the printer has left the Ready state, and only for pages already
    // stored; a page that is counted but not yet stored stays empty.
    if (pages_ && pages_->state() != TQRPrinterState::Ready && pageNumber_ >= 1 &&
        pageNumber_ <= pages_->storedPages()) {
        try {
            pageBytes_ = pages_->pageList().pageData(pageNumber_);
        } catch (const EQRError&) {
            pageBytes_.clear();   // a damaged page shows as an empty page area
        }
    }
    // Repaints even when nothing was read, so the previous page disappears.
    image_->update();
}

QSizeF PreviewControl::pagePixels() const
{
    if (!pages_)
        return {};
    return QSizeF(double(pages_->deviceWidth(pages_->sheetWidth())), double(pages_->deviceHeight(pages_->sheetLength())));
}

QSize PreviewControl::imageSize() const
{
    if (!pages_)
        return {0, 0};
    // The sheet size is scaled by zoom percent before conversion to device pixels, and the frame
    // margin is added afterwards.
    return QSize(int(pages_->deviceWidth(pages_->sheetWidth() / 100 * zoom_)) + FrameExtra,
                 int(pages_->deviceHeight(pages_->sheetLength() / 100 * zoom_)) + FrameExtra);
}

void PreviewControl::applySize()
{
    const QSize size = imageSize();
    // The cached image is only valid at one size, so it is dropped whenever the widget size
    // changes.
    if (image_->size() != size) {
        rendered_ = QImage();
        image_->resize(size);
    }
    image_->update();
}

void PreviewControl::setZoomValue(int zoom, PreviewZoomState state)
{
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    // Computed before the fields are overwritten, so zoomChanged fires only on a real change.
    // applySize runs anyway, because the page size may have changed.
    const bool changed = zoom != zoom_ || state != state_;
    zoom_ = zoom;
    state_ = state;
    applySize();
    if (changed)
        emit zoomChanged();
}

void PreviewControl::setZoom(int zoom)
{
    // Out-of-range values are ignored here, whereas setZoomValue clamps them (3000 becomes 2000).
    if (zoom < MinZoom || zoom > MaxZoom)
        return;
    setZoomValue(zoom, PreviewZoomState::Other);
}

void PreviewControl::zoomToFit()
{
    const QSizeF page = pagePixels();
    if (page.width() <= 0 || page.height() <= 0) {
        // With no page size yet, only the state is recorded; reapplyZoom computes the real value
        // later.
        setZoomValue(zoom_, PreviewZoomState::ToFit);   // applied when a page is there
        return;
    }
    // 95% of the smaller ratio. With a 950×600 area and a 1000×800 page: the width gives 90, the
    // height gives 71, so the zoom is 71.
    setZoomValue(std::min(int(std::lround(width() / page.width() * 95)), int(std::lround(height() / page.height() * 95))),
                 PreviewZoomState::ToFit);
}

void PreviewControl::zoomToWidth()
{
    const QSizeF page = pagePixels();
    if (page.width() <= 0) {
        setZoomValue(zoom_, PreviewZoomState::ToWidth);   // applied when a page is there
        return;
    }
    // 90% of the width ratio: a 900-wide area and a 1000-wide page give 81.
    setZoomValue(int(std::lround(width() / page.width() * 90)), PreviewZoomState::ToWidth);
}

void PreviewControl::reapplyZoom()
{
    if (state_ == PreviewZoomState::ToFit)
        zoomToFit();
    else if (state_ == PreviewZoomState::ToWidth)
        zoomToWidth();
    // Also runs for the Other state, so a kept zoom still picks up a new page size.
    applySize();
}

void PreviewControl::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    reapplyZoom();
}

void PreviewControl::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // One standard wheel notch is 120. Finer deltas below one notch give 0 steps and are ignored.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    const double factor = std::pow(1.1, steps);
    const int next = int(std::lround(zoom_ * factor));
    // Each notch scales the zoom by 1.1. At small zooms rounding can return the same value (2 ×
    // 1.1 rounds to 2), so the zoom moves by 1 instead.
    setZoomValue(next == zoom_ ? zoom_ + (steps > 0 ? 1 : -1) : next, PreviewZoomState::Other);
    event->accept();
}

void PreviewControl::progressChanged(int percent) { emit progressUpdate(percent); }

void PreviewControl::pagesAvailable(int count)
{
    // Pages are counted as they are stored, which may be a few at a time.
    // The zoom the user chose (to width unless another was kept) is applied
    // to the first page that arrives.
    if (count >= pageNumber_ && !pageLoaded() && pages_ && pages_->availablePages() >= pageNumber_) {
        reapplyZoom();
        loadPage();
    }
    emit pageAvailable(count);
}

void PreviewControl::paintPage(QPainter& painter, const QRect& exposed)
{
    if (pageBytes_.isEmpty())
        return;
    const int w = image_->width();
    const int h = image_->height();
    const QRectF pageRect(1, 1, w - FrameExtra, h - FrameExtra);
    const qreal ratio = image_->devicePixelRatioF();
    // The whole widget at the screen's pixel ratio is compared with KeptPixels. For example,
    // 4096×4096 at ratio 1 is still cached.
    const qint64 pixels = qint64(std::ceil(w * ratio)) * qint64(std::ceil(h * ratio));
    if (pixels <= KeptPixels) {
        if (rendered_.isNull()) {
            // The cache is sized in device pixels so that it is as sharp as the screen. The pixel
            // ratio is set only after drawing, so the player draws in device coordinates and
            // drawImage then maps the image back to pageRect's logical size.
            rendered_ = QImage(QSize(int(std::ceil(pageRect.width() * ratio)), int(std::ceil(pageRect.height() * ratio))),
                               QImage::Format_RGB32);
            rendered_.fill(Qt::white);
            QPainter page(&rendered_);
            page.setRenderHint(QPainter::Antialiasing);
            page.setRenderHint(QPainter::SmoothPixmapTransform);
            player_.drawPage(page, pageBytes_, QRectF(QPointF(0, 0), QSizeF(rendered_.size())));
            rendered_.setDevicePixelRatio(ratio);
        }
        painter.drawImage(pageRect.topLeft(), rendered_);
    } else {
        painter.fillRect(pageRect, Qt::white);
        // Only the exposed part of the page is rendered; without the clip, every scroll step would
        // redraw the whole large page.
        painter.setClipRect(exposed.intersected(pageRect.toAlignedRect()));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        player_.drawPage(painter, pageBytes_, pageRect);
        // Clipping is turned off so that the frame is always drawn in full.
        painter.setClipping(false);
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, w - 3, h - 3));
    // Two-pixel shadow along the right edge; the next line draws the bottom one.
    painter.fillRect(QRect(w - 2, 2, 2, h - 2), Qt::black);
    painter.fillRect(QRect(2, h - 2, w - 2, 2), Qt::black);
}

} // namespace cm
