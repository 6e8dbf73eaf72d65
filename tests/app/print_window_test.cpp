// Printing from the window: the job in the print queue is named after the
// layout and the cards it holds.
#include "windowfixture.h"

#include "app/datatab.h"
#include "app/mainactions.h"
#include "engine/print/qtprintdevice.h"
#include "logbook/logtable.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPrintDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

using namespace cm;

namespace {

// The print dialog is accepted as soon as it shows.
void acceptPrintDialog()
{
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    timer->start();
}

// The document title of a PDF as poppler reads it.
QString pdfTitle(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf});
    if (!info.waitForFinished(30000))
        return QString();
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Title:")))
            return line.mid(6).trimmed();
    return QString();
}

TEST_F(WindowTest, PrintJobsAreNamedAfterTheLayoutAndTheCards)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    auto w = startWindow();
    w->showDatabase();
    ASSERT_TRUE(w->dataTab().applyFilter(QStringLiteral("(Band = '20M')")));
    const int cards = w->logTable()->recordCount();
    ASSERT_GT(cards, 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    w->setPrintDeviceMaker([&pdf](const QString&) {
        auto device = std::make_unique<TQRQtPrintDevice>(TQRQtPrintDevice::PrintToFile{}, pdf);
        device->printer().setResolution(600);
        return device;
    });
    acceptPrintDialog();
    w->actions().print->trigger();
    ASSERT_TRUE(QFileInfo::exists(pdf)) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(pdfTitle(pdf), QStringLiteral("Demo1 \u2013 %1 cards").arg(cards));
}

} // namespace
