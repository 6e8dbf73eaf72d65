/*
 * Builds the export dialog from a starting ExportChoice and reads the choice back from its
 * controls. choice() is the one place the widgets become a choice, and every handler reads the
 * current format through it. The format combo and the file name's suffix follow each other:
 * picking a format rewrites the suffix, and typing or browsing to a name with a known suffix picks
 * its format. updateControls enables the resolution and quality boxes only for the formats that
 * use them. accept refuses an empty name, adds a missing suffix and runs the optional check before
 * the dialog closes.
 */
#include "app/exportdialog.h"

#include "designer/messageboxes.h"
#include "engine/output/pageexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

namespace cm {

namespace {

// By format, in the order of the format list.
QStringList filters()
{
    // The order must match the combo's items and the Format enumerators, because browse indexes
    // this list by the combo's current index.
    return {QObject::tr("PDF file (*.pdf)"), QObject::tr("PNG images, one per card (*.png)"),
            QObject::tr("JPEG images, one per card (*.jpg *.jpeg)")};
}

// Maps the last suffix, compared in lower case, to a format; for example "cards.JPEG" gives Jpeg,
// while "cards.txt" or a name without a dot gives nullopt.
std::optional<ExportChoice::Format> formatOfSuffix(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"pdf")
        return ExportChoice::Format::Pdf;
    if (suffix == u"png")
        return ExportChoice::Format::Png;
    if (suffix == u"jpg" || suffix == u"jpeg")
        return ExportChoice::Format::Jpeg;
    return std::nullopt;
}

// The name with the suffix of `format` in place of a known one (or added).
QString withSuffix(const QString& fileName, ExportChoice::Format format)
{
    // A blank name is returned as it is, so choosing a format never turns an empty field into
    // ".pdf".
    if (fileName.trimmed().isEmpty())
        return fileName;
    QString base = fileName;
    // Only a known suffix is removed, together with its dot (the +1): "calls.png" becomes
    // "calls.jpg" for Jpeg, but "calls.v2" keeps its text and becomes "calls.v2.jpg".
    if (formatOfSuffix(fileName))
        base.chop(QFileInfo(fileName).suffix().size() + 1);
    return base + QLatin1Char('.') + ExportDialog::suffixOf(format);
}

} // namespace

QString ExportDialog::suffixOf(ExportChoice::Format format)
{
    // Pdf leaves the switch and reaches the final return, which also serves any value outside the
    // three enumerators.
    switch (format) {
    case ExportChoice::Format::Png: return QStringLiteral("png");
    case ExportChoice::Format::Jpeg: return QStringLiteral("jpg");
    case ExportChoice::Format::Pdf: break;
    }
    return QStringLiteral("pdf");
}

