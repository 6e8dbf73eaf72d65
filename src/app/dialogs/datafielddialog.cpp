/*
 * Builds the property dialog for a data-field element. The constructor picks the data sets the
 * element may use, fills the field list from the element's set and copies the element's options
 * into the controls; apply writes them back. editDataField runs the dialog through runDialog, so
 * apply runs only on OK and inside one document change. Fields are listed by display label, and
 * apply maps the chosen label back to a field name.
 */
#include "app/dialogs/datafielddialog.h"

#include "app/dialogs/formatexamples.h"
#include "designer/designercore.h"
#include "designer/designobjects.h"
#include "designer/document.h"
#include "report/design.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace cm {

namespace {

// Null for no component, no data set or an empty name. Otherwise it is the field the data set's
// fieldIndex finds, or null when the set has no field of that name.
const FieldDef* findField(const TDataSetComponent* set, const QString& name)
{
    const DataSet* ds = set ? set->dataSet() : nullptr;
    if (!ds || name.isEmpty())
        return nullptr;
    const int index = ds->fieldIndex(name);
    return index >= 0 ? &ds->field(index) : nullptr;
}

} // namespace

DataFieldDialog::DataFieldDialog(DesignerCore& designer, TQRDesignDBText& element, QWidget* owner)
    : PropertyDialog(designer.message(QStringLiteral("Datafield"), tr("Data field")), 90028, owner),
      designer_(designer), element_(element), dataSetList_(new QComboBox(this)), fieldList_(new QComboBox(this)),
      suppress_(new QCheckBox(tr("Suppress printing of repeated values"), this)),
      reprintOnPage_(new QCheckBox(tr("Reprint suppressed data field on new page"), this)),
      reprintOnGroup_(new QCheckBox(tr("Reprint suppressed data field on start of new group"), this)),
      blankIfZero_(new QCheckBox(tr("Suppress printing if value of data field is 0"), this)),
      font_(new FontButton(tr("&Font..."), designer.document().boxes(), this)),
      color_(new ColorButton(tr("&Color..."), designer.document().boxes(), this)), alignment_(alignmentList(this)),
      transparent_(new QCheckBox(tr("Transparent"), this)), wordWrap_(new QCheckBox(tr("Automatic word-wrap"), this)),
      autoSize_(new QCheckBox(tr("Autosize width"), this)),
      autoStretch_(new QCheckBox(tr("Autostretch height"), this)), mask_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("DBTextEditForm"));
    dataSetList_->setObjectName(QStringLiteral("DatasetCombobox"));
    fieldList_->setObjectName(QStringLiteral("DataFieldComboBox"));
    nameControl(dataSetList_, tr("Data set"));
    alignment_->setObjectName(QStringLiteral("AlignmentCombo"));
    mask_->setObjectName(QStringLiteral("DisplayFormatEdit"));
    for (QCheckBox* box : {suppress_, reprintOnPage_, reprintOnGroup_, blankIfZero_, transparent_, wordWrap_,
                           autoSize_, autoStretch_})
        nameControl(box, box->text());

    auto* top = new QHBoxLayout;
    top->addWidget(dataSetList_);
    // The field list is the dialog's main control: it carries a visible label.
    top->addWidget(labelFor(fieldList_, tr("Fiel&d:"), this));
    top->addWidget(fieldList_, 1);
    body().addLayout(top);
    auto* grid = new QGridLayout;
    grid->addWidget(suppress_, 0, 0, 1, 2);
    grid->addWidget(reprintOnPage_, 1, 0, 1, 2);
    grid->addWidget(reprintOnGroup_, 2, 0, 1, 2);
    grid->addWidget(blankIfZero_, 3, 0, 1, 2);
    grid->addWidget(font_, 4, 0);
    grid->addWidget(color_, 4, 1);
    grid->addWidget(labelFor(alignment_, tr("&Alignment"), this), 5, 0);
    grid->addWidget(alignment_, 5, 1);
    grid->addWidget(transparent_, 6, 0, 1, 2);
    grid->addWidget(wordWrap_, 7, 0, 1, 2);
    grid->addWidget(autoSize_, 8, 0, 1, 2);
    grid->addWidget(autoStretch_, 9, 0, 1, 2);
    grid->addWidget(labelFor(mask_, tr("Display &Format"), this), 10, 0);
    grid->addWidget(mask_, 10, 1);
    body().addLayout(grid);

    // The data sets offered: the one new data elements get, and the
    // element's own when it is another.
    if (TDataSetComponent* offered = designer.dataSetForNewElement())
        dataSets_.emplace_back(offered);
    // The element's own set is added only when it differs from the offered one, so the list holds
    // zero, one or two sets.
    if (element.dataSet && (dataSets_.empty() || dataSets_.front() != element.dataSet))
        dataSets_.emplace_back(element.dataSet.data());
    // With fewer than two sets there is nothing to choose: the combo box is hidden and the field
    // list widens to fill the row.
    if (dataSets_.size() < 2) {
        // An unbound element is bound at once; that stays even on Cancel.
        if (!element.dataSet && !dataSets_.empty()) {
            // This binding is a document change of its own, made before the dialog runs.
            designer.document().beginChange();
            element.dataSet = dataSets_.front();
            designer.document().endChange();
        }
        dataSetList_->hide();
        fieldList_->setMinimumWidth(433);
    } else {
        // The combo box's indexes match dataSets_, so chosenDataSet maps the current index
        // straight back. The element's own set becomes current.
        for (const auto& set : dataSets_) {
            dataSetList_->addItem(set->name());
            if (set == element.dataSet)
                dataSetList_->setCurrentIndex(dataSetList_->count() - 1);
        }
        // Picking another set only refills the field list; the element is not rebound until apply.
        connect(dataSetList_, &QComboBox::activated, this, [this] { fillFields(chosenDataSet()); });
    }
    if (element.dataSet)
        setWindowTitle(windowTitle() + u' ' + element.dataSet->name());

    // bound is looked up in the element's set by the stored field name. An unbound element, or a
    // name the set does not have, leaves it null.
    const FieldDef* bound = findField(element.dataSet, element.dataField());
    fillFields(element.dataSet);
    // A blocked element keeps its data set and field, so both lists are disabled.
    if (element.d.blockChange) {
        dataSetList_->setEnabled(false);
        fieldList_->setEnabled(false);
    }
    // Autostretch keeps the element's setting for string and memo fields, for a field that cannot
    // be found and for an empty field. Any other field shows it unchecked. The box is enabled only
    // when the element's parent is a band.
    const bool textField = !bound || bound->type == FieldType::String || bound->type == FieldType::Memo;
    autoStretch_->setChecked(textField || element.dataField().isEmpty() ? element.autoStretch : false);
    autoStretch_->setEnabled(isBand(element.parentControl()));
    mask_->setText(element.mask);
    // String fields take no display format. An unknown field is explained with both the date/time
    // pictures and the number pictures.
    mask_->setEnabled(!(bound && bound->type == FieldType::String));
    explainFormatBox(*mask_, !bound                            ? FormatPictures::Both
                             : isDateTimeField(bound->type) ? FormatPictures::DatesAndTimes
                                                            : FormatPictures::Numbers);
    suppress_->setChecked(element.suppressRepeatedValues);
    // The reprint boxes show checked only when suppression is on, and are enabled or disabled as
    // the suppress box is checked or cleared.
    reprintOnPage_->setChecked(element.suppressRepeatedValues && element.reprintOnNewPage);
    reprintOnGroup_->setChecked(element.suppressRepeatedValues && element.reprintOnNewGroup);
    reprintOnPage_->setEnabled(element.suppressRepeatedValues);
    reprintOnGroup_->setEnabled(element.suppressRepeatedValues);
    connect(suppress_, &QCheckBox::toggled, reprintOnPage_, &QWidget::setEnabled);
    connect(suppress_, &QCheckBox::toggled, reprintOnGroup_, &QWidget::setEnabled);
    blankIfZero_->setChecked(element.blankIfZero);
    transparent_->setChecked(element.transparent);
    wordWrap_->setChecked(element.wordWrap);
    autoSize_->setChecked(element.autoSize);
    showTextLook(element, *alignment_, *font_, *color_);
}

