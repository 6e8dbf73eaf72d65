#pragma once
// The preview's export dialog: a PDF file, or one PNG or JPEG image per
// card named by a pattern ('#' the card number, {Field} the card's QSO), the
// images' resolution and JPEG quality, and whether the exported QSOs are to
// be marked as sent — the choices `cardmint-cli render` takes.
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace cm {

class MessageBoxes;

struct ExportChoice {
    enum class Format { Pdf, Png, Jpeg };
    Format format = Format::Pdf;
    QString fileName;   // the PDF, or the pattern of the images' names
    int dpi = 300;
    int quality = 90;   // JPEG only
    bool markSent = false;
};

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // `canMark`: the pages carry QSOs that can be marked (not a loaded report file).
    ExportDialog(MessageBoxes& boxes, const ExportChoice& start, bool canMark, QWidget* parent = nullptr);

    ExportChoice choice() const;
    // Checks a choice before the dialog closes: the reason it cannot be
    // exported, or empty (a pattern naming an unknown field ...).
    std::function<QString(const ExportChoice&)> check;

    // The suffix a format's files take ("pdf", "png", "jpg").
    static QString suffixOf(ExportChoice::Format format);

protected:
    void accept() override;

private:
    void browse();
    void formatChosen();
    void fileNameEdited(const QString& text);
    void updateControls();

    MessageBoxes& boxes_;
    QLineEdit* file_;
    QComboBox* format_;
    QSpinBox* dpi_;
    QSpinBox* quality_;
    QCheckBox* markSent_;
};

} // namespace cm
