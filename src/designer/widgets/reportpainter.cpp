/*
 * Paints the report as it appears in the designer by running the same element printers used for
 * printing against a surface print device. The device hands each printer the QPainter that paint
 * opens on the widget, and a QTransform scales the printers' model-pixel output to the zoom.
 * Printers and band background images are cached per element and band; invalidate clears both
 * after any model change, and a zoom change clears the printers. On the printed output go the
 * paper, margin box, frame, column gaps, rulers, band labels and element corner marks, those from
 * the margin box on only when design marks are on.
 */
#include "designer/widgets/reportpainter.h"

#include "designer/designobjects.h"

#include "engine/paint/elementprinter.h"
#include "engine/paint/textbox.h"
#include "engine/pages/pagereplay.h"
#include "engine/pages/qrprinter.h"
#include "expr/environment.h"
#include "report/design.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <vector>

namespace cm {

namespace {

constexpr double NativePerInch = 254;
// Converts the layout's native units to model pixels; at 96 model pixels per inch, 254 native
// units become 96 pixels.
constexpr double ModelPerNative = kScreenPixelsPerInch / NativePerInch;

// The surface as a print device: 96 dots per inch (model pixels) and no
// unprintable margin. Its one job draws with the painter that each paint
// opens on the surface, so the page output's pictures land there too.
class SurfaceDevice final : public TQRPrintDevice {
public:
    // Opened and closed by ReportPainter::paint on each paint; printers reach it through beginJob
    // and canvas.
    QPainter painter;