TDataSetComponent* DataFieldDialog::chosenDataSet() const
{
    const int i = dataSetList_->currentIndex();
    // An index of -1 or one past the list gives null.
    return i >= 0 && i < int(dataSets_.size()) ? dataSets_[size_t(i)].data() : nullptr;
}

// The display labels of the visible fields, as new data elements offer them.
void DataFieldDialog::fillFields(TDataSetComponent* dataSet)
{
    // The list is cleared first, so a component without a data set leaves it empty.
    fieldList_->clear();
    const DataSet* ds = dataSet ? dataSet->dataSet() : nullptr;
    if (!ds)
        return;
    QStringList labels;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const FieldDef& f = ds->field(i);
        // Hidden fields and names starting with two underscores are not offered.
        if (f.visible && !f.name.startsWith(QLatin1String("__")))
            labels << f.label();
    }
    if (designer_.options().datafieldsSorted)
        labels.sort(Qt::CaseInsensitive);
    fieldList_->addItems(labels);
    // No item is current until a field's name or label matches the element's field, ignoring case.
    // The match is looked up by label after any sorting.
    fieldList_->setCurrentIndex(-1);
    const QString current = element_.dataField();
    for (int i = 0; i < ds->fieldCount() && !current.isEmpty(); ++i) {
        const FieldDef& f = ds->field(i);
        if (f.name.compare(current, Qt::CaseInsensitive) == 0 || f.label().compare(current, Qt::CaseInsensitive) == 0) {
            // findText matches the label exactly; when two fields share a label, the first in the
            // list is taken.
            fieldList_->setCurrentIndex(fieldList_->findText(f.label()));
            break;
        }
    }
}

