// Printing from the window: the job in the print queue is named after the
// layout and the cards it holds, and lines print as wide as the PDF export
// draws them, at a printer's real resolution.
#include "windowfixture.h"
#include "pdfraster.h"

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

// How thick the left side of the card's outermost frame is, in dots at `dpi`.
int frameThickness(const QString& pdf, int dpi)
{
    const std::vector<QImage> pages = cmtest::rasterisePdf(pdf, dpi, 1);
    if (pages.empty())
        return -1;
    const QImage& page = pages.front();
    const QRect ink = cmtest::inkBounds(page);
    int n = 0;
    for (int x = ink.left(); x <= ink.right() && qGray(page.pixel(x, ink.center().y())) < 128; ++x)
        ++n;
    return n;
}

// Demo1's frame is a rectangle drawn with a pen 3 pixels wide.
TEST_F(WindowTest, PrintJobsAreNamedAfterTheLayoutAndTheCardsAndLinesKeepTheirWidth)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() || !cmtest::canRasterisePdf())
        GTEST_SKIP() << "pdfinfo and pdftoppm (poppler-utils) are not installed";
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

    // The same cards exported to PDF.
    const QString exported = dir.filePath(QStringLiteral("exported.pdf"));
    QProcess cli;
    cli.start(QStringLiteral(CARDMINT_CLI),
              {QStringLiteral("render"), QStringLiteral("--layout"), QStringLiteral(CARDMINT_SOURCE_DIR "/demo/Demo1.qr2"),
               QStringLiteral("--log"), w->logTable()->resolvedPath(), QStringLiteral("--filter"),
               QStringLiteral("(Band = '20M')"), QStringLiteral("--pdf"), exported});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    constexpr int Dpi = 300;   // 3 pixels at 96 dpi: 9.4 dots
    const int fromExport = frameThickness(exported, Dpi);
    EXPECT_NEAR(fromExport, 9, 1);
    EXPECT_NEAR(frameThickness(pdf, Dpi), fromExport, 1);
}

} // namespace
