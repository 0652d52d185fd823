// FormSGItem: the item lines of one party (" 세금계산서/거래명세서 - " + name): adds,
// changes and deletes lines, works the supply amount and VAT out while the user
// types (invoice_amounts.h) and prints one document of the party as a tax invoice
// (F7) or a transaction statement (F8) after asking the document in FormKVScope41
// (paper_print.h). Opened modally by the party window. A line is saved under the
// number its party holds at the save, read under the party's lock (another PC may
// have renumbered the party meanwhile), and the window then lists that number's lines.
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"
#include "invoices/invoice_amounts.h"
#include "invoices/paper_print.h"
#include "invoices/sg_set.h"

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class TxEdit;

class FormSGItem : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormSGItem(QWidget* parent = nullptr);
    ~FormSGItem() override;

    QString PartyNumber;           // JHDOC01 as stored
    QString PartyName;
    QtTable* PartySet = nullptr;   // the party window's table, on the party
    SGSet Settings;

    // Reads SGMAIN.INI into Settings and applies its input hints.
    void LoadSettings();

    // Asks the document to print; production shows FormKVScope41 (tests answer).
    std::function<bool(DocumentRequest& request)> askDocument;

    QtTable& table() { return table_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void ShowCurrentLine();
    void showCounts();
    void stateChanged();
    void ClearEntry();
    void startNew();
    void startChange();
    void SaveLine();
    void cancel();
    void remove();
    void print(PaperDocument document);
    // Works the line's amounts out in the boxes; false when a limit was told.
    bool workAmounts();
    // The amount boxes as numbers; a change remembers them as it begins.
    LineInputs shownInputs() const;
    // In a change's save, on the line as merged under the lock: its supply and VAT
    // worked out again where the amounts are no longer all this PC's.
    xb::Status reworkMerged(QtTable& line) const;
    void openSettings();

    QtTable table_;
    TableGridView* grid_;
    EntryGroup* group_;
    KeyMap* keys_;
    QLabel* lastNumber_;
    QLabel* count_;
    QCheckBox* included_;
    QPushButton* close_;
    bool working_ = false;
    LineInputs start_;   // the amounts as the change began
    // The record of the party in PartySet (0: the table stands on none): a saved line
    // takes the number that party holds then.
    std::uint32_t partyRecord_ = 0;
    // The party's lines, counted when the window opens and kept by its own adds and
    // deletes: a move in the grid costs no walk over the lines.
};

} // namespace nq
