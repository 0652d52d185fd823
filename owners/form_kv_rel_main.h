// FormKVRelMain: the persons related to one customer or company (family, relatives,
// referrers, ...), rows of KVREL.DBF under the owner's key: the customer's ten-
// character number, or the company's followed by "C". The list compares the whole
// key, so a customer never sees the persons of the company with its number. A save
// is written under the owner's record lock and only while the owner still has its
// number (a delete or renumbering on another seat refuses it with a message).
//
//     FormKVRelMain related(this);
//     related.RecordOwner = {OwnerKind::Customer, number};
//     related.exec();
#pragma once

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace nq {

class EntryGroup;
class TableGridView;
class TxEdit;

class FormKVRelMain : public PlacedDialog {
public:
    explicit FormKVRelMain(QWidget* parent = nullptr);
    ~FormKVRelMain() override;

    Owner RecordOwner;

    QtTable& table() { return table_; }
    QLabel* countLabel() const { return count_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void showRecord();
    // The owner's rows (the table's view); the table stays where it was.
    int countInView();
    void startNew();
    void startChange();
    void save();
    void cancel();
    void remove();
    void viewing();
    // A starred caption was clicked: the calendar or the pick list of its box.
    void captionClicked(const QString& box);
    void pickDate();
    void pickTitle();
    TxEdit* edit(const char* name) const;

    QtTable table_;
    TableGridView* grid_;
    QGroupBox* box_;
    EntryGroup* group_;
    QLabel* count_;
    QPushButton* new_;
    QPushButton* change_;
    QPushButton* delete_;
    QPushButton* close_;
    bool shown_ = false;
};

} // namespace nq
