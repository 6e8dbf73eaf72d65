// The property dialogs opened from the window: each writes back on OK and
// leaves the layout as it was on Cancel; the key filters and arrows of
// their numeric boxes; cancelling right after an insert removes the element.
#include "windowfixture.h"
#include "windowhelpers.h"

#include "app/dialogs/blockdialog.h"
#include "app/dialogs/dialogbase.h"
#include "app/dialogs/formatexamples.h"
#include "app/mainactions.h"
#include "designer/designercore.h"
#include "designer/designobjects.h"
#include "designer/document.h"
#include "engine/paint/rtfreader.h"
#include "report/design.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <functional>

using namespace cm;

namespace {

// Runs `answer` on the next modal dialog once it is shown; with a name,
template <class T>
T& child(QDialog& d, const QString& name)
{
    // Looks the widget up by object name anywhere below the dialog. The failure message carries
    // that name, so a renamed widget points straight at the case that broke.
    T* w = d.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return *w;
}

// Check boxes are found by their accessible name, the label a user reads, not by object name. When
// nothing matches, a failure is recorded and the dialog's first check box is returned so the
// caller still gets a reference.
QCheckBox& box(QDialog& d, const QString& accessibleName)
{
    for (QCheckBox* b : d.findChildren<QCheckBox*>())
        if (b->accessibleName() == accessibleName)
            return *b;
    ADD_FAILURE() << accessibleName.toStdString();
    return *d.findChild<QCheckBox*>();
}

// The box gets focus and its text is selected, so the typed keys replace the old value instead of
// being appended. A composite box holding a QLineEdit has that inner edit selected. The keys
// arrive as real key events, so the box's key filter sees each one.
void typeInto(QWidget& w, const QString& text)
{
    w.setFocus();
    if (auto* line = w.findChild<QLineEdit*>())
        line->selectAll();
    else if (auto* edit = qobject_cast<QLineEdit*>(&w))
        edit->selectAll();
    QTest::keyClicks(&w, text);
}

// Space on the focused box, as a user toggles it from the keyboard.
void toggle(QCheckBox& b)
{
    // Focus is set first so the Space press reaches the box the way it would for a user tabbing to
    // it.
    b.setFocus();
    QTest::keyClick(&b, Qt::Key_Space);
}

// Clicks the visible button of that accessible name.
void click(QDialog& d, const QString& accessibleName)
{
    // Only visible buttons count, so a hidden button that shares the accessible name is never
    // clicked.
    for (QPushButton* b : d.findChildren<QPushButton*>()) {
        if (b->isVisible() && b->accessibleName() == accessibleName) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << accessibleName.toStdString();
}

// Return and Escape go to the dialog itself, as a keyboard user would press them: Return activates
// the default button and Escape rejects the dialog.
void pressOk(QDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }
void pressCancel(QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }

// Returns the first component of type T in the workspace window, or nullptr when there is none.
template <class T>
T* firstOf(MainWindow& w)
{
    auto all = w.document().workspace().window.componentsOf<T>();
    return all.empty() ? nullptr : all.front();
}

// A band of the layout to put elements on.
TQRCustomBand* someBand(MainWindow& w)
{
    // The first band of the layout, or nullptr for a layout without bands; the tests assert on
    // that before inserting.
    const auto& bands = w.document().report().bandList();
    return bands.empty() ? nullptr : bands.front();
}

// Inserts an element by the designer's tool; its dialog is answered by `answer`.
Component* insert(MainWindow& w, DesignState state, std::function<void(QDialog&)> answer)
{
    // Without a band there is nowhere to click, so nothing is inserted and nullptr comes back.
    TQRCustomBand* band = someBand(w);
    if (!band)
        return nullptr;
    // The component count is taken before the click, so the new element is recognised as growth at
    // the back of the list.
    const int before = int(w.document().workspace().window.components().size());
    // The answer is registered before the click because the dialog is modal and opens inside
    // mouseDown; registering it afterwards would leave the dialog unanswered.
    whenDialogShows(std::move(answer));
    w.designer().setDesignState(state);
    // The click lands a little inside the band's top-left corner. For example, a band whose
    // rectangle starts at (0, 40) is clicked at (5, 42).
    const QPoint at = reportRectOf(*band).topLeft() + QPoint(5, 2);
    w.designer().mouseDown(Qt::LeftButton, {}, band, at);
    const auto& all = w.document().workspace().window.components();
    // A new element is reported only if the count grew, so an insert whose dialog was cancelled
    // and whose element was removed gives nullptr.
    return int(all.size()) > before ? all.back() : nullptr;
}

} // namespace

// Each tool is tried twice. The first insert's dialog is cancelled, so the helper must return
// nullptr and record which dialog was shown. The second insert is answered with OK and must yield
// an element, which shows that the same tool still works and that the removal came from Cancel.
TEST_F(WindowTest, ACancelledDialogRightAfterAnInsertRemovesTheNewElement)
{
    auto w = startWindow();
    ASSERT_NE(someBand(*w), nullptr);
    // Pairs each designer tool with the object name of the dialog that must open right after an
    // insert made with it.
    const struct {
        DesignState state;
        const char* dialog;
    } cases[] = {{DesignState::Label, "LabelEditForm"},
                 {DesignState::SystemField, "SysdataEditForm"},
                 {DesignState::Shape, "ShapeEditForm"},
                 {DesignState::Picture, "ImageEditForm"},
                 {DesignState::DataField, "DBTextEditForm"},
                 {DesignState::Expression, "ExprEditForm"},
                 {DesignState::Memo, "MemoEditForm"},
                 {DesignState::RichText, "RichTextEditForm"}};
    for (const auto& c : cases) {
        QString shown;
        // The dialog's object name is captured before Escape, because after Cancel the new element
        // is gone and only this name shows which dialog opened.
        EXPECT_EQ(insert(*w, c.state, [&](QDialog& d) { shown = d.objectName(); pressCancel(d); }), nullptr)
            << c.dialog;
        EXPECT_EQ(shown, QLatin1String(c.dialog));
        // A second insert with the same tool and OK must leave an element, so a nullptr above
        // cannot come from a tool that never inserts.
        EXPECT_NE(insert(*w, c.state, [](QDialog& d) { pressOk(d); }), nullptr) << c.dialog;
    }
}

TEST_F(WindowTest, ElementDialogsWriteBackOnOkAndNothingOnCancel)
{
    auto w = startWindow();
    ASSERT_NE(someBand(*w), nullptr);
    // The test starts with no queued colours, so no colour left from earlier steps answers a
    // colour request here.
    boxes.colors.clear();
    // The RTF is written into the work folder for the rich-text dialog's Load button. The inner
    // scope closes the file so its bytes are on disk before the dialog reads them.
    const QString rtfFile = inWork(QStringLiteral("thanks.rtf"));
    const QByteArray rtf = "{\\rtf1\\ansi {\\b Tnx} for the QSO\\par 73\\par}";
    {
        QFile f(rtfFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }
    // change edits the dialog's widgets and is run both before Cancel and before OK; check
    // inspects the element only after OK.
    struct Case {
        DesignState state;
        std::function<void(QDialog&)> change;
        std::function<void(Component&)> check;
    };
    const Case cases[] = {
        {DesignState::Label,
         [](QDialog& d) {
             typeInto(child<QLineEdit>(d, QStringLiteral("LabelCaptionEdit")), QStringLiteral("Via"));
             // The element's degree() is expected to read 225 after this input.
             typeInto(child<NumberBox>(d, QStringLiteral("RotationEdit")), QStringLiteral("22,5"));
             toggle(box(d, QStringLiteral("Transparent")));
         },
         [](Component& c) {
             auto& l = dynamic_cast<TQRDesignLabel&>(c);
             EXPECT_EQ(l.caption(), QStringLiteral("Via"));
             // degree() is expected to be exactly 225 after "22,5" was typed into RotationEdit
             // above.
             EXPECT_EQ(l.degree(), 225);
             EXPECT_FALSE(l.autoSize);   // a rotation turns it off
             EXPECT_TRUE(l.transparent);
         }},
        {DesignState::SystemField,
         [](QDialog& d) {
             typeInto(child<QLineEdit>(d, QStringLiteral("TextEdit")), QStringLiteral("Page "));
             // Index 5 of the type list is expected to give qrsPageNumber.
             child<QComboBox>(d, QStringLiteral("TypeCombo")).setCurrentIndex(5);
         },
         [](Component& c) {
             auto& s = dynamic_cast<TQRDesignSysdata&>(c);
             EXPECT_EQ(s.text(), QStringLiteral("Page "));
             EXPECT_EQ(s.data(), TQRSysDataType::qrsPageNumber);
         }},
        {DesignState::Shape,
         [](QDialog& d) {
             // The indexes are expected to map as follows: shape 0 is a circle, brush 4 is
             // bsBDiagonal and pen style 1 is psDash.
             child<QComboBox>(d, QStringLiteral("TypeCombo")).setCurrentIndex(0);
             child<QComboBox>(d, QStringLiteral("BrushStyleCombo")).setCurrentIndex(4);
             child<QComboBox>(d, QStringLiteral("PenStyleCombo")).setCurrentIndex(1);
             typeInto(child<NumberBox>(d, QStringLiteral("PenWidthEdit")), QStringLiteral("3x"));
         },
         [](Component& c) {
             auto& s = dynamic_cast<TQRDesignShape&>(c);
             EXPECT_EQ(s.shape, TQRShapeType::qrsCircle);
             EXPECT_EQ(s.brush.style, TBrushStyle::bsBDiagonal);
             EXPECT_EQ(s.pen.style, TPenStyle::psDash);
             EXPECT_EQ(s.pen.width, 3);   // the letter was refused
         }},
        {DesignState::DataField,
         [](QDialog& d) {
             auto& fields = child<QComboBox>(d, QStringLiteral("DataFieldComboBox"));
             // The field is picked by its text, so the order of the fields in the list does not
             // matter.
             fields.setCurrentIndex(fields.findText(QStringLiteral("Band")));
             typeInto(child<QLineEdit>(d, QStringLiteral("DisplayFormatEdit")), QStringLiteral("0.0"));
             // Three of the suppress and reprint boxes are toggled. reprintOnNewGroup is checked
             // to stay false because its box is left alone.
             toggle(box(d, QStringLiteral("Suppress printing of repeated values")));
             toggle(box(d, QStringLiteral("Reprint suppressed data field on new page")));
             toggle(box(d, QStringLiteral("Suppress printing if value of data field is 0")));
             child<QComboBox>(d, QStringLiteral("AlignmentCombo")).setCurrentIndex(1);
         },
         [](Component& c) {
             auto& e = dynamic_cast<TQRDesignDBText&>(c);
             // The data field is traced back through its data set. The field index of dataField()
             // must be valid, and that field's label must read "Band".
             ASSERT_TRUE(e.dataSet);
             const DataSet* ds = e.dataSet->dataSet();
             ASSERT_TRUE(ds);
             const int band = ds->fieldIndex(e.dataField());
             ASSERT_GE(band, 0) << e.dataField().toStdString();
             EXPECT_EQ(ds->field(band).label(), QStringLiteral("Band"));
             EXPECT_EQ(e.caption(), QStringLiteral("Band"));
             EXPECT_EQ(e.mask, QStringLiteral("0.0"));
             EXPECT_TRUE(e.suppressRepeatedValues);
             EXPECT_TRUE(e.reprintOnNewPage);
             EXPECT_FALSE(e.reprintOnNewGroup);
             EXPECT_TRUE(e.blankIfZero);
             EXPECT_EQ(e.alignment(), TAlignment::taRightJustify);
         }},
        {DesignState::Expression,
         [](QDialog& d) {
             typeInto(child<QLineEdit>(d, QStringLiteral("ExpressionEdit")), QStringLiteral("UPPER('via ') + 'buro'"));
             typeInto(child<QLineEdit>(d, QStringLiteral("MaskEdit")), QStringLiteral("0.00"));
             toggle(box(d, QStringLiteral("Reset after print")));
             toggle(box(d, QStringLiteral("Transparent")));
             child<QComboBox>(d, QStringLiteral("AlignmentCombo")).setCurrentIndex(2);
         },
         [](Component& c) {
             auto& e = dynamic_cast<TQRDesignExpr&>(c);
             EXPECT_EQ(e.expression(), QStringLiteral("UPPER('via ') + 'buro'"));
             // The expression element's caption is expected to follow its expression.
             EXPECT_EQ(e.caption(), e.expression());
             EXPECT_EQ(e.mask, QStringLiteral("0.00"));
             EXPECT_TRUE(e.resetAfterPrint);
             EXPECT_TRUE(e.transparent);
             EXPECT_EQ(e.alignment(), TAlignment::taCenter);
         }},
        {DesignState::Memo,
         [](QDialog& d) {
             auto& lines = child<QPlainTextEdit>(d, QStringLiteral("LinesEdit"));
             lines.setFocus();
             lines.selectAll();
             QTest::keyClicks(&lines, QStringLiteral("Tnx QSO"));
             // EXPECT_TRUE(d.isVisible()) below confirms that the Return inside the plain-text
             // editor did not close the dialog.
             QTest::keyClick(&lines, Qt::Key_Return);   // a new line, not OK
             QTest::keyClicks(&lines, QStringLiteral("73"));
             EXPECT_TRUE(d.isVisible());
             toggle(box(d, QStringLiteral("Autostretch height")));
         },
         [](Component& c) {
             auto& m = dynamic_cast<TQRDesignMemo&>(c);
             EXPECT_EQ(m.lines.lines, (QStringList{QStringLiteral("Tnx QSO"), QStringLiteral("73")}));
             EXPECT_TRUE(m.autoStretch);
         }},
        {DesignState::RichText,
         [&](QDialog& d) {
             // The queued file name answers the open-file request that Load makes.
             boxes.fileNames = {rtfFile};
             click(d, QStringLiteral("Load"));
             EXPECT_TRUE(child<QTextEdit>(d, QStringLiteral("RichTextView")).toPlainText().startsWith(u"Tnx for the QSO"));
         },
         [&](Component& c) {
             auto& r = dynamic_cast<TQRDesignRichtext&>(c);
             // The stored rich content must equal the file's bytes exactly, while the element's
             // first line holds only the plain text of the first paragraph.
             EXPECT_EQ(r.richContent, rtf);
             EXPECT_EQ(r.lines.lines.value(0), QStringLiteral("Tnx for the QSO"));
         }},
        // Typed text; the second paragraph selected and formatted by the
        // standard keys, the font and colour boxes and the alignment button.
        {DesignState::RichText,
         [&](QDialog& d) {
             auto& text = child<QTextEdit>(d, QStringLiteral("RichTextView"));
             text.setFocus();
             text.selectAll();
             QTest::keyClicks(&text, QStringLiteral("Tnx QSO"));
             QTest::keyClick(&text, Qt::Key_Return);   // a new paragraph, not OK
             QTest::keyClicks(&text, QStringLiteral("73"));
             // Shift+Home selects from the cursor back to the start of the "73" paragraph, so all
             // formatting below applies only to that second paragraph.
             QTest::keyClick(&text, Qt::Key_Home, Qt::ShiftModifier);
             QFont font(QStringLiteral("Courier New"));
             font.setPointSize(20);
             // Queued answers for the font and colour requests made by the Font and Color buttons.
             boxes.fonts = {font};
             boxes.colors = {QColor(0x10, 0x20, 0x30)};
             click(d, QStringLiteral("Font"));
             click(d, QStringLiteral("Color"));
             click(d, QStringLiteral("Centered"));
             for (Qt::Key key : {Qt::Key_B, Qt::Key_I, Qt::Key_U})
                 QTest::keyClick(&text, key, Qt::ControlModifier);
             EXPECT_TRUE(child<QPushButton>(d, QStringLiteral("BoldButton")).isChecked());
         },
         [](Component& c) {
             auto& r = dynamic_cast<TQRDesignRichtext&>(c);
             EXPECT_EQ(r.lines.lines, (QStringList{QStringLiteral("Tnx QSO"), QStringLiteral("73")}));
             QTextDocument stored;
             // The saved RTF is parsed back with readRtf, so the formatting is checked in what the
             // element stores, not in the editor widget.
             ASSERT_TRUE(readRtf(r.richContent, stored)) << r.richContent.toStdString();
             ASSERT_EQ(stored.blockCount(), 2);
             const QTextBlock first = stored.firstBlock(), second = first.next();
             // Only the horizontal bits are compared; the mask drops any vertical alignment flags
             // the reader may set.
             EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
             EXPECT_EQ(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
             const QTextCharFormat plain = first.begin().fragment().charFormat();
             // A weight below DemiBold counts as not bold, and from DemiBold up counts as bold,
             // which tolerates small differences in the weight the reader gives back.
             EXPECT_LT(plain.fontWeight(), QFont::DemiBold);
             EXPECT_FALSE(plain.fontItalic());
             ASSERT_EQ(second.text(), QStringLiteral("73"));
             const QTextCharFormat formatted = second.begin().fragment().charFormat();
             EXPECT_GE(formatted.fontWeight(), QFont::DemiBold);
             EXPECT_TRUE(formatted.fontItalic());
             EXPECT_TRUE(formatted.fontUnderline());
             // The first family name is compared, since the format stores a list of families.
             EXPECT_EQ(formatted.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
             EXPECT_EQ(formatted.fontPointSize(), 20);
             EXPECT_EQ(formatted.foreground().color(), QColor(0x10, 0x20, 0x30));
         }},
    };
    // For each case an element is inserted with OK and the layout bytes are taken as a baseline.
    // Editing with Cancel must return false and leave those bytes unchanged. Editing with OK must
    // return true, pass check, mark the document modified, and be undone back to the baseline.
    for (const Case& c : cases) {
        Component* e = insert(*w, c.state, [](QDialog& d) { pressOk(d); });
        ASSERT_NE(e, nullptr);
        const QByteArray before = w->document().layoutBytes();
        // The handler captures c by reference; that works because editComponent runs the modal
        // dialog before this loop step ends.
        whenDialogShows([&](QDialog& d) { c.change(d); pressCancel(d); });
        EXPECT_FALSE(w->designer().editComponent(e));
        EXPECT_EQ(w->document().layoutBytes(), before);

        whenDialogShows([&](QDialog& d) { c.change(d); pressOk(d); });
        EXPECT_TRUE(w->designer().editComponent(e));
        c.check(*e);
        EXPECT_TRUE(w->document().isModified());
        ASSERT_TRUE(w->document().canUndo());
        // A single undo brings back the baseline bytes, so all of one dialog's changes form one
        // undo step.
        w->designer().undo();
        EXPECT_EQ(w->document().layoutBytes(), before);
    }
}

// Font and Color change only a working copy; the label takes it on OK and keeps its own font and
// colour on Cancel.
TEST_F(WindowTest, FontAndColourButtonsChangeWorkingCopiesThatOnlyOkWrites)
{
    auto w = startWindow();
    Component* e = insert(*w, DesignState::Label, [](QDialog& d) { pressOk(d); });
    ASSERT_NE(e, nullptr);
    auto& label = dynamic_cast<TQRDesignLabel&>(*e);
    QFont chosen(QStringLiteral("Courier New"));
    chosen.setPointSize(20);
    chosen.setBold(true);
    // Cancel runs first, so the label's font and colour are still its own when the check runs with
    // ok false. The OK pass then writes them.
    for (bool ok : {false, true}) {
        // Both answers are refilled on each pass so the Cancel run and the OK run get the same
        // font and colour.
        boxes.fonts = {chosen};
        boxes.colors = {QColor(0x10, 0x20, 0x30)};
        whenDialogShows([&](QDialog& d) {
            for (QPushButton* b : d.findChildren<QPushButton*>()) {
                if (b->accessibleName() == QLatin1String("Font") || b->accessibleName() == QLatin1String("Color"))
                    QTest::mouseClick(b, Qt::LeftButton);
            }
            ok ? pressOk(d) : pressCancel(d);
        });
        w->designer().editComponent(e);
        EXPECT_EQ(label.font().name() == QLatin1String("Courier New"), ok);
        // The colour is compared as a number with red in the low byte. QColor(0x10, 0x20, 0x30) is
        // red 0x10, green 0x20 and blue 0x30, which gives 0x302010.
        EXPECT_EQ(label.color() == 0x302010, ok);
    }
    // After the OK pass the label also carries the chosen size, 20, and the bold style.
    EXPECT_EQ(label.font().size(), 20);
    EXPECT_TRUE(label.font().hasStyle(fsBold));
}

TEST_F(WindowTest, ImageDialogLoadsRasterAndSvgPicturesWithAPreview)
{
    auto w = startWindow();
    // A red 30×20 picture is saved as PNG, JPEG and BMP, and a blue 40×25 SVG is written next to
    // them. Each file is then loaded through the dialog's Browse button.
    QImage png(30, 20, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(inWork(QStringLiteral("logo.png"))));
    QFile svg(inWork(QStringLiteral("logo.svg")));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='25'><rect width='40' height='25' fill='blue'/></svg>");
    svg.close();
    ASSERT_TRUE(png.save(inWork(QStringLiteral("photo.jpg")), "JPEG"));
    ASSERT_TRUE(png.save(inWork(QStringLiteral("logo.bmp")), "BMP"));
    // JPEG and PNG files are stored as they are; other pictures as bitmaps.
    const struct {
        const char* file;
        QSize size;
        const char* graphicClass;
        bool fileBytes;
    } cases[] = {{"logo.png", {30, 20}, "TPngImage", true},
                 {"photo.jpg", {30, 20}, "TJPEGImage", true},
                 {"logo.bmp", {30, 20}, "TBitmap", false},
                 {"logo.svg", {40, 25}, "TBitmap", false}};
    for (const auto& c : cases) {
        // The queued name answers the open-file request that Browse makes.
        boxes.fileNames = {inWork(QString::fromLatin1(c.file))};
        bool previewed = false;
        Component* e = insert(*w, DesignState::Picture, [&](QDialog& d) {
            EXPECT_TRUE(child<QLineEdit>(d, QStringLiteral("Fileedit")).text().isEmpty());   // "*.BMP" is no file
            QTest::mouseClick(&child<QPushButton>(d, QStringLiteral("BrowseButton")), Qt::LeftButton);
            // A non-null pixmap on the Preview label after Browse shows that the picture was
            // previewed before OK.
            previewed = !child<QLabel>(d, QStringLiteral("Preview")).pixmap().isNull();
            pressOk(d);
        });
        ASSERT_NE(e, nullptr) << c.file;
        EXPECT_TRUE(previewed) << c.file;
        auto& image = dynamic_cast<TQRDesignImage&>(*e);
        // The SVG is expected to be stored at its own 40×25, and each raster file at 30×20.
        EXPECT_EQ(image.picture.image().size(), c.size) << c.file;
        EXPECT_EQ(image.bounds.size(), c.size) << c.file;   // autosize fits the element to it
        EXPECT_EQ(image.picture.graphicClass, QLatin1String(c.graphicClass)) << c.file;
        // Only for the JPEG and PNG files is the stored data compared byte for byte with the file
        // on disk.
        if (c.fileBytes) {
            QFile file(inWork(QString::fromLatin1(c.file)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(image.picture.data, file.readAll()) << c.file;
        }
    }
    // A file that cannot be read: the error is shown, no file name is kept, autosize is off.
    Component* e = insert(*w, DesignState::Picture, [&](QDialog& d) {
        typeInto(child<QLineEdit>(d, QStringLiteral("Fileedit")), inWork(QStringLiteral("missing.png")));
        pressOk(d);
    });
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(dynamic_cast<TQRDesignImage&>(*e).filename.isEmpty());
    EXPECT_FALSE(dynamic_cast<TQRDesignImage&>(*e).autoSize);
    // The last message shown through boxes must be an error text.
    EXPECT_TRUE(boxes.shown.back().startsWith(QLatin1String("error: ")));
}

TEST_F(WindowTest, PageSetupShowsTheReportsUnitAndTakesACustomPaperInInches)
{
    auto w = startWindow();
    TQRDesignReport& report = w->document().report();
    // The report is put into millimetres on A4 with two columns, a column space of 0.5 and a 10 mm
    // top margin, which are the values the dialog should show.
    report.setUnits(TQRUnit::MM);
    report.page.setPaperSize(TQRPaperSize::A4);
    report.page.setColumns(2);
    report.page.setColumnSpace(0.5);
    report.page.setTopMargin(10);
    ASSERT_TRUE(w->actions().pageSetup->isEnabled());
    whenDialogShows([](QDialog& d) {
        EXPECT_EQ(child<QLabel>(d, QStringLiteral("UnitLabel3")).text(), QStringLiteral("mm"));
        // With a standard paper size the paper width box is hidden.
        EXPECT_FALSE(child<NumberBox>(d, QStringLiteral("PaperWidthEdit")).isVisible());
        pressCancel(d);
    });
    w->actions().pageSetup->trigger();

    // The options dialog switches to inches; the next page setup shows them.
    whenDialogShows([](QDialog& d) {
        // Index 1 of UnitCombo is expected to switch the report to inches, which the next line
        // confirms.
        child<QComboBox>(d, QStringLiteral("UnitCombo")).setCurrentIndex(1);
        pressOk(d);
    });
    w->actions().options->trigger();
    EXPECT_EQ(report.units(), TQRUnit::Inches);
    whenDialogShows([](QDialog& d) {
        EXPECT_EQ(child<QLabel>(d, QStringLiteral("UnitLabel1")).text(), QStringLiteral("Inches"));
        // The 10 mm margin shown in inches: 10 / 25.4 = 0.3937, displayed with two decimals as
        // 0.39.
        EXPECT_EQ(child<NumberBox>(d, QStringLiteral("TopMarginEdit")).text(), QStringLiteral("0.39"));
        auto& columns = child<NumberBox>(d, QStringLiteral("ColumnsEdit"));
        typeInto(columns, QStringLiteral("0"));   // refused, and so is backspace
        EXPECT_EQ(columns.text(), QStringLiteral("2"));
        QTest::keyClick(&columns, Qt::Key_Backspace);
        EXPECT_EQ(columns.text(), QStringLiteral("2"));
        // Two Down presses starting from 2 end at 1: the first gives 1 and the second stops there,
        // since the columns box refuses 0 as typed above.
        QTest::keyClick(&columns, Qt::Key_Down);
        QTest::keyClick(&columns, Qt::Key_Down);
        EXPECT_EQ(columns.text(), QStringLiteral("1"));
        auto& space = child<NumberBox>(d, QStringLiteral("ColumnSpaceEdit"));
        typeInto(space, QStringLiteral("0,5"));
        QTest::keyClick(&space, Qt::Key_Down);
        EXPECT_EQ(space.text(), QStringLiteral("0.5"));   // it would go below 0
        // Typing a width chooses the custom paper.
        auto& width = child<NumberBox>(d, QStringLiteral("PaperWidthEdit"));
        auto& paper = child<QComboBox>(d, QStringLiteral("PaperSizeCombo"));
        // Custom Size is chosen in the combo before the width and length are typed.
        paper.setCurrentIndex(paper.findText(QStringLiteral("Custom Size")));
        typeInto(width, QStringLiteral("5,5"));
        typeInto(child<NumberBox>(d, QStringLiteral("PaperLengthEdit")), QStringLiteral("3.5"));
        pressOk(d);
    });
    w->actions().pageSetup->trigger();
    EXPECT_EQ(report.page.paperSize(), TQRPaperSize::Custom);
    // Page sizes are stored at 254 units per inch, that is tenths of a millimetre. So 5.5 inches
    // must be 5.5 × 254 = 1397, and 3.5 inches must be 889.
    EXPECT_NEAR(double(report.page.values[TQRPage::Wid]), 5.5 * 254, 1e-6);
    EXPECT_NEAR(double(report.page.values[TQRPage::Len]), 3.5 * 254, 1e-6);
    EXPECT_EQ(report.page.columns(), 1);
    EXPECT_TRUE(w->document().isModified());
}

TEST_F(WindowTest, OptionsDialogWritesTheDesignerSettingsAndKeepsTheGridAtOneOrMore)
{
    auto w = startWindow();
    whenDialogShows([](QDialog& d) {
        auto& gridX = child<NumberBox>(d, QStringLiteral("GridXEdit"));
        // GridXEdit accepts a typed 0 and the Down arrow does not go below it, yet gridSizeX must
        // read 1 after OK, so the value written is at least one.
        typeInto(gridX, QStringLiteral("0"));
        QTest::keyClick(&gridX, Qt::Key_Down);
        EXPECT_EQ(gridX.text(), QStringLiteral("0"));   // the arrow stops at 0
        typeInto(child<NumberBox>(d, QStringLiteral("GridYEdit")), QStringLiteral("8"));
        typeInto(child<NumberBox>(d, QStringLiteral("KeyboardXEdit")), QStringLiteral("3"));
        // Mouse clicks toggle the two boxes, so both settings must differ from what they were
        // before.
        QTest::mouseClick(&box(d, QStringLiteral("Show component frames at design time")), Qt::LeftButton);
        QTest::mouseClick(&box(d, QStringLiteral("Show band-names")), Qt::LeftButton);
        pressOk(d);
    });
    // The old values are copied before the dialog runs, because options() is read again after
    // trigger.
    const bool namesBefore = w->designer().options().showBandNames;
    const bool framesBefore = w->designer().options().showComponentFrames;
    w->actions().options->trigger();
    const DesignerOptions& o = w->designer().options();
    EXPECT_EQ(o.gridSizeX, 1);
    EXPECT_EQ(o.gridSizeY, 8);
    EXPECT_EQ(o.keyboardMoveX, 3);
    EXPECT_NE(o.showComponentFrames, framesBefore);
    EXPECT_NE(o.showBandNames, namesBefore);
    EXPECT_FALSE(w->document().isModified());   // no layout property changed
}

TEST_F(WindowTest, BlockDialogOnOneElementAndOnAMixedSelection)
{
    auto w = startWindow();
    Component* a = insert(*w, DesignState::Label, [](QDialog& d) { pressOk(d); });
    Component* b = insert(*w, DesignState::Shape, [](QDialog& d) { pressOk(d); });
    ASSERT_TRUE(a && b);
    auto& la = dynamic_cast<TQRDesignLabel&>(*a);
    auto& sb = dynamic_cast<TQRDesignShape&>(*b);
    // The flags are set directly on each element's d, so the test can see how the dialog shows
    // them and how OK clears them.
    la.d.blockMove = true;
    sb.d.blockDelete = true;
    sb.d.fixBottomPosition = true;

    // One element: its name, flags and position in the report's unit.
    w->document().report().setUnits(TQRUnit::MM);
    w->designer().clearSelection();
    w->designer().select(a);
    whenDialogShows([](QDialog& d) {
        // A label flagged against moving has its Left box disabled and its "no moving" box
        // checked.
        EXPECT_FALSE(child<NumberBox>(d, QStringLiteral("LeftEdit")).isEnabled());
        EXPECT_TRUE(box(d, QStringLiteral("no moving")).isChecked());
        typeInto(child<NumberBox>(d, QStringLiteral("WidthEdit")), QStringLiteral("25.00"));
        typeInto(child<QLineEdit>(d, QStringLiteral("NameEdit")), QStringLiteral("CallLabel"));
        pressOk(d);
    });
    // editBlockOptions returns true when the dialog is accepted.
    EXPECT_TRUE(editBlockOptions(w->designer(), *a, w.get()));
    EXPECT_EQ(a->name(), QStringLiteral("CallLabel"));
    EXPECT_NEAR(double(la.size.values[TQRPrintableSize::W]), 250, 1e-6);
    // After the edit the element is still selected.
    EXPECT_TRUE(w->document().isSelected(a));

    // A name already taken is refused with the designer's message.
    whenDialogShows([&](QDialog& d) {
        // The shape's name is typed for the label; the name must stay CallLabel and the designer's
        // error text must be shown.
        typeInto(child<QLineEdit>(d, QStringLiteral("NameEdit")), b->name());
        pressOk(d);
    });
    editBlockOptions(w->designer(), *a, w.get());
    EXPECT_EQ(a->name(), QStringLiteral("CallLabel"));
    EXPECT_EQ(boxes.shown.back(), QStringLiteral("error: Invalid componentname!"));

    // Two elements: the boxes start empty and unchecked; OK clears both elements' flags.
    w->designer().select(b);
    ASSERT_EQ(w->document().selectionCount(), 2);
    // The bounds are kept so the test can show that the empty position boxes move nothing on OK.
    const QRect boundsA = a->bounds, boundsB = b->bounds;
    whenDialogShows([](QDialog& d) {
        for (const char* name : {"LeftEdit", "TopEdit", "WidthEdit", "HeightEdit"})
            EXPECT_TRUE(child<NumberBox>(d, QString::fromLatin1(name)).text().isEmpty()) << name;
        for (QCheckBox* c : d.findChildren<QCheckBox*>())
            EXPECT_FALSE(c->isChecked()) << c->text().toStdString();
        pressOk(d);
    });
    // OK with every box unchecked writes false to the flags of both elements, including the ones
    // set on only one of them.
    editBlockOptions(w->designer(), *b, w.get());
    EXPECT_FALSE(la.d.blockMove);
    EXPECT_FALSE(sb.d.blockDelete);
    EXPECT_FALSE(sb.d.fixBottomPosition);
    EXPECT_EQ(a->bounds, boundsA);
    EXPECT_EQ(b->bounds, boundsB);
}

TEST_F(WindowTest, SetFrameGivesEverySelectedElementTheSameFrame)
{
    auto w = startWindow();
    std::vector<Component*> made;
    // Three labels are inserted and each is selected in turn, so the selection grows to three.
    for (int i = 0; i < 3; ++i)
        made.push_back(insert(*w, DesignState::Label, [](QDialog& d) { pressOk(d); }));
    for (Component* c : made) {
        ASSERT_NE(c, nullptr);
        w->designer().select(c);
    }
    ASSERT_EQ(w->document().selectionCount(), 3);
    // Blue is queued as the answer to the Color request.
    boxes.colors = {QColor(0, 0, 255)};
    whenDialogShows([](QDialog& d) {
        // Only Top and Right are clicked, so Left and Bottom are expected to stay off for every
        // element.
        QTest::mouseClick(&box(d, QStringLiteral("Top")), Qt::LeftButton);
        QTest::mouseClick(&box(d, QStringLiteral("Right")), Qt::LeftButton);
        auto& width = child<NumberBox>(d, QStringLiteral("WidthEdit"));
        // The width starts at 1 and Down keeps it at 1. The Up press then makes it 2, which every
        // element must get.
        EXPECT_EQ(width.text(), QStringLiteral("1"));
        QTest::keyClick(&width, Qt::Key_Down);
        EXPECT_EQ(width.text(), QStringLiteral("1"));
        QTest::keyClick(&width, Qt::Key_Up);
        // Every button named Color is clicked, and each of them takes the queued blue.
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->accessibleName() == QLatin1String("Color"))
                QTest::mouseClick(b, Qt::LeftButton);
        pressOk(d);
    });
    w->actions().setFrame->trigger();
    for (Component* c : made) {
        const TQRFrame& f = dynamic_cast<TQRControl&>(*c).frame;
        EXPECT_TRUE(f.drawTop && f.drawRight && !f.drawLeft && !f.drawBottom);
        EXPECT_EQ(f.width, 2);
        // Blue from QColor(0, 0, 255) sits in the high byte, which gives 0xFF0000 in the same byte
        // order as 0x302010 above.
        EXPECT_EQ(f.color, 0xFF0000);
    }
    EXPECT_TRUE(w->document().isModified());
}

TEST_F(WindowTest, ExpressionDialogsBuilderButtonEditsTheFormulaInTheBuilder)
{
    auto w = startWindow();
    // The element is created with the formula "1 + 2", which the builder must show when it opens.
    Component* e = insert(*w, DesignState::Expression, [](QDialog& d) {
        typeInto(child<QLineEdit>(d, QStringLiteral("ExpressionEdit")), QStringLiteral("1 + 2"));
        pressOk(d);
    });
    ASSERT_NE(e, nullptr);
    auto& element = dynamic_cast<TQRDesignExpr&>(*e);
    ASSERT_EQ(element.expression(), QStringLiteral("1 + 2"));

    QString preset, afterOk, afterCancel;
    whenDialogShows([&](QDialog& d) {
        auto& edit = child<QLineEdit>(d, QStringLiteral("ExpressionEdit"));
        // OK in the builder puts its formula, on one line, into the edit.
        whenDialogShows(
            [&](QDialog& builder) {
                auto* formula = builder.findChild<QPlainTextEdit*>(QStringLiteral("Formula"));
                ASSERT_NE(formula, nullptr);
                // The formula is read before Clear, to show that the builder opens with the text
                // from the edit.
                preset = formula->toPlainText();
                click(builder, QStringLiteral("Clear"));
                formula->setFocus();
                QTest::keyClicks(formula, QStringLiteral("UPPER('qsl')"));
                // Return puts a line break between the two pieces. On OK they are expected to be
                // joined with nothing between them: "UPPER('qsl')" and "+ 'x'" become
                // "UPPER('qsl')+ 'x'".
                QTest::keyClick(formula, Qt::Key_Return);
                QTest::keyClicks(formula, QStringLiteral("+ 'x'"));
                click(builder, QStringLiteral("OK"));
            },
            QStringLiteral("ExpressionBuilder"));
        click(d, QStringLiteral("Expression builder"));
        afterOk = edit.text();
        // Cancel in the builder leaves the edit as it was.
        whenDialogShows(
            [&](QDialog& builder) {
                // " + 1" is added to the formula and then cancelled; the edit must keep what the
                // OK run put there.
                QTest::keyClicks(builder.findChild<QPlainTextEdit*>(QStringLiteral("Formula")), QStringLiteral(" + 1"));
                click(builder, QStringLiteral("Cancel"));
            },
            QStringLiteral("ExpressionBuilder"));
        click(d, QStringLiteral("Expression builder"));
        afterCancel = edit.text();
        pressOk(d);
    });
    // preset, afterOk and afterCancel are filled inside the modal dialog's handler, so they are
    // compared only after editComponent returns.
    EXPECT_TRUE(w->designer().editComponent(e));
    EXPECT_EQ(preset, QStringLiteral("1 + 2"));
    EXPECT_EQ(afterOk, QStringLiteral("UPPER('qsl')+ 'x'"));
    EXPECT_EQ(afterCancel, afterOk);
    EXPECT_EQ(element.expression(), afterOk);
}

TEST_F(WindowTest, ExpressionDialogRefusesAFormulaThatDoesNotCompile)
{
    auto w = startWindow();
    Component* e = insert(*w, DesignState::Expression, [](QDialog& d) { pressOk(d); });
    ASSERT_NE(e, nullptr);
    auto& element = dynamic_cast<TQRDesignExpr&>(*e);
    // The layout bytes are taken once, so each refused formula can be shown to write nothing.
    const QByteArray before = w->document().layoutBytes();
    struct Case {
        const char* formula;
        bool accepted;
    } cases[] = {
        {"UPPER('a'", false},          // the call is not closed
        {"(1 + 2", false},
        {"NOSUCHFUNCTION(1)", false},
        {"NOSUCHFIELD", false},        // every table is open, so a name must resolve
        {"Tbl.CALL + ' ' + UPPER(Tbl.BAND)", true},
    };
    for (const Case& c : cases) {
        // The message count is taken before each case, so exactly one new message is expected for
        // each refusal.
        const int shown = int(boxes.shown.size());
        bool stayedOpen = false;
        whenDialogShows([&](QDialog& d) {
            typeInto(child<QLineEdit>(d, QStringLiteral("ExpressionEdit")), QString::fromLatin1(c.formula));
            pressOk(d);
            // A dialog still visible after OK means OK was refused; Cancel then closes it so that
            // editComponent can return.
            stayedOpen = d.isVisible();
            if (stayedOpen)
                pressCancel(d);
        });
        // A refused formula ends with Cancel, so editComponent returns false; an accepted one
        // returns true.
        EXPECT_EQ(w->designer().editComponent(e), c.accepted) << c.formula;
        EXPECT_EQ(stayedOpen, !c.accepted) << c.formula;
        if (c.accepted) {
            EXPECT_EQ(element.expression(), QString::fromLatin1(c.formula));
        } else {
            ASSERT_EQ(int(boxes.shown.size()), shown + 1) << c.formula;
            EXPECT_TRUE(boxes.shown.back().startsWith(QLatin1String("error: The expression cannot be used: ")))
                << boxes.shown.back().toStdString();
            EXPECT_EQ(w->document().layoutBytes(), before) << c.formula;
        }
    }
    // A protected element keeps its formula, even a faulty one, and the rest is still edited.
    element.setExpression(QStringLiteral("UPPER('a'"));
    element.d.blockChange = true;
    bool formulaLocked = false;
    whenDialogShows([&](QDialog& d) {
        // Both the expression edit and the builder button must be disabled on a protected element.
        formulaLocked = !child<QLineEdit>(d, QStringLiteral("ExpressionEdit")).isEnabled() &&
                        !child<QPushButton>(d, QStringLiteral("BuilderButton")).isEnabled();
        toggle(box(d, QStringLiteral("Transparent")));
        pressOk(d);
    });
    const bool transparent = element.transparent;
    // OK is expected to succeed even though UPPER('a' was refused above, and the Transparent
    // toggle is still written.
    EXPECT_TRUE(w->designer().editComponent(e));
    EXPECT_TRUE(formulaLocked);
    EXPECT_NE(element.transparent, transparent);
    EXPECT_EQ(element.expression(), QStringLiteral("UPPER('a'"));
}

TEST_F(WindowTest, ABandsFormulaIsEditedInTheBuilderFromItsContextMenu)
{
    auto w = startWindow();
    auto* band = dynamic_cast<TQRDesignBand*>(someBand(*w));
    ASSERT_NE(band, nullptr);
    // The band gets the formula "1 = 1" and the modified flag is reset, so isModified later
    // reflects only the builder's change. The bytes are the baseline for undo.
    band->d.expression = QStringLiteral("1 = 1");
    w->document().setModified(false);
    const QByteArray before = w->document().layoutBytes();
    w->designer().clearSelection();
    w->designer().select(band);

    QStringList offered;
    // The handler stands in for the popup menu. It records the offered entries and answers with
    // the index of "Expression...", which is -1 when the entry is missing.
    w->designer().popupMenuHandler = [&](const QStringList& items, QPoint) {
        offered = items;
        return int(items.indexOf(QStringLiteral("Expression...")));
    };
    QString preset;
    whenDialogShows(
        [&](QDialog& builder) {
            auto* formula = builder.findChild<QPlainTextEdit*>(QStringLiteral("Formula"));
            ASSERT_NE(formula, nullptr);
            preset = formula->toPlainText();
            formula->selectAll();
            QTest::keyClicks(formula, QStringLiteral("Tbl.BAND = '20M'"));
            click(builder, QStringLiteral("OK"));
        },
        QStringLiteral("ExpressionBuilder"));
    // Opening the band's context menu is expected to choose the Expression entry and run the
    // builder.
    w->designer().showContextMenu(band, QPoint());
    EXPECT_TRUE(offered.contains(QStringLiteral("Expression...")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Print expression...")));   // a group's only
    EXPECT_EQ(preset, QStringLiteral("1 = 1"));
    EXPECT_EQ(band->d.expression, QStringLiteral("Tbl.BAND = '20M'"));
    EXPECT_TRUE(w->document().isModified());
    w->designer().undo();   // one step; it rebuilds the layout, so the band is taken again
    EXPECT_EQ(w->document().layoutBytes(), before);
    // The band is taken again and selected again after the undo.
    band = dynamic_cast<TQRDesignBand*>(someBand(*w));
    ASSERT_NE(band, nullptr);
    w->designer().clearSelection();
    w->designer().select(band);

    // Cancel in the builder changes nothing; a protected band offers no entry.
    whenDialogShows([](QDialog& builder) { click(builder, QStringLiteral("Cancel")); },
                    QStringLiteral("ExpressionBuilder"));
    w->designer().showContextMenu(band, QPoint());
    // Cancel in the builder must leave the layout bytes as they were.
    EXPECT_EQ(w->document().layoutBytes(), before);
    // With the band protected against editing, the recorded entries must no longer include
    // "Expression...".
    band->d.blockEdit = true;
    w->designer().showContextMenu(band, QPoint());
    EXPECT_FALSE(offered.contains(QStringLiteral("Expression...")));
}

// The display-format boxes show their syntax and offer examples: a click on
// the box's button opens them, a click on one fills the box.
TEST_F(WindowTest, DisplayFormatBoxesExplainTheirPicturesWithExamples)
{
    auto w = startWindow();
    // Each case names the tool, the format box, an example to pick, and, for the expression box, a
    // date-time picture that must not be offered there.
    const struct {
        DesignState state;
        const char* box;
        const char* example;
        const char* notOffered;   // a picture of the other kind
    } cases[] = {{DesignState::DataField, "DisplayFormatEdit", "hh:nn", nullptr},
                 {DesignState::Expression, "MaskEdit", "0.00", "hh:nn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        QString placeholder, tip;
        QStringList offered;
        Component* e = insert(*w, c.state, [&](QDialog& d) {
            auto& line = child<QLineEdit>(d, QString::fromLatin1(c.box));
            // For the expression case a formula is typed into ExpressionEdit before the format box
            // is used.
            if (c.state == DesignState::Expression)
                typeInto(child<QLineEdit>(d, QStringLiteral("ExpressionEdit")), QStringLiteral("7.1 * 2"));
            placeholder = line.placeholderText();
            tip = line.toolTip();
            QToolButton* button = nullptr;
            // The examples button is a tool button inside the line edit, found by the object name
            // of its default action.
            for (QToolButton* b : line.findChildren<QToolButton*>())
                if (b->defaultAction() && b->defaultAction()->objectName() == QLatin1String("FormatExamplesButton"))
                    button = b;
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            // formatExamplesMenu returns the popup that belongs to this line edit.
            QMenu* menu = formatExamplesMenu(line);
            ASSERT_NE(menu, nullptr);
            // Waits up to 2000 ms, handling events meanwhile, until the popup is shown.
            ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                // Each action's data holds the picture it puts into the box. All of them are
                // collected so the test can show that the other kind is not offered.
                offered << a->data().toString();
                if (a->data().toString() == QLatin1String(c.example))
                    chosen = a;
            }
            ASSERT_NE(chosen, nullptr);
            // The chosen entry is clicked at the centre of its rectangle in the menu, as a user
            // would click it.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            EXPECT_EQ(line.text(), QLatin1String(c.example));
            pressOk(d);
        });
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(placeholder.isEmpty());
        // Both kinds of box are expected to explain the 0 picture character in their tooltip.
        EXPECT_TRUE(tip.contains(QLatin1String("<code>0</code>"))) << tip.toStdString();
        if (c.notOffered) {
            EXPECT_FALSE(offered.contains(QLatin1String(c.notOffered)));
        }
        // The mask is read from the element type that belongs to the tool used in this case.
        const QString mask = c.state == DesignState::Expression ? dynamic_cast<TQRDesignExpr&>(*e).mask
                                                                : dynamic_cast<TQRDesignDBText&>(*e).mask;
        EXPECT_EQ(mask, QLatin1String(c.example));
    }
}
