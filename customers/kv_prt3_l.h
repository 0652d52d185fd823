// KVPrt3L: consultations printed on the receipt printer ("라벨출력"), one receipt per
// consultation of the range the print job dialog chooses, from the first 13 lines
// of the template KVPRT#L1.TXT of the data folder's sys folder.
//
// The printer is this PC's setting RECEIPTPORT (section KVFRONT of KVFRONT.INI in
// the settings folder beside the program): a device path ("/dev/usb/lp0",
// "/dev/ttyS0", "LPT1" on Windows) or a file, which then collects every receipt.
// Each receipt is sent there as printer commands: double-strike on, font A, the 13
// filled lines with the size markers .R2C2 .R2C1 .R1C2 .R1C1 (any case) turned into
// character-size commands, each line ending in CR LF, five empty lines and a
// partial cut. The device is opened and closed once per receipt; when it cannot be
// opened or written the run stops with a message, and receipts already sent stay.
// Without the setting the receipts go through the print engine like any document
// print (printer, preview or text file), the size markers left out.
//
//     KVPrt3L receipt;
//     receipt.DataSet = &consultations;   // stands on the current consultation
//     receipt.Print(QStringLiteral("라벨출력"));
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace nq {

class QtTable;

// The section and key of the receipt printer's path in KVFRONT.INI.
inline constexpr char kReceiptPortSection[] = "KVFRONT";
inline constexpr char kReceiptPortKey[] = "RECEIPTPORT";

// This PC's receipt printer path (trimmed), empty when none is set.
QString ReceiptPort();

class KVPrt3L {
public:
    QtTable* DataSet = nullptr;
    int AllowRange = 1;

    void Print(const QString& title);

    // The receipt of the consultation the data set stands on, as the printer gets it.
    static QByteArray ReceiptBytes(const QStringList& templateLines, const QtTable& consultation);
    // Its 13 lines for the print engine: filled, the size markers left out.
    static QStringList ReceiptLines(const QStringList& templateLines, const QtTable& consultation);
};

} // namespace nq
