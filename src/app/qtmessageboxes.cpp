/*
 * Implements MessageBoxes with Qt dialogs, each parented to the modal dialog running at the time,
 * or else to the window given at construction. Every message box goes through runBox, which sends
 * Ok-only texts with 16 or more line breaks to the scrolling runLongBox and all other texts to a
 * QMessageBox. File requests go through runFileDialog, which switches to Qt's own dialog when
 * named sidebar places are asked for. The font, colour and text inputs change the caller's value
 * only when the user accepts.
 */
#include "qtmessageboxes.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace cm {

namespace {

const QString kTitle = QStringLiteral("Cardmint");

// A box asked for from within a dialog stays above that dialog.
QWidget* ownerOf(QWidget* window)
{
    // activeModalWidget is checked on each call, so a box opened while a dialog runs is parented
    // to that dialog and not hidden behind it.
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : window;
}

// Longer texts (an import's list of skipped records) are shown in a box
// that scrolls, so that its buttons stay on screen.
constexpr int LongTextLines = 16;
// Where the file dialog's sidebar keeps the folder of a place.
constexpr int SidebarUrlRole = Qt::UserRole + 1;
constexpr int SmallScreenHeight = 768;

// Counts line breaks, not lines: 16 breaks mean 17 lines, which already counts as long.
bool isLong(const QString& text) { return text.count(QLatin1Char('\n')) >= LongTextLines; }

// The first line stays above the list as its heading; the rest scrolls.
void runLongBox(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    QDialog box(parent);
    box.setObjectName(QStringLiteral("LongMessageBox"));
    box.setWindowTitle(kTitle);
    // runBox calls this only for texts with at least 16 line breaks, so cut is never -1 here; the
    // heading is the text before the first break and the details are everything after it.
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    auto* heading = new QLabel(text.left(cut), &box);
    heading->setWordWrap(true);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* iconLabel = new QLabel(&box);
    // NoIcon and Information both fall through to the information pixmap.
    const QStyle::StandardPixmap pixmap = icon == QMessageBox::Critical  ? QStyle::SP_MessageBoxCritical
                                          : icon == QMessageBox::Warning ? QStyle::SP_MessageBoxWarning
                                          : icon == QMessageBox::Question ? QStyle::SP_MessageBoxQuestion
                                                                          : QStyle::SP_MessageBoxInformation;
    const int iconSize = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    iconLabel->setPixmap(box.style()->standardIcon(pixmap, nullptr, &box).pixmap(iconSize, iconSize));
    auto* details = new QPlainTextEdit(text.mid(cut + 1), &box);
    details->setObjectName(QStringLiteral("MessageDetails"));
    details->setReadOnly(true);
    details->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The scrolling list has no label of its own, so it takes the heading as its accessible name.
    details->setAccessibleName(heading->text());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel, 0, Qt::AlignTop);
    top->addWidget(heading, 1);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(top);
    layout->addWidget(details, 1);
    layout->addWidget(buttons);
    // At most two thirds of the screen, and never more than a small screen holds.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // With no screen, the small-screen height is assumed. On an available height of 1000 both
    // limits use 768, so the box opens 512 high and can grow to at most 708; on a screen 600 high
    // it opens 400 high, with at most 540.
    const int available = screen ? screen->availableGeometry().height() : SmallScreenHeight;
    const int height = std::min(SmallScreenHeight, available) * 2 / 3;
    box.setMaximumHeight(std::min(SmallScreenHeight, available) - 60);
    box.resize(560, height);
    // Focus starts on Ok rather than on the scrolling text, so Enter closes the box at once.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    box.exec();
}

int runBox(QWidget* parent, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton defaultButton)
{
    // Only Ok-only boxes take the long form, since it has no other buttons; it reports Ok however
    // it was closed.
    if (buttons == QMessageBox::Ok && isLong(text)) {
        runLongBox(parent, icon, text);
        return QMessageBox::Ok;
    }
    QMessageBox box(icon, kTitle, text, buttons, parent);
    // The default button decides what Enter picks, which is how askDefaultNo makes No the default.
    box.setDefaultButton(defaultButton);
    return box.exec();
}

