// FormPrtPageSetUp: the print job dialog shown before every line report. It
// chooses printer, orientation, font, line and character grid, margins, copies,
// range and target, and keeps them per report id in KVPRINT.INI.
#pragma once

#include "print/print_canvas.h"
#include "print/print_settings.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace nq {

class TxPrtOn;

// The page used when no printer is installed: 6,744 x 4,676 pixels at 600 per inch.
PageMetrics FallbackPage();

// The print font of the settings (the stored name mapped to a font of this machine).
QFont PrintFontFor(const PrintSettings& settings);

// Copies the settings and the page into the job: range, copies, margins, fine
// offsets, page size, the line and column grid, repeat, bold, orientation, font.
void ApplySettingsToJob(TxPrtOn& job, const PrintSettings& settings, const PageMetrics& page);

class FormPrtPageSetUp : public QDialog {
    Q_OBJECT
public:
    FormPrtPageSetUp(TxPrtOn& job, const QString& reportId, QWidget* parent = nullptr);

    // Copies the choices back into the job (after the dialog closed).
    void TakeChoices(TxPrtOn& job) const;

    QString Target() const { return target_; }
    QString TemplateFile() const { return templateFile_; }

    QPushButton* startButton() const { return start_; }
    QPushButton* previewButton() const { return preview_; }
    QPushButton* textButton() const { return text_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* excelButton() const { return excel_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* printerButton() const { return printerSetup_; }
    QComboBox* cpiBox() const { return cpi_; }
    QComboBox* lpiBox() const { return lpi_; }
    QSpinBox* fontSizeBox() const { return fontSize_; }
    QSpinBox* leftMarginBox() const { return leftMargin_; }
    QComboBox* rangeBox() const { return range_; }
    QLabel* capacityLabel() const { return capacity_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void buildControls(const PresetLocks& locks);
    void fillControls();
    void readControls();
    void applyPrinter();
    void choose(const QString& target);
    void chooseTextTarget();
    void editTemplate();
    void runPrinterSetup();
    void finish();
    bool hasPrinters() const;

    QString reportId_;
    QString templateFile_;
    PrintSettings settings_;
    PageMetrics page_;
    std::optional<double> lines_;
    int chars_ = 0;
    QString printerName_;
    QString target_ = QStringLiteral("EXIT");
    QString textFile_;
    bool autoStart_ = false;
    bool ownOutput_ = false;
    bool finished_ = false;

    QLabel* printerLabel_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QLabel* capacity_ = nullptr;
    QLabel* sample_ = nullptr;
    QComboBox* fontName_ = nullptr;
    QSpinBox* fontSize_ = nullptr;
    QComboBox* lpi_ = nullptr;
    QComboBox* cpi_ = nullptr;
    QSpinBox* copies_ = nullptr;
    QSpinBox* leftMargin_ = nullptr;
    QSpinBox* leftFine_ = nullptr;
    QSpinBox* topMargin_ = nullptr;
    QSpinBox* topFine_ = nullptr;
    QSpinBox* bottomMargin_ = nullptr;
    QComboBox* range_ = nullptr;
    QCheckBox* loopMenu_ = nullptr;
    QCheckBox* landscape_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* preview_ = nullptr;
    QPushButton* text_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* excel_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* printerSetup_ = nullptr;
    QTimer* autoStartTimer_ = nullptr;
};

// Shows the dialog modally for the job and copies the choices back into it.
void RunPrintJobDialog(TxPrtOn& job, const QString& reportId);

} // namespace nq