void DataFieldDialog::apply()
{
    // Only the visible data-set list can rebind the element.
    if (dataSets_.size() >= 2) {
        if (TDataSetComponent* chosen = chosenDataSet())
            element_.dataSet = chosen;
    }
    element_.suppressRepeatedValues = suppress_->isChecked();
    element_.reprintOnNewPage = reprintOnPage_->isChecked();
    element_.reprintOnNewGroup = reprintOnGroup_->isChecked();
    element_.blankIfZero = blankIfZero_->isChecked();
    element_.wordWrap = wordWrap_->isChecked();
    element_.mask = mask_->text();
    // A disabled autostretch box (the element is not in a band) leaves the element's setting
    // untouched.
    if (autoStretch_->isEnabled())
        element_.autoStretch = autoStretch_->isChecked();
    const DataSet* ds = element_.dataSet ? element_.dataSet->dataSet() : nullptr;
    // With no field chosen, the data field and caption stay as they were.
    if (element_.dataSet && fieldList_->currentIndex() >= 0) {
        const QString entry = fieldList_->currentText();
        QString name = entry;
        // The first field whose label equals the entry gives the name. A label no field has is
        // stored as the name itself. The caption always gets the label.
        for (int i = 0; ds && i < ds->fieldCount(); ++i) {
            if (ds->field(i).label() == entry) {
                name = ds->field(i).name;
                break;
            }
        }
        element_.setDataField(name);
        element_.setCaption(entry);
    }
    element_.autoSize = autoSize_->isChecked();
    element_.transparent = transparent_->isChecked();
    writeTextLook(element_, *alignment_, *font_, *color_);
}

// True on OK, after the values were applied. Cancel changes nothing beyond a binding the
// constructor already made.
bool editDataField(DesignerCore& designer, TQRDesignDBText& element, QWidget* owner)
{
    DataFieldDialog dialog(designer, element, owner);
    return runDialog(dialog, designer.document(), [&] { dialog.apply(); });
}

} // namespace cm