bool sameFolder(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, so two missing folders never
    // count as the same.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The sidebar names a place after its folder ("layouts"); the places asked
// for get their own names, also when the dialog names them again later.
void nameSidebarPlaces(QFileDialog& dialog, const std::vector<std::pair<QString, QString>>& places)
{
    // The list is found by its object name; without it, or without a model, the sidebar keeps the
    // names it has.
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!sidebar || !sidebar->model())
        return;
    QAbstractItemModel* model = sidebar->model();
    // places is captured by copy, because the lambda outlives this call through the connection
    // below.
    const auto rename = [model, places] {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QString folder = index.data(SidebarUrlRole).toUrl().toLocalFile();
            // Only rows whose name differs are set, so the dataChanged raised by setData finds
            // nothing left to rename and does not loop.
            for (const auto& [name, place] : places)
                if (sameFolder(folder, place) && index.data(Qt::DisplayRole).toString() != name)
                    model->setData(index, name, Qt::DisplayRole);
        }
    };
    rename();
    // The dialog is the connection's context, so renaming stops when the dialog is destroyed;
    // until then it runs again whenever the model's data changes.
    QObject::connect(model, &QAbstractItemModel::dataChanged, &dialog, rename);
}

QString runFileDialog(QWidget* parent, const FileRequest& request)
{
    QFileDialog dialog(parent, request.caption.isEmpty() ? kTitle : request.caption, request.folder);
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening needs an existing file; saving asks before replacing one unless told not to.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (!request.filter.isEmpty())
        dialog.setNameFilters(request.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.places.empty()) {
        // The sidebar, with names of their own, is the dialog's own one.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QList<QUrl> urls = dialog.sidebarUrls();
        // A place whose folder does not exist gets no sidebar entry; the others are added after
        // the existing entries as absolute paths.
        for (const auto& [name, folder] : request.places)
            if (QDir(folder).exists())
                urls << QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath());
        dialog.setSidebarUrls(urls);
        nameSidebarPlaces(dialog, request.places);
    }
    if (!request.fileLabel.isEmpty())
        dialog.setLabelText(QFileDialog::FileName, request.fileLabel);
    if (!request.acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    // Cancelling, or accepting with nothing selected, gives an empty string; otherwise the first
    // selected file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QtMessageBoxes::QtMessageBoxes(QWidget* parent)
    : parent_(parent)
{
}

void QtMessageBoxes::error(const QString& text)
{
    runBox(ownerOf(parent_), QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtMessageBoxes::information(const QString& text)
{
    runBox(ownerOf(parent_), QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtMessageBoxes::confirm(const QString& text)
{
    return runBox(ownerOf(parent_), QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
}

MessageBoxes::Answer QtMessageBoxes::askDefaultNo(const QString& text)
{
    // Yes only when the user picks it; No, Escape and closing the box all give No.
    return runBox(ownerOf(parent_), QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
                   QMessageBox::Yes
               ? Answer::Yes
               : Answer::No;
}

MessageBoxes::Answer QtMessageBoxes::ask(const QString& text, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    // Here Yes is the default button, unlike in askDefaultNo.
    switch (runBox(ownerOf(parent_), QMessageBox::Question, text, buttons, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        // Escape or closing the box: Cancel where offered, else No.
        return withCancel ? Answer::Cancel : Answer::No;
    }
}

QString QtMessageBoxes::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    // Both plain file requests are passed through chooseFile, so they share its owner and its
    // dialog.
    return chooseFile({false, caption, folder, filter, {}, {}, {}, true, {}});
}

QString QtMessageBoxes::saveFileName(const QString& caption, const QString& folder, const QString& filter,
                                     const QString& defaultSuffix)
{
    return chooseFile({true, caption, folder, filter, defaultSuffix, {}, {}, true, {}});
}

QString QtMessageBoxes::chooseFile(const FileRequest& request)
{
    return runFileDialog(ownerOf(parent_), request);
}

bool QtMessageBoxes::chooseFont(QFont& font)
{
    bool ok = false;
    // ok tells whether the user accepted; on cancel the caller's font is left as it was.
    const QFont chosen = QFontDialog::getFont(&ok, font, ownerOf(parent_));
    if (ok)
        font = chosen;
    return ok;
}

bool QtMessageBoxes::chooseColor(QColor& color)
{
    const QColor chosen = QColorDialog::getColor(color, ownerOf(parent_));
    // getColor returns an invalid colour when cancelled, and that is taken as no choice.
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

bool QtMessageBoxes::inputText(const QString& caption, const QString& prompt, QString& value)
{
    bool ok = false;
    const QString text = QInputDialog::getText(ownerOf(parent_), caption, prompt, QLineEdit::Normal, value, &ok);
    // value is both the prefilled text and the result, and it stays unchanged when the dialog is
    // cancelled.
    if (!ok)
        return false;
    value = text;
    return true;
}

} // namespace cm
