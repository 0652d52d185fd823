// FormKVDMPageSetUp: the printer and orientation of the labels, and the page that
// the label window divides into slots. It reads and writes section DMPRINT of
// LOG/KVDM.INI; after it closes with OK the caller reads the chosen printer and the
// page in pixels and millimetres. It works over the printers of the print seam; on a
// PC without printers it shows the page of the fallback printer.
//
//     FormKVDMPageSetUp dialog;
//     dialog.setWindowTitle(dialog.windowTitle() + " ( L25 )");
//     if (dialog.exec() == QDialog::Accepted) useThe(dialog.PrinterName, dialog.Page);
#pragma once

#include "messaging/dm_labels.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace nq {

class KeyMap;

class FormKVDMPageSetUp : public QDialog {
public:
    explicit FormKVDMPageSetUp(QWidget* parent = nullptr);

    // What the dialog hands back when it closed (either button).
    int Orientation = 1;    // 1 portrait, anything else landscape
    int PrinterIndex = -1;  // -1 the default printer
    QString PrinterName;    // empty when the PC has no printer
    LabelPage Page;

    bool landscape() const { return Orientation != 1; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void applyPrinter();
    void runPrinterSetup();

    QLabel* printerName_;
    QLabel* heightInch_;
    QLabel* widthInch_;
    QLabel* heightMm_;
    QLabel* widthMm_;
    QLabel* heightPx_;
    QLabel* widthPx_;
    QCheckBox* landscape_;
    QPushButton* setup_;
    QPushButton* start_;
    QPushButton* cancel_;
    KeyMap* keys_;
};

} // namespace nq
