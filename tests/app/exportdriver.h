#pragma once
// The preview's export dialog driven as a user drives it: the format chosen
// with the keyboard, the name typed, the tick box clicked and Export
// pressed. A dialog that stays open after Export (it showed an error) is
// then cancelled, so that the test goes on.
#include "app/exportdialog.h"
#include "app/previewwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

struct ExportAnswers {
    cm::ExportChoice::Format format = cm::ExportChoice::Format::Pdf;
    QString fileName;
    int dpi = 0;        // 0: as the dialog offers it
    int quality = -1;   // -1: as the dialog offers it
    bool markSent = false;
};

inline void typeIntoField(QWidget* field, const QString& text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Answers the export dialog once it shows.
inline void answerExportDialog(const ExportAnswers& a)
{
    QTimer::singleShot(0, [a] {
        auto* dialog = qobject_cast<cm::ExportDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no export dialog";
            return;
        }
        auto* format = dialog->findChild<QComboBox*>(QStringLiteral("ExportFormat"));
        format->setFocus();
        QTest::keyClick(format, Qt::Key_Home);
        for (int i = 0; i < int(a.format); ++i)
            QTest::keyClick(format, Qt::Key_Down);
        typeIntoField(dialog->findChild<QLineEdit*>(QStringLiteral("ExportFile")), a.fileName);
        if (a.dpi > 0)
            typeIntoField(dialog->findChild<QSpinBox*>(QStringLiteral("ExportDpi")), QString::number(a.dpi));
        if (a.quality >= 0)
            typeIntoField(dialog->findChild<QSpinBox*>(QStringLiteral("ExportQuality")), QString::number(a.quality));
        auto* mark = dialog->findChild<QCheckBox*>(QStringLiteral("ExportMarkSent"));
        if (mark->isChecked() != a.markSent)
            QTest::mouseClick(mark, Qt::LeftButton, {}, QPoint(8, mark->height() / 2));
        QAbstractButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
}

inline void exportCards(cm::PreviewWindow& preview, const ExportAnswers& a)
{
    answerExportDialog(a);
    preview.action(QStringLiteral("Export"))->trigger();
}
