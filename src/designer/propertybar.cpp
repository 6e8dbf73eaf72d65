/*
 * Builds the property toolbar's state from the document's selection and writes toolbar edits back
 * as document changes. propertyBarState offers a box only when exactly one component is selected
 * and picks it by dynamic type: a text box for text elements, a choice list for bands, data fields
 * and shapes. For bands and shapes the list position is the index into kBandKinds or kShapes, so
 * applyPropertyChoice maps an index back through the same table; data fields are matched by label
 * text instead. Each write-back runs between beginChange and endChange, and the element is then
 * looked up by name and selected alone.
 */
#include "designer/propertybar.h"

#include "designer/designercore.h"
#include "designer/designobjects.h"
#include "designer/document.h"
#include "report/design.h"

#include <QCoreApplication>
#include <array>

namespace cm {

namespace {

// List position to shape kind, both ways.
constexpr std::array<TQRShapeType, 6> kShapes{TQRShapeType::qrsCircle,       TQRShapeType::qrsHorLine,
                                              TQRShapeType::qrsRectangle,    TQRShapeType::qrsRightAndLeft,
                                              TQRShapeType::qrsTopAndBottom, TQRShapeType::qrsVertLine};
// Runtime message keys, parallel to kShapes; kShapeTexts holds the text used when a key is not in
// the message table.
constexpr std::array<const char16_t*, 6> kShapeKeys{u"ShapeCircle",         u"ShapeHorizontalLine",
                                                    u"ShapeRectangle",      u"ShapeLeftRightLines",
                                                    u"ShapeTopBottomLines", u"ShapeVerticalLine"};
constexpr std::array<const char*, 6> kShapeTexts{"Circle",           "horizontal line",  "Rectangle",
                                                 "left/right lines", "top/bottom lines", "vertical line"};

// The band kinds the choice list offers, by position.
struct BandKind {
    TQRBandType type;
    const char* text;
};
// A kind's position here is both the list position shown and the index applyPropertyChoice reads
// back.
constexpr std::array<BandKind, 8> kBandKinds{{{TQRBandType::rbColumnHeader, "Column header"},
                                              {TQRBandType::rbDetail, "Detail"},
                                              {TQRBandType::rbGroupFooter, "Group footer"},
                                              {TQRBandType::rbGroupHeader, "Group header"},
                                              {TQRBandType::rbPageHeader, "Page header"},
                                              {TQRBandType::rbPageFooter, "Page footer"},
                                              {TQRBandType::rbSummary, "Summary"},
                                              {TQRBandType::rbTitle, "Title"}}};

// A runtime message; a key the table lacks gives the empty text.
QString message(DesignerCore& designer, const char16_t* key)
{
    return designer.document().loader().runtimeMessages.textOr(QStringView(key), QString());
}

bool editable(Component& c)
{
    const BlockFlags f = blockFlagsOf(c);
    // Either flag makes the element read-only in the toolbar.
    return !f.blockChange && !f.blockEdit;
}

Component* firstSelected(DesignerCore& designer)
{
    const std::vector<Component*> selection = designer.document().selection();
    return selection.empty() ? nullptr : selection.front();
}

} // namespace

PropertyBarState propertyBarState(DesignerCore& designer)
{
    PropertyBarState s;
    const std::vector<Component*> selection = designer.document().selection();
    // With no selection the label reads the product name, with several it is empty; either way no
    // box is shown and enabled stays false.
    if (selection.size() != 1) {
        s.typeLabel = selection.empty() ? QStringLiteral("Cardmint") : QString();
        return s;
    }
    Component* e = selection.front();
    s.enabled = editable(*e);
    if (auto* label = dynamic_cast<TQRDesignLabel*>(e)) {
        s.typeLabel = message(designer, u"Text");
        s.box = PropertyBarState::Box::Text;
        s.text = label->caption();
    } else if (auto* band = dynamic_cast<TQRDesignBand*>(e)) {
        s.typeLabel = message(designer, u"Label");
        s.box = PropertyBarState::Box::Choice;
        // A band whose kind is not in the table leaves current at -1.
        for (const BandKind& k : kBandKinds) {
            if (k.type == band->bandType())
                s.current = int(s.choices.size());
            s.choices << QCoreApplication::translate("PropertyBar", k.text);
        }
    } else if (auto* field = dynamic_cast<TQRDesignDBText*>(e)) {
        s.box = PropertyBarState::Box::Choice;
        // Without a data set the list stays empty and the toolbar keeps its previous label.
        if (const DataSet* ds = field->dataSet ? field->dataSet->dataSet() : nullptr) {
            s.typeLabel = message(designer, u"Data Field");
            for (int i = 0; i < ds->fieldCount(); ++i) {
                const FieldDef& f = ds->field(i);
                // Hidden fields are left out, so a list position need not equal a field index.
                if (!f.visible)
                    continue;
                s.choices << f.label();
                if (f.name == field->dataField())
                    s.current = int(s.choices.size()) - 1;
            }
        } else {
            s.keepTypeLabel = true;
        }
        // An unbound field, or one bound to a hidden field, shows the first choice.
        if (s.current < 0 && !s.choices.isEmpty())
            s.current = 0;
    } else if (dynamic_cast<TQRDesignImage*>(e)) {
        s.typeLabel = message(designer, u"Image");
    } else if (auto* shape = dynamic_cast<TQRDesignShape*>(e)) {
        s.typeLabel = message(designer, u"Shape");
        s.box = PropertyBarState::Box::Choice;
        for (size_t i = 0; i < kShapes.size(); ++i) {
            s.choices << designer.document().loader().runtimeMessages.textOr(QStringView(kShapeKeys[i]),
                                                                             QString::fromLatin1(kShapeTexts[i]));
            if (kShapes[i] == shape->shape)
                s.current = int(i);
        }
    }
    return s;
}

void applyPropertyText(DesignerCore& designer, const QString& text)
{
    auto* label = dynamic_cast<TQRDesignLabel*>(firstSelected(designer));
    // Equal text or a non-text selection changes nothing and opens no change.
    if (!label || label->caption() == text || !editable(*label))
        return;
    Document& doc = designer.document();
    // The element's name is the merge key, so typing moves on to a new step when another element
    // is edited.
    doc.beginChange(QCoreApplication::translate("PropertyBar", "text"), label->name());
    label->setCaption(text);
    doc.endChange();
    designer.refreshSelection();
}

void applyPropertyChoice(DesignerCore& designer, int index, const QString& text)
{
    Component* e = firstSelected(designer);
    // An index of -1 means nothing was picked.
    if (!e || index < 0 || !editable(*e))
        return;
    Document& doc = designer.document();
    if (auto* field = dynamic_cast<TQRDesignDBText*>(e)) {
        const DataSet* ds = field->dataSet ? field->dataSet->dataSet() : nullptr;
        if (ds) {
            // The index is not used here: with fields A (hidden) and B, B sits at list position 0
            // but field index 1, so the picked label is matched against every field.
            doc.beginChange(QCoreApplication::translate("PropertyBar", "data field"));
            // Two fields with one label: the later one wins.
            for (int i = 0; i < ds->fieldCount(); ++i) {
                if (ds->field(i).label() == text) {
                    field->setDataField(ds->field(i).name);
                    // The caption takes the field's label, so the element shows the name the list
                    // offered.
                    field->setCaption(ds->field(i).label());
                }
            }
            // No matching label leaves the layout as it was, so no step is recorded.
            doc.endChange();
        }
    } else if (auto* shape = dynamic_cast<TQRDesignShape*>(e); shape && index < int(kShapes.size())) {
        doc.beginChange(QCoreApplication::translate("PropertyBar", "shape"));
        shape->shape = kShapes[size_t(index)];
        doc.endChange();
    } else if (auto* band = dynamic_cast<TQRDesignBand*>(e); band && index < int(kBandKinds.size())) {
        doc.beginChange(QCoreApplication::translate("PropertyBar", "band kind"));
        band->setBandType(kBandKinds[size_t(index)].type);
        // A new band kind can move the band, so the bands are reordered and laid out again inside
        // the same undo step.
        doc.report().orderBands();
        doc.report().arrangeBands();
        doc.endChange();
    }
    // Reached even when nothing changed; the element is found again by name for the reselection.
    const QString name = e->name();
    designer.clearSelection();
    designer.select(doc.findComponent(name));
}

} // namespace cm
