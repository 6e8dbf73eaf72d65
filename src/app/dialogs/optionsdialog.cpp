/*
 * Edits the designer's own options and two settings that are stored with the layout. The
 * constructor builds the controls and fills them from DesignerOptions and the report, and apply
 * writes them back. Band names, frames, grid and keyboard steps go straight into DesignerOptions.
 * The unit and the ruler change the report inside beginChange and endChange, and only when they
 * differ. editDesignerOptions runs the dialog itself instead of through runDialog, so only the
 * unit and ruler part becomes a document change.
 */
#include "app/dialogs/optionsdialog.h"

#include "designer/designercore.h"
#include "designer/document.h"
#include "report/design.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

namespace cm {

namespace {

// Same order as the entries added to unit_: combo index i stands for kUnits[i] in both directions.
constexpr TQRUnit kUnits[] = {TQRUnit::MM, TQRUnit::Inches, TQRUnit::Characters};
constexpr int kMaxSetting = 65535;   // the designer keeps these as 16-bit values

// Digits only, at most five (65535 fits), with arrows that step by whole numbers and stop at 0.
NumberBox* stepBox(QWidget* parent, const QString& objectName)
{
    auto* box = new NumberBox(NumberBox::Keys::Digits, NumberBox::Step::WholeAbove0, parent);
    box->setObjectName(objectName);
    box->setMaxLength(5);
    return box;
}

// A whole number from the box within [low, 65535]; `value` unchanged when none.
void takeWhole(const NumberBox* box, int& value, int low)
{
    if (int v = 0; readWholeNumber(box->text(), v))
        value = std::clamp(v, low, kMaxSetting);
}

} // namespace

OptionsDialog::OptionsDialog(DesignerCore& designer, QWidget* owner)
    : PropertyDialog(tr("Options"), 90043, owner), designer_(designer),
      bandNames_(new QCheckBox(tr("Show band-names"), this)),
      bandNameFont_(new FontButton(tr("&Font..."), designer.document().boxes(), this)),
      frames_(new QCheckBox(tr("Show component frames at design time"), this)),
      solid_(new QRadioButton(tr("Solid"), this)), dashed_(new QRadioButton(tr("Dashed"), this)),
      dotted_(new QRadioButton(tr("Dotted"), this)),
      frameColor_(new ColorButton(tr("&Color..."), designer.document().boxes(), this)), unit_(new QComboBox(this)),
      ruler_(new QCheckBox(tr("Show band-ruler"), this)), gridX_(stepBox(this, QStringLiteral("GridXEdit"))),
      gridY_(stepBox(this, QStringLiteral("GridYEdit"))), stepX_(stepBox(this, QStringLiteral("KeyboardXEdit"))),
      stepY_(stepBox(this, QStringLiteral("KeyboardYEdit")))
{
    setObjectName(QStringLiteral("OptionsForm"));
    unit_->setObjectName(QStringLiteral("UnitCombo"));
    unit_->addItems({tr("MM"), tr("Inches"), tr("Characters")});
    // The cast holds because every widget in the list is a check box or a radio button.
    for (QWidget* w : std::initializer_list<QWidget*>{bandNames_, frames_, solid_, dashed_, dotted_, ruler_})
        nameControl(w, static_cast<QAbstractButton*>(w)->text());
    nameControl(bandNameFont_, tr("Band-name font"));
    nameControl(frameColor_, tr("Component frame color"));
    // The group makes the three line styles exclusive of one another.
    auto* lineGroup = new QButtonGroup(this);
    lineGroup->addButton(solid_);
    lineGroup->addButton(dashed_);
    lineGroup->addButton(dotted_);

    auto* bands = new QGroupBox(tr("Bands"), this);
    auto* bandGrid = new QGridLayout(bands);
    bandGrid->addWidget(bandNames_, 0, 0);
    bandGrid->addWidget(bandNameFont_, 0, 1);
    bandGrid->addWidget(ruler_, 1, 0, 1, 2);
    body().addWidget(bands);

    auto* frames = new QGroupBox(tr("Component frames"), this);
    auto* frameGrid = new QGridLayout(frames);
    frameGrid->addWidget(frames_, 0, 0, 1, 3);
    auto* line = new QGroupBox(tr("Line"), frames);
    auto* lineRow = new QHBoxLayout(line);
    lineRow->addWidget(solid_);
    lineRow->addWidget(dashed_);
    lineRow->addWidget(dotted_);
    frameGrid->addWidget(line, 1, 0, 1, 2);
    frameGrid->addWidget(frameColor_, 1, 2);
    body().addWidget(frames);

    auto* grid = new QGridLayout;
    grid->addWidget(labelFor(unit_, tr("&Unit"), this), 0, 0);
    grid->addWidget(unit_, 0, 1);
    grid->addWidget(labelFor(gridX_, tr("Grid size &X:"), this), 1, 0);
    grid->addWidget(gridX_, 1, 1);
    grid->addWidget(labelFor(gridY_, tr("Grid size &Y:"), this), 1, 2);
    grid->addWidget(gridY_, 1, 3);
    grid->addWidget(labelFor(stepX_, tr("&Keyboard grid size X:"), this), 2, 0);
    grid->addWidget(stepX_, 2, 1);
    grid->addWidget(labelFor(stepY_, tr("Keyboard &grid size Y:"), this), 2, 2);
    grid->addWidget(stepY_, 2, 3);
    body().addLayout(grid);

    // On a photo card every new text would otherwise need its own tick.
    newTextsTransparent_ = new QCheckBox(tr("New texts are &transparent"), this);
    newTextsTransparent_->setObjectName(QStringLiteral("NewTextsTransparent"));
    newTextsTransparent_->setToolTip(tr("New texts and data fields get no background, so a picture behind them shows.\n"
                                        "Kept for the next start."));
    nameControl(newTextsTransparent_, newTextsTransparent_->text());
    body().addWidget(newTextsTransparent_);

    const DesignerOptions& o = designer.options();
    TQRDesignReport& report = designer.document().report();
    bandNames_->setChecked(o.showBandNames);
    bandNameFont_->setFont(o.bandNameFont);
    frames_->setChecked(o.showComponentFrames);
    // Only solid, dash and dot have a button; any other stored style leaves all three unchecked,
    // and apply then keeps the stored style.
    switch (TPenStyle(o.componentFrameStyle)) {
    case TPenStyle::psSolid: solid_->setChecked(true); break;
    case TPenStyle::psDash: dashed_->setChecked(true); break;
    case TPenStyle::psDot: dotted_->setChecked(true); break;
    default: break;
    }
    frameColor_->setColor(o.componentFrameColor);
    // Starts at -1, so a report unit that is not in kUnits shows no entry; apply then keeps the
    // report's unit.
    unit_->setCurrentIndex(-1);
    for (int i = 0; i < 3; ++i)
        if (kUnits[i] == report.units())
            unit_->setCurrentIndex(i);
    ruler_->setChecked(report.page.ruler());
    gridX_->setText(QString::number(o.gridSizeX));
    gridY_->setText(QString::number(o.gridSizeY));
    stepX_->setText(QString::number(o.keyboardMoveX));
    stepY_->setText(QString::number(o.keyboardMoveY));
    newTextsTransparent_->setChecked(o.newTextsTransparent);
}

// Runs only after OK. The designer options are written directly, outside any document change, and
// the unit and ruler are written inside one.
void OptionsDialog::apply()
{
    DesignerOptions& o = designer_.options();
    o.showBandNames = bandNames_->isChecked();
    o.bandNameFont.assignQuietly(bandNameFont_->font());
    o.showComponentFrames = frames_->isChecked();
    // With no button checked, the stored style stays unchanged.
    if (solid_->isChecked())
        o.componentFrameStyle = int(TPenStyle::psSolid);
    else if (dashed_->isChecked())
        o.componentFrameStyle = int(TPenStyle::psDash);
    else if (dotted_->isChecked())
        o.componentFrameStyle = int(TPenStyle::psDot);
    o.componentFrameColor = frameColor_->color();
    // The snapping grid divides positions: it stays at 1 or more.
    takeWhole(gridX_, o.gridSizeX, 1);
    takeWhole(gridY_, o.gridSizeY, 1);
    // Keyboard steps may be 0, unlike the grid.
    takeWhole(stepX_, o.keyboardMoveX, 0);
    takeWhole(stepY_, o.keyboardMoveY, 0);
    o.newTextsTransparent = newTextsTransparent_->isChecked();

    // The unit and the ruler are stored with the layout: changing them is an edit.
    Document& document = designer_.document();
    TQRDesignReport& report = document.report();
    const int chosen = unit_->currentIndex();
    const TQRUnit unit = chosen >= 0 ? kUnits[chosen] : report.units();
    // Opens a change only when the unit or the ruler really differs, so OK with the same values
    // records no layout change.
    if (unit != report.units() || ruler_->isChecked() != report.page.ruler()) {
        document.beginChange();
        report.setUnits(unit);
        report.page.setRuler(ruler_->isChecked());
        document.endChange();
    }
    // The refresh always runs, because the display options above show on screen even when the
    // layout is unchanged.
    document.refresh();
}

// Calls finishLayout and exec itself and applies only when accepted; returns whether OK was
// pressed.
bool editDesignerOptions(DesignerCore& designer, QWidget* owner)
{
    OptionsDialog dialog(designer, owner);
    dialog.finishLayout();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.apply();
    return true;
}

} // namespace cm
