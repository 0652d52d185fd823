// FormKVSaup: the business details of a record (registration and sub-place numbers,
// representative, trade name, address, business type and item, contact, cash-receipt
// kind and identity), kept in the invoice party table JHDOC.DBF under the owner's
// number and kind letter. A record of the same number with another kind letter is
// neither shown nor touched. A registration number that fails its check shows a red
// warning when its box is left; it is stored all the same.
//
//     FormKVSaup details(this);
//     details.Number = number; details.Kind = "C";
//     details.CompanyName = name; ...            // the defaults of a new record
//     details.exec();                            // OK when saved
#pragma once

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

class QComboBox;
class QGroupBox;
class QLabel;

namespace nq {

class EntryGroup;
class TxEdit;

class FormKVSaup : public PlacedDialog {
public:
    explicit FormKVSaup(QWidget* parent = nullptr);
    ~FormKVSaup() override;

    QString Number;
    QString Kind;
    QString CompanyName, CEOName, Address1, Address2, ContactName, Mobile, EMail;

    // JHDOC12 + "," + JHDOC04 + "," + JHDOC03 + "," + JHDOC32 without blanks and "-".
    static QString searchKey(const QString& registration, const QString& ceo, const QString& name,
                             const QString& identity);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void confirm() override;
    void done(int result) override;

private:
    xb::Result<bool> seekOwn();
    void fillNew();

    QtTable table_;
    Owner owner_;   // the record the details belong to, pinned as the window opens
    QGroupBox* box_;
    EntryGroup* group_;
    QLabel* numberError_;
    QLabel* subNumberError_;
    QComboBox* receiptKind_;
    bool shown_ = false;
};

} // namespace nq
