#pragma once
// Small steps that several window tests take: answering a modal dialog once
// it shows, and opening the preview as the active window.
#include "app/mainwindow.h"
#include "app/previewwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>

// Runs `answer` on the next modal dialog once it is shown (of that object
// name, when one is given).
inline void whenDialogShows(std::function<void(QDialog&)> answer, const QString& name = {})
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, name] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible() || (!name.isEmpty() && d->objectName() != name))
            return;
        timer->stop();
        timer->deleteLater();
        answer(*d);
    });
    timer->start();
}

// Opens the preview of the window's layout and makes it the active window.
inline cm::PreviewWindow* openActivePreview(cm::MainWindow& w)
{
    w.preview();
    cm::PreviewWindow* preview = w.previewWindow();
    if (preview) {
        QApplication::setActiveWindow(preview);
        preview->activateWindow();
        QCoreApplication::processEvents();
    }
    return preview;
}