ExportDialog::ExportDialog(MessageBoxes& boxes, const ExportChoice& start, bool canMark, QWidget* parent)
    : QDialog(parent), boxes_(boxes), file_(new QLineEdit(this)), format_(new QComboBox(this)),
      dpi_(new QSpinBox(this)), quality_(new QSpinBox(this)),
      markSent_(new QCheckBox(tr("&Mark the exported QSOs as sent"), this))
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(tr("Export cards"));

    format_->setObjectName(QStringLiteral("ExportFormat"));
    format_->addItem(tr("PDF, all cards in one file"));
    format_->addItem(tr("PNG images, one per card"));
    format_->addItem(tr("JPEG images, one per card"));
    // The combo's index is the enumerator's value, which holds only while the items are added in
    // the order Pdf, Png, Jpeg.
    format_->setCurrentIndex(int(start.format));

    file_->setObjectName(QStringLiteral("ExportFile"));
    file_->setText(start.fileName);
    file_->setMinimumWidth(360);
    auto* browse = new QPushButton(tr("&Browse..."), this);
    browse->setObjectName(QStringLiteral("ExportBrowse"));
    browse->setAutoDefault(false);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    auto* hint = new QLabel(tr("In image names # is the card number (### gives 001) and a field name in braces, "
                               "such as {Call}, {Datum} or {Band}, the value of the card's QSO."),
                            this);
    hint->setWordWrap(true);
    hint->setObjectName(QStringLiteral("ExportPatternHint"));
    file_->setToolTip(hint->text());

    dpi_->setObjectName(QStringLiteral("ExportDpi"));
    dpi_->setRange(MinExportDpi, MaxExportDpi);
    dpi_->setValue(start.dpi);
    dpi_->setSuffix(tr(" dpi"));
    dpi_->setToolTip(tr("The images' resolution in dots per inch, %1 to %2").arg(MinExportDpi).arg(MaxExportDpi));
    quality_->setObjectName(QStringLiteral("ExportQuality"));
    quality_->setRange(0, 100);
    quality_->setValue(start.quality);
    quality_->setToolTip(tr("JPEG quality, 0 (smallest files) to 100 (best pictures)"));

    markSent_->setObjectName(QStringLiteral("ExportMarkSent"));
    // Without QSOs the box is unchecked as well as disabled, so a start choice that asks for
    // marking is not carried over.
    markSent_->setChecked(canMark && start.markSent);
    markSent_->setEnabled(canMark);
    markSent_->setToolTip(canMark ? tr("After the export, asks whether to set Qsl Sent for the exported QSOs")
                                  : tr("Cards loaded from a report file carry no QSOs to mark"));

    auto* form = new QFormLayout;
    form->addRow(tr("&Format:"), format_);
    form->addRow(tr("File or &pattern:"), fileRow);
    form->addRow(QString(), hint);
    form->addRow(tr("&Resolution:"), dpi_);
    form->addRow(tr("JPEG &quality:"), quality_);
    form->addRow(QString(), markSent_);
    // The labels name the fields for assistive technology too.
    format_->setAccessibleName(tr("Format"));
    file_->setAccessibleName(tr("File or pattern"));
    dpi_->setAccessibleName(tr("Resolution"));
    quality_->setAccessibleName(tr("JPEG quality"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Export"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &ExportDialog::browse);
    connect(format_, &QComboBox::currentIndexChanged, this, &ExportDialog::formatChosen);
    // textEdited fires only for the user's typing and not for setText, so the handlers' own
    // setText calls do not loop back into fileNameEdited.
    connect(file_, &QLineEdit::textEdited, this, &ExportDialog::fileNameEdited);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The format was set before the connections were made, so formatChosen never ran for it; this
    // sets the boxes' initial enabled state.
    updateControls();
}

ExportChoice ExportDialog::choice() const
{
    ExportChoice c;
    c.format = ExportChoice::Format(format_->currentIndex());
    c.fileName = file_->text().trimmed();
    c.dpi = dpi_->value();
    c.quality = quality_->value();
    // A disabled box counts as unchecked, whatever check state it shows.
    c.markSent = markSent_->isEnabled() && markSent_->isChecked();
    return c;
}

void ExportDialog::browse()
{
    FileRequest request;
    request.save = true;
    request.caption = tr("Export cards");
    // The chooser opens in the folder of the typed name; a relative name is resolved against the
    // current directory.
    request.folder = QFileInfo(file_->text()).absolutePath();
    request.filter = filters().value(format_->currentIndex());
    request.defaultSuffix = suffixOf(choice().format);
    // Replacing files is asked about once the export's names are known.
    request.confirmOverwrite = false;
    const QString name = boxes_.chooseFile(request);
    // An empty result means the chooser was cancelled, and the field keeps its text.
    if (name.isEmpty())
        return;
    file_->setText(name);
    // setText does not emit textEdited, so the handler is called directly to let the chosen name's
    // suffix pick the format.
    fileNameEdited(name);
}

void ExportDialog::formatChosen()
{
    // This runs on currentIndexChanged, so choice().format already reads the newly selected
    // format.
    file_->setText(withSuffix(file_->text(), choice().format));
    updateControls();
}

void ExportDialog::fileNameEdited(const QString& text)
{
    // A name typed with a known suffix chooses its format.
    if (const auto format = formatOfSuffix(text); format && int(*format) != format_->currentIndex()) {
        // The blocker keeps this index change from reaching formatChosen, which would otherwise
        // rewrite the name while it is being typed.
        const QSignalBlocker quiet(format_);
        format_->setCurrentIndex(int(*format));
    }
    updateControls();
}

void ExportDialog::updateControls()
{
    const ExportChoice::Format format = choice().format;
    // A PDF does not use the resolution, and only JPEG uses the quality.
    dpi_->setEnabled(format != ExportChoice::Format::Pdf);
    quality_->setEnabled(format == ExportChoice::Format::Jpeg);
}

void ExportDialog::accept()
{
    ExportChoice c = choice();
    if (c.fileName.isEmpty()) {
        boxes_.error(tr("Give the file to export to."));
        file_->setFocus();
        return;
    }
    // A name without a known suffix gets the format's suffix, and the choice is read again so the
    // check and the caller see the completed name; for example "cards" with Png becomes
    // "cards.png".
    if (!formatOfSuffix(c.fileName)) {
        file_->setText(withSuffix(c.fileName, c.format));
        c = choice();
    }
    // check may be unset, and then nothing more is tested; a problem keeps the dialog open with
    // the file field focused.
    if (check) {
        const QString problem = check(c);
        if (!problem.isEmpty()) {
            boxes_.error(problem);
            file_->setFocus();
            return;
        }
    }
    QDialog::accept();
}

} // namespace cm
