/*
 * Edits one expression element through a PropertyDialog. The constructor builds the controls and
 * fills them from the element. accept() checks the formula before the dialog may close, and
 * apply() writes every control back to the element. editExpressionElement ties these together:
 * runDialog shows the dialog and calls apply only on OK, as one document edit. The builder context
 * is made once, at construction, and shared by the builder button and the check in accept, so both
 * judge names against the same tables.
 */
#include "app/dialogs/expressiondialog.h"

#include "app/builder/builder.h"
#include "app/dialogs/formatexamples.h"
#include "designer/designercore.h"
#include "designer/document.h"
#include "designer/messageboxes.h"
#include "expr/formulacheck.h"
#include "report/design.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace cm {

namespace {

// Topic handed to PropertyDialog, which F1 and What's This open.
constexpr int kHelpContext = 90030;

} // namespace

// Every control is created with the dialog as parent, so Qt deletes them with it; context_ is
// built once from the designer and reused by openBuilder and accept.
ExpressionDialog::ExpressionDialog(DesignerCore& designer, TQRDesignExpr& element, QWidget* owner)
    : PropertyDialog(tr("Expression"), kHelpContext, owner), designer_(designer), element_(element),
      context_(makeBuilderContext(designer)), expression_(new QLineEdit(this)),
      builder_(new QPushButton(QStringLiteral("..."), this)), mask_(new QLineEdit(this)),
      alignment_(alignmentList(this)), wordWrap_(new QCheckBox(tr("Automatic &word-wrap"), this)),
      transparent_(new QCheckBox(tr("&Transparent"), this)), autoSize_(new QCheckBox(tr("Autosize wi&dth"), this)),
      autoStretch_(new QCheckBox(tr("Autostretch &height"), this)),
      resetAfterPrint_(new QCheckBox(tr("&Reset after print"), this)),
      font_(new FontButton(tr("&Font..."), designer.document().boxes(), this)),
      color_(new ColorButton(tr("&Color..."), designer.document().boxes(), this))
{
    setObjectName(QStringLiteral("ExprEditForm"));
    expression_->setObjectName(QStringLiteral("ExpressionEdit"));
    builder_->setObjectName(QStringLiteral("BuilderButton"));
    builder_->setAccessibleName(tr("Expression builder"));
    builder_->setToolTip(tr("Expression builder"));
    // Not auto-default, so Enter keeps pressing OK instead of opening the builder once the button
    // has had focus.
    builder_->setAutoDefault(false);
    // The width is the text width of the three dots plus 24 pixels of padding, so the button stays
    // narrow beside the stretching expression box.
    builder_->setFixedWidth(builder_->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    mask_->setObjectName(QStringLiteral("MaskEdit"));
    alignment_->setObjectName(QStringLiteral("AlignmentCombo"));
    // Each check box's accessible name becomes its caption without the "&" mnemonic marker.
    for (QCheckBox* box : {wordWrap_, transparent_, autoSize_, autoStretch_, resetAfterPrint_})
        nameControl(box, box->text());

    auto* grid = new QGridLayout;
    auto* formula = new QHBoxLayout;
    // Stretch factor 1 gives the expression box all spare width in the row; the builder button
    // keeps its fixed width.
    formula->addWidget(expression_, 1);
    formula->addWidget(builder_);
    grid->addWidget(labelFor(expression_, tr("&Expression"), this), 0, 0);
    grid->addLayout(formula, 0, 1);
    grid->addWidget(labelFor(mask_, tr("&Mask"), this), 1, 0);
    grid->addWidget(mask_, 1, 1);
    grid->addWidget(labelFor(alignment_, tr("&Alignment"), this), 2, 0);
    grid->addWidget(alignment_, 2, 1);
    // The check boxes span both columns, so they line up under the labels rather than the fields.
    grid->addWidget(wordWrap_, 3, 0, 1, 2);
    grid->addWidget(transparent_, 4, 0, 1, 2);
    grid->addWidget(autoSize_, 5, 0, 1, 2);
    grid->addWidget(autoStretch_, 6, 0, 1, 2);
    grid->addWidget(resetAfterPrint_, 7, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(font_);
    buttons->addWidget(color_);
    buttons->addStretch();
    grid->addLayout(buttons, 8, 0, 1, 2);
    body().addLayout(grid);
    setMinimumWidth(420);

    expression_->setText(element.expression());
    // A protected element keeps what it prints; its look may still change.
    expression_->setEnabled(!element.d.blockChange);
    // The builder only writes into the expression box, so it is locked together with that box.
    builder_->setEnabled(!element.d.blockChange);
    mask_->setText(element.mask);
    // Values of expressions are formatted with number pictures only.
    explainFormatBox(*mask_, FormatPictures::Numbers);
    wordWrap_->setChecked(element.wordWrap);
    transparent_->setChecked(element.transparent);
    autoSize_->setChecked(element.autoSize);
    autoStretch_->setChecked(element.autoStretch);
    resetAfterPrint_->setChecked(element.resetAfterPrint);
    showTextLook(element, *alignment_, *font_, *color_);
    connect(builder_, &QPushButton::clicked, this, &ExpressionDialog::openBuilder);
}

// The builder works on a copy of the text, and the box changes only when editExpression returns
// true, so cancelling the builder keeps what was typed; focus returns to the box either way.
void ExpressionDialog::openBuilder()
{
    QString text = expression_->text();
    if (editExpression(this, context_, text))
        expression_->setText(text);
    expression_->setFocus();
}

// Overrides QDialog::accept so OK or Enter closes the dialog only when the formula passes; on a
// fault the message is shown and the dialog stays open, so runDialog never applies a rejected
// formula.
void ExpressionDialog::accept()
{
    if (!expression_->isEnabled()) {   // protected: the formula is not ours to judge
        PropertyDialog::accept();
        return;
    }
    // A bare name may be a field of a table that is not open now; it counts
    // as a fault only when every table it could come from is open.
    const bool namesMustResolve = !context_.tables.empty() && context_.dataSets->size() == context_.tables.size();
    // An empty result means the text is usable; any other text describes the fault and is put into
    // the message.
    const QString fault =
        formulaFault(expression_->text(), context_.dataSets.get(), context_.local.get(), namesMustResolve);
    if (!fault.isEmpty()) {
        designer_.document().boxes().error(tr("The expression cannot be used: %1").arg(fault));
        expression_->setFocus();
        return;
    }
    PropertyDialog::accept();
}

// Runs only through runDialog's callback after accept has passed. For a protected element the
// disabled box still holds the element's own expression, so writing it back leaves that expression
// as it was.
void ExpressionDialog::apply()
{
    element_.autoSize = autoSize_->isChecked();
    element_.autoStretch = autoStretch_->isChecked();
    element_.wordWrap = wordWrap_->isChecked();
    element_.setExpression(expression_->text());
    element_.mask = mask_->text();
    element_.transparent = transparent_->isChecked();
    element_.resetAfterPrint = resetAfterPrint_->isChecked();
    // Alignment, font and colour go through the shared helper, which writes alignment only when an
    // entry is picked.
    writeTextLook(element_, *alignment_, *font_, *color_);
}

// The lambda captures the stack dialog by reference, which holds because runDialog returns before
// the dialog is destroyed.
bool editExpressionElement(DesignerCore& designer, TQRDesignExpr& element, QWidget* owner)
{
    ExpressionDialog dialog(designer, element, owner);
    return runDialog(dialog, designer.document(), [&] { dialog.apply(); });
}

} // namespace cm
