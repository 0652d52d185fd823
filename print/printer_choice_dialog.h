// The printer set-up: which of this PC's printers (the PDF file printer among them)
// and which way the paper lies. It stands in for the system's own printer dialog,
// which knows nothing of the PDF file printer.
//
//     QString name = Printers().defaultPrinterName();
//     bool landscape = false;
//     if (ChoosePrinter(Printers().printerNames(), name, landscape)) ...
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QRadioButton;

namespace nq {

class PrinterChoiceDialog : public QDialog {
public:
    PrinterChoiceDialog(const QStringList& names, const QString& current, bool landscape, QWidget* parent = nullptr);

    QString printerName() const;
    bool landscape() const;

private:
    QComboBox* printers_;
    QRadioButton* landscape_;
};

// Shows the dialog modally; false when cancelled or when there is no printer. On
// success printerName and landscape hold the choice.
bool ChoosePrinter(const QStringList& names, QString& printerName, bool& landscape);

} // namespace nq
