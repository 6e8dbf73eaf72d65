// The property toolbar: the element's type, and its text or choice list
// to change in place. What it shows and writes comes from the designer.
#include "app/mainwindow.h"

#include "app/statustext.h"
#include "designer/designercore.h"
#include "designer/document.h"
#include "designer/propertybar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QToolBar>

#include <algorithm>

namespace cm {

void MainWindow::buildPropertyBar()
{
    // The text box, the choice list or neither shows in one place of a
    // fixed width, and the type label has a fixed width too: the toolbars
    // after this one stay where they are whatever is selected.
    auto* box = new QWidget(propertyToolbar_);
    box->setObjectName(QStringLiteral("PropertyBox"));
    box->setAccessibleName(tr("Element property"));
    propertyStack_ = new QStackedLayout(box);
    propertyStack_->setContentsMargins(0, 0, 0, 0);
    propertyStack_->addWidget(new QWidget(box));   // nothing to change in place
    allComboBox_ = new QComboBox(box);
    allComboBox_->setObjectName(QStringLiteral("AllComboBox"));
    allComboBox_->setEditable(false);
    allComboBox_->setFixedWidth(149);
    allComboBox_->setMaxVisibleItems(10);
    allComboBox_->setToolTip(tr("type of element"));
    allComboBox_->setAccessibleName(tr("type of element"));
    allEdit_ = new QLineEdit(box);
    allEdit_->setObjectName(QStringLiteral("AllEdit"));
    allEdit_->setFixedWidth(149);
    allEdit_->setToolTip(tr("Elementtext"));
    allEdit_->setAccessibleName(tr("Elementtext"));
    propertyStack_->addWidget(allComboBox_);
    propertyStack_->addWidget(allEdit_);
    box->setFixedSize(149, std::max(allComboBox_->sizeHint().height(), allEdit_->sizeHint().height()));

    typeLabel_ = makeStatusLabel(tr("Element type"), propertyToolbar_);
    typeLabel_->setObjectName(QStringLiteral("TypeLabel"));
    typeLabel_->setToolTip(tr("Element type"));
    typeLabel_->setContentsMargins(6, 0, 6, 0);
    int widest = 0;
    for (const QString& text : {QStringLiteral("Cardmint"), QStringLiteral("Data Field"), QStringLiteral("Label"),
                                QStringLiteral("Image"), QStringLiteral("Shape"), QStringLiteral("Text")})
        widest = std::max(widest, typeLabel_->fontMetrics().horizontalAdvance(text));
    typeLabel_->setFixedWidth(widest + 12 + typeLabel_->fontMetrics().averageCharWidth() * 2);
    propertyToolbar_->addWidget(box);
    propertyToolbar_->addWidget(typeLabel_);
    propertyStack_->setCurrentIndex(0);

    // The caption follows every keystroke; only the user's picks write back.
    connect(allEdit_, &QLineEdit::textEdited, this, [this](const QString& text) { applyPropertyText(*designer_, text); });
    connect(allComboBox_, &QComboBox::activated, this,
            [this](int index) { applyPropertyChoice(*designer_, index, allComboBox_->itemText(index)); });
}

void MainWindow::syncPropertyBar()
{
    if (!allEdit_)
        return;
    const PropertyBarState s = propertyBarState(*designer_);
    if (!s.keepTypeLabel)
        setStatusText(*typeLabel_, s.typeLabel);
    switch (s.box) {
    case PropertyBarState::Box::None: propertyStack_->setCurrentIndex(0); break;
    case PropertyBarState::Box::Choice: propertyStack_->setCurrentWidget(allComboBox_); break;
    case PropertyBarState::Box::Text: propertyStack_->setCurrentWidget(allEdit_); break;
    }
    if (s.box == PropertyBarState::Box::Text) {
        // Typing keeps its cursor: the text is only set when it differs.
        if (allEdit_->text() != s.text) {
            const QSignalBlocker quiet(allEdit_);
            allEdit_->setText(s.text);
        }
        allEdit_->setEnabled(s.enabled);
    } else if (s.box == PropertyBarState::Box::Choice) {
        const QSignalBlocker quiet(allComboBox_);
        allComboBox_->clear();
        allComboBox_->addItems(s.choices);
        allComboBox_->setCurrentIndex(s.current);
        allComboBox_->setEnabled(s.enabled);
    }
}

} // namespace cm