    bool printerInstalled() const override { return true; }
    void applySettings(const TQRPrintJobSettings&) override {}
    int dpiX() const override { return PageRecordingDpi; }
    int dpiY() const override { return PageRecordingDpi; }
    QPointF offsetNative() const override { return {}; }
    QSizeF paperSizeNative() const override { return {2100, 2970}; }
    // Returns the shared painter, so whatever the printer draws lands on the surface currently
    // being painted.
    QPainter* beginJob(const QString&, bool) override { running_ = true; return &painter; }
    bool jobRunning() const override { return running_; }
    bool newPage() override { return true; }
    void endJob() override { running_ = false; }
    void abortJob() override { running_ = false; }

private:
    bool running_ = false;
};

// Text elements show their design text: the caption (a data field's name,
// an expression's formula, a system value's name) or a memo's lines.
class DesignTextPrinter final : public TextPrinter {
public:
    // Whether the text is a caption or memo lines is decided once; prepareText then fetches fresh
    // text on every run.
    explicit DesignTextPrinter(TQRCustomLabel& label) : TextPrinter(label, labelSettings(label)), label_(label)
    {
        captionBased_ = designTextOf(label).captionBased;
    }

protected:
    void prepareText(PrintContext&) override
    {
        // Only the half the printer uses is moved out; the other half of the design text is
        // discarded.
        DesignText text = designTextOf(label_);
        if (captionBased_)
            printText_ = std::move(text.caption);
        else
            sourceLines_ = std::move(text.lines);
    }
    int degree() const override
    {
        // Only design labels and expressions carry a rotation; other text elements print
        // unrotated.
        if (auto* l = dynamic_cast<const TQRDesignLabel*>(&label_))
            return l->degree();
        if (auto* x = dynamic_cast<const TQRDesignExpr*>(&label_))
            return x->degree();
        return 0;
    }

private:
    TQRCustomLabel& label_;
};

std::unique_ptr<ElementPrinter> makeDesignPrinter(TQRPrintable& element)
{
    // Any text element gets the design-text printer; other elements get their normal printer,
    // which may be null.
    if (auto* label = dynamic_cast<TQRCustomLabel*>(&element))
        return std::make_unique<DesignTextPrinter>(*label);
    return makeElementPrinter(element);
}

// The printers leave out disabled elements; the surface shows them all.
class EnabledForPaint {
public:
    // The element is enabled for the duration of one print and restored when the guard leaves
    // scope, even by an exception.
    explicit EnabledForPaint(TQRPrintable& e) : e_(e), was_(e.enabled()) { e_.setEnabled(true); }
    ~EnabledForPaint() { e_.setEnabled(was_); }
    EnabledForPaint(const EnabledForPaint&) = delete;
    EnabledForPaint& operator=(const EnabledForPaint&) = delete;

private:
    TQRPrintable& e_;
    bool was_;
};

QFont smallFont()
{
    QFont f;
    // The first family found on the system is used for the rulers and band labels.
    f.setFamilies({QStringLiteral("Small Fonts"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(8);   // 6 points
    return f;
}

int modelFromNative(Extended native) { return int(rnd(native * ModelPerNative)); }

} // namespace

// --- palettes and geometry

DesignPalette DesignPalette::rich()
{
    // Both palettes list, in order, grid minor, grid major, label colour, margin box and band
    // outline pens.
    return {QPen(QColor(249, 249, 249), 0, Qt::SolidLine), QPen(QColor(240, 240, 240), 0, Qt::SolidLine),
            QColor(112, 112, 112), QPen(QColor(128, 128, 255), 0, Qt::DotLine), QPen(QColor(96, 96, 96), 0, Qt::DotLine)};
}

DesignPalette DesignPalette::reduced()
{
    return {QPen(QColor(192, 192, 192), 0, Qt::DotLine), QPen(QColor(192, 192, 192), 0, Qt::SolidLine),
            QColor(192, 192, 192), QPen(QColor(128, 128, 128), 0, Qt::DashLine), QPen(QColor(128, 128, 128), 0, Qt::SolidLine)};
}

const DesignPalette& DesignPalette::forScreen()
{
    // Chosen once, at the first call, from the primary screen then: deeper than 8 bits, or no
    // screen at all, gives the rich palette.
    static const DesignPalette palette = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return !screen || screen->depth() > 8 ? rich() : reduced();
    }();
    return palette;
}

// Example: model 7 at zoom 200 gives 14.
int toWidgetLength(int model, int zoom) { return int(rnd(double(model) * zoom / 100)); }

QRect toWidgetRect(const QRect& r, int zoom)
{
    const int x0 = toWidgetLength(r.left(), zoom), y0 = toWidgetLength(r.top(), zoom);
    // Left and right edges are converted separately, so neighbours share edges: at zoom 150, left
    // 2 and width 2 give x 3 to 6, and the next box from 4 starts at 6 with no gap.
    const int x1 = toWidgetLength(r.left() + r.width(), zoom), y1 = toWidgetLength(r.top() + r.height(), zoom);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// --- the design-time page output

class ReportPainter::Output final : public PrintContext {
public:
    // The printer's document is opened and one page turned once, here, and stays open for the
    // painter's lifetime, so printers can draw at any paint.
    explicit Output(TQRCustomReport& report) : report_(report), environment_(makeReportEnvironment())
    {
        auto device = std::make_unique<SurfaceDevice>();
        device_ = device.get();
        printer_ = std::make_unique<TQRPrinter>(std::move(device));
        printer_->setDestination(TQRDestination::Printer);
        printer_->openDocument();
        printer_->turnPage();
    }

    QPainter& painter() { return device_->painter; }
    // Set by paint before printers run; they measure text at this zoom.
    int zoom_ = 100;

    TQRPrinter& output() override { return *printer_; }
    QPainter& canvas() override { return device_->painter; }
    int zoom() const override { return zoom_; }
    // A design view draws every band at its stored height as page 1 with a single detail row, so
    // stretching and expansion are off.
    bool canStretch(Extended) const override { return false; }
    void stretchBand(Extended, Extended&, bool&) override {}
    Extended bandExpansion() const override { return 0; }
    int pageNumber() const override { return 1; }
    QString reportTitle() const override { return report_.reportTitle; }
    int detailCount() const override { return 1; }
    int detailNumber() const override { return 0; }
    DataSetList* dataSets() override { return &dataSets_; }
    TQREvEnvironment* environment() override { return environment_.get(); }
    void registerAggregate(ExprPrinter*, Component*) override {}

private:
    TQRCustomReport& report_;
    SurfaceDevice* device_ = nullptr;
    std::unique_ptr<TQRPrinter> printer_;
    std::unique_ptr<TQREvEnvironment> environment_;
    DataSetList dataSets_;
};

// --- painting

ReportPainter::ReportPainter(TQRCustomReport& report)
    : report_(report), output_(std::make_unique<Output>(report)), palette_(DesignPalette::forScreen()), labelFont_(smallFont())
{
}

ReportPainter::~ReportPainter() = default;

void ReportPainter::invalidate()
{
    // Printers and images are rebuilt lazily by printerFor and backgroundOf on the next paint.
    printers_.clear();
    backgrounds_.clear();
}

ElementPrinter* ReportPainter::printerFor(TQRPrintable& element)
{
    auto it = printers_.find(&element);
    if (it != printers_.end() && it->second.guard == &element)
        return it->second.printer.get();
    Cached& cached = printers_[&element];
    cached.guard = &element;
    // A null printer is cached too, so its element is not asked again until the cache is cleared.
    cached.printer = makeDesignPrinter(element);
    // Each new printer starts its run against the output once, before its first printAt.
    if (cached.printer)
        cached.printer->startRun(*output_);
    return cached.printer.get();
}

const QImage& ReportPainter::backgroundOf(TQRCustomBand& band, const TQRBitmap& bitmap)
{
    auto it = backgrounds_.find(&band);
    if (it == backgrounds_.end() || it->second.guard != &band) {
        Background& b = backgrounds_[&band];
        b.guard = &band;
        // Decoded once per band and reused until invalidate.
        b.image = bitmap.image();
        return b.image;
    }
    return it->second.image;
}

void ReportPainter::paint(QPaintDevice& device, const QRect& exposed, int zoom, const SurfaceMarks& marks)
{
    // Must run before any printer is fetched, so new printers start their run at the new zoom.
    if (zoom != output_->zoom_) {
        // Text is measured at the zoom, so every layout is made again.
        printers_.clear();
        output_->zoom_ = zoom;
    }
    QPainter& p = output_->painter();
    // If the painter cannot open on the device, nothing is painted.
    if (!p.begin(&device))
        return;
    p.setClipRect(exposed);
    // Order sets stacking: paper and guides, then each band with its elements, then elements
    // placed on the report itself, which end up above the bands.
    paintReport(p, zoom, marks);
    for (TQRCustomBand* band : report_.bandList())
        paintBand(p, *band, zoom, marks);
    for (Component* child : report_.childControls()) {
        if (auto* element = dynamic_cast<TQRPrintable*>(child))
            paintElement(p, *element, zoom, marks);
    }
    // Ends the painter so the next paint, possibly on another device, can begin it again.
    p.end();
}

void ReportPainter::paintReport(QPainter& p, int zoom, const SurfaceMarks& marks)
{
    const QRect paper = toWidgetRect(reportRectOf(report_), zoom);
    // Disabled reports and bands are filled grey instead of their colour.
    p.fillRect(paper, report_.enabled() ? toQColor(report_.color()) : QColor(192, 192, 192));
    if (!marks.designMarks)
        return;
    if (report_.page.ruler())
        paintGrid(p, paper, zoom, true);
    const auto& v = report_.page.values;
    // Margins are stored in native units; right and bottom count from the paper's far edges, and
    // the box is inclusive, hence the minus one.
    const int left = modelFromNative(v[TQRPage::Left]), top = modelFromNative(v[TQRPage::Top]);
    const int right = report_.bounds.width() - modelFromNative(v[TQRPage::Right]);
    const int bottom = report_.bounds.height() - modelFromNative(v[TQRPage::Bottom]);
    const QRect box = toWidgetRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), zoom);
    p.setPen(palette_.marginBox);
    p.setBrush(Qt::NoBrush);
    p.drawRect(box.adjusted(0, 0, -1, -1));
    const TQRFrame& frame = report_.frame;
    if (frame.anyFrame()) {
        p.setPen(QPen(toQColor(frame.color), 0, Qt::SolidLine));
        const int x1 = box.right(), y1 = box.bottom();
        if (frame.drawTop) p.drawLine(box.left(), box.top(), x1, box.top());
        if (frame.drawBottom) p.drawLine(box.left(), y1, x1, y1);
        if (frame.drawLeft) p.drawLine(box.left(), box.top(), box.left(), y1);
        if (frame.drawRight) p.drawLine(x1, box.top(), x1, y1);
    }
    const int columns = report_.page.columns();
    if (columns >= 2) {
        const Extended space = v[TQRPage::ColSpace];
        // Column width in native units: with width 2100, margins 100 each, spacing 50 and 3
        // columns, g = (2100 - 200 - 100) / 3 = 600.
        const Extended g = rnd((v[TQRPage::Wid] - v[TQRPage::Left] - v[TQRPage::Right] - space * (columns - 1)) / columns);
        p.setPen(palette_.marginBox);
        for (int k = 1; k < columns; ++k) {
            // Each gap draws two lines, the end of column k and the start of the next: with the
            // numbers above, 700 and 750, then 1350 and 1400. They run only from the paper's top
            // to the margin box's top.
            for (Extended x : {v[TQRPage::Left] + g * k + space * (k - 1), v[TQRPage::Left] + (g + space) * k}) {
                const int wx = toWidgetLength(modelFromNative(x), zoom);
                p.drawLine(wx, paper.top(), wx, box.top());
            }
        }
    }
}

void ReportPainter::paintGrid(QPainter& p, const QRect& r, int zoom, bool labels)
{
    // Step of the grid lines in model pixels, which lines are major, and
    // the label of a major line.
    double stepX = 0, stepY = 0;
    int majorEvery = 1;
    bool minors = true;
    bool characters = false;
    const double z = zoom / 100.0;
    switch (report_.units()) {
    case TQRUnit::MM:
        // Lines every 50 native units, every second one major and labelled; below 60% zoom, minors
        // and labels are left out.
        stepX = stepY = 50 * ModelPerNative * z;
        majorEvery = 2;
        labels = labels && zoom >= 60;
        minors = zoom >= 60;
        break;
    case TQRUnit::Inches:
        // Quarter-inch lines with a major line each inch; minors vanish below 50% zoom.
        stepX = stepY = kScreenPixelsPerInch / 4.0 * z;
        majorEvery = 4;
        minors = zoom >= 50;
        break;
    case TQRUnit::Characters:
        // The report font's cells; the zoom does not apply.
        stepX = double(report_.page.toNative(10, true)) * ModelPerNative;
        stepY = double(report_.page.toNative(1, false)) * ModelPerNative;
        characters = true;
        break;
    case TQRUnit::Pixels:
    case TQRUnit::Native:
        // These units get no grid.
        return;
    }
    // Lines closer than 2 pixels would fill the area, so none are drawn.
    if (stepX < 2 || stepY < 2)
        return;
    std::vector<QLine> minor, major;
    struct Label {
        QPoint at;
        int number;
    };
    std::vector<Label> texts;
    auto collect = [&](double step, bool vertical) {
        const int extent = vertical ? r.width() : r.height();
        for (int k = 1;; ++k) {
            // Each offset is rounded from k*step rather than summed, so rounding errors never
            // accumulate across the ruler.
            const int offset = int(rnd(k * step));
            if (offset >= extent)
                break;
            const bool isMajor = characters || k % majorEvery == 0;
            if (!isMajor && !minors)
                continue;
            const QLine line = vertical ? QLine(r.left() + offset, r.top(), r.left() + offset, r.bottom())
                                        : QLine(r.left(), r.top() + offset, r.right(), r.top() + offset);
            (isMajor ? major : minor).push_back(line);
            if (labels && isMajor) {
                // Inches count whole inches (k/4); character rulers count characters across (10,
                // 20, …) and lines down (1, 2, …); millimetre rulers count major lines.
                const int number = characters ? (vertical ? k * 10 : k) : k / majorEvery;
                texts.push_back({vertical ? QPoint(r.left() + offset + 2, r.top()) : QPoint(r.left(), r.top() + offset + 2), number});
            }
        }
    };
    collect(stepX, true);
    collect(stepY, false);
    QPen minorPen = palette_.gridMinor, majorPen = palette_.gridMajor;
    // The comma sets both pens to dotted in one statement.
    if (characters)
        minorPen.setStyle(Qt::DotLine), majorPen.setStyle(Qt::DotLine);
    p.setPen(minorPen);
    p.drawLines(minor.data(), int(minor.size()));
    p.setPen(majorPen);
    p.drawLines(major.data(), int(major.size()));
    if (!texts.empty()) {
        p.setFont(labelFont_);
        p.setPen(palette_.labelColor);
        // drawText takes a baseline, so adding the ascent puts the label's top at the collected
        // point.
        const int ascent = QFontMetrics(labelFont_).ascent();
        for (const Label& t : texts)
            p.drawText(t.at + QPoint(0, ascent), QString::number(t.number));
    }
}

void ReportPainter::paintBand(QPainter& p, TQRCustomBand& band, int zoom, const SurfaceMarks& marks)
{
    const QRect r = toWidgetRect(reportRectOf(band), zoom);
    p.fillRect(r, band.enabled() ? toQColor(band.color()) : QColor(192, 192, 192));
    if (marks.designMarks) {
        if (report_.page.ruler())
            paintGrid(p, r, zoom, false);
        p.setPen(palette_.bandOutline);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // Native units to widget pixels at this zoom, for the band frame.
    const Extended factor = ModelPerNative * zoom / 100;
    paintFrame(p, band.frame, r, factor, factor);
    if (marks.designMarks) {
        p.setFont(labelFont_);
        p.setPen(palette_.labelColor);
        const QFontMetrics fm(labelFont_);
        // The baseline is chosen so the label's box ends four pixels above the band's bottom edge.
        p.drawText(QPoint(r.left() + 2, r.bottom() + 1 - fm.height() - 4 + fm.ascent()), band.displayName());
        if (DesignBandProps* d = band.designProps(); d && !d->designBackground.isEmpty()) {
            const QImage& image = backgroundOf(band, d->designBackground);
            if (!image.isNull()) {
                const QRect target = toWidgetRect(QRect(d->designBackgroundDX, d->designBackgroundDY, image.width(), image.height()), zoom);
                p.save();
                // The image is clipped to the band and drawn at its offset scaled by the zoom.
                p.setClipRect(r, Qt::IntersectClip);
                p.drawImage(target.translated(r.topLeft()), image);
                p.restore();
                // Drawn again so the grid stays visible over the background image.
                if (report_.page.ruler())
                    paintGrid(p, r, zoom, false);
            }
        }
        if (marks.showBandNames) {
            p.setFont(marks.bandNameFont);
            p.setPen(marks.bandNameColor);
            // The band name sits in the top-left corner, in the option font.
            p.drawText(QPoint(r.left() + 1, r.top() + 1 + QFontMetrics(marks.bandNameFont).ascent()), band.name());
        }
    }
    for (Component* child : band.childControls()) {
        if (auto* element = dynamic_cast<TQRPrintable*>(child))
            paintElement(p, *element, zoom, marks);
    }
}

void ReportPainter::paintElement(QPainter& p, TQRPrintable& element, int zoom, const SurfaceMarks& marks)
{
    const QRect r = toWidgetRect(reportRectOf(element), zoom);
    if (ElementPrinter* printer = printerFor(element)) {
        // The printers draw in model pixels from the parent's position in native units.
        const Component* parent = element.parentControl();
        // Elements on a band are positioned relative to the band, so its top-left is the origin;
        // elements on the report use the paper's origin. It is converted to native units for
        // printAt.
        const QPoint origin = parent && !dynamic_cast<const TQRCustomReport*>(parent) ? reportRectOf(*parent).topLeft() : QPoint();
        const double z = zoom / 100.0;
        // The scale turns the printers' model pixels into widget pixels; the marks below use
        // widget pixels after resetTransform.
        p.setTransform(QTransform::fromScale(z, z));
        {
            EnabledForPaint enabled(element);
            printer->printAt(*output_, Extended(origin.x()) / ModelPerNative, Extended(origin.y()) / ModelPerNative);
        }
        p.resetTransform();
    }
    if (!marks.designMarks)
        return;
    // Inclusive corners, so each of the eight ticks is four pixels long and stays inside the
    // element's rectangle.
    const int x0 = r.left(), y0 = r.top(), x1 = r.left() + r.width() - 1, y1 = r.top() + r.height() - 1;
    const QLine corners[] = {
        {x0, y0, x0 + 3, y0}, {x0, y0, x0, y0 + 3}, {x1 - 3, y0, x1, y0}, {x1, y0, x1, y0 + 3},
        {x0, y1, x0 + 3, y1}, {x0, y1 - 3, x0, y1}, {x1 - 3, y1, x1, y1}, {x1, y1 - 3, x1, y1},
    };
    p.setPen(QPen(Qt::black, 0));
    p.drawLines(corners, 8);
    if (marks.showComponentFrames) {
        p.setPen(QPen(marks.componentFrameColor, 0, marks.componentFrameStyle));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

} // namespace cm
