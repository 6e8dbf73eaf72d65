// cardmint [LAYOUT.QR2]: the card designer's window.
#include "app/appicons.h"
#include "app/apppaths.h"
#include "app/mainwindow.h"
#include "app/qtmessageboxes.h"
#include "app/splash.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTimer>
#include <QMessageBox>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

// An exception that reaches the event loop is shown, not a crash.
class CardmintApplication : public QApplication {
public:
    using QApplication::QApplication;

    // Qt delivers every event through notify. A std::exception thrown while it is handled is shown
    // in a critical box over the active window, and the event counts as not handled. Exceptions of
    // other types are not caught here.
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            // The exception's text is decoded as local 8-bit.
            QMessageBox::critical(activeWindow(), QStringLiteral("Cardmint"), QString::fromLocal8Bit(error.what()));
        }
        return false;
    }
};

// The window needs its boxes when it is made, and the boxes want the
// window as their parent: they are made again once it exists.
class WindowBoxes : public cm::MessageBoxes {
public:
    // Replaces the parentless boxes with boxes parented to the window; from then on, each
    // forwarding method below reaches the new boxes.
    void attach(QWidget* window) { boxes_ = std::make_unique<cm::QtMessageBoxes>(window); }

    // Each override passes its call unchanged to whichever boxes are current.
    void error(const QString& text) override { boxes_->error(text); }
    void information(const QString& text) override { boxes_->information(text); }
    bool confirm(const QString& text) override { return boxes_->confirm(text); }
    Answer ask(const QString& text, bool withCancel) override { return boxes_->ask(text, withCancel); }
    Answer askDefaultNo(const QString& text) override { return boxes_->askDefaultNo(text); }
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override
    {
        return boxes_->openFileName(caption, folder, filter);
    }
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                         const QString& defaultSuffix) override
    {
        return boxes_->saveFileName(caption, folder, filter, defaultSuffix);
    }
    bool chooseFont(QFont& font) override { return boxes_->chooseFont(font); }
    bool chooseColor(QColor& color) override { return boxes_->chooseColor(color); }
    bool inputText(const QString& caption, const QString& prompt, QString& value) override
    {
        return boxes_->inputText(caption, prompt, value);
    }

private:
    // Parentless boxes exist from construction, so the window's constructor can already show a
    // message before attach is called.
    std::unique_ptr<cm::QtMessageBoxes> boxes_ = std::make_unique<cm::QtMessageBoxes>(nullptr);
};

} // namespace

int main(int argc, char** argv)
{
    // Started before the application object, so the reported time includes setting up Qt.
    QElapsedTimer sinceStart;
    sinceStart.start();
    CardmintApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Cardmint"));
    QApplication::setApplicationName(QStringLiteral("Cardmint"));
    QApplication::setDesktopFileName(QStringLiteral("cardmint"));
    QApplication::setWindowIcon(cm::applicationIcon());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Designs QSL cards and prints one card per QSO of the logbook."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("layout"), QStringLiteral("A layout file (*.QR2) to open."),
                                 QStringLiteral("[LAYOUT.QR2]"));
    // process handles --help itself and ends the program on an invalid command line.
    parser.process(app);

    auto splash = std::make_unique<cm::SplashScreen>();
    // The splash is shown before the window is built, so it is visible while the window is made.
    splash->showNow();

    WindowBoxes boxes;
    cm::MainWindow window(boxes, cm::AppPaths::standard());
    // Attached straight after construction, so every box shown later is parented to the window.
    boxes.attach(&window);
    if (!parser.positionalArguments().isEmpty())
        window.setStartLayout(parser.positionalArguments().constFirst());
    splash.reset();
    window.show();
    // For the start-up benchmark: quit once the window is shown with its
    // layout loaded and painted (the start-up step is queued by the show).
    if (qEnvironmentVariableIsSet("CARDMINT_QUIT_WHEN_SHOWN")) {
        // A zero-delay timer runs after the events already queued, including the start-up step
        // queued by show. The lambda captures window and sinceStart by reference, and both outlive
        // exec.
        QTimer::singleShot(0, &window, [&] {
            // repaint paints at once, so the reported time includes the first paint.
            window.repaint();
            std::fprintf(stderr, "window shown in %lld ms: %s\n", static_cast<long long>(sinceStart.elapsed()),
                         qPrintable(window.windowTitle()));
            QApplication::quit();
        });
    }
    return app.exec();
}
