// FormKVPass21: the editor of the 30 login users (common/data/login_users.h) and of
// the data folder's two login switches (PassNoUse, SeekLogOk), each written only when
// it was changed here. One row per slot: name,
// ID and password boxes and eight flag cells (add, change, delete, print, money
// books, automatic transfers, administrator, state) that a click toggles; slot 1 is
// the administrator, of whom only the ID and password are edited.
//
// A stored password is never shown: an empty password box keeps it, typing replaces
// it (stored as a hash). "확인[F12]" saves, only for an administrator, and refuses a
// save that would break the login (slot 1 without ID or password while the login is
// on; one ID in two slots), with a message naming the slot.
//
//     FormKVPass21 users(this);
//     users.exec();
#pragma once

#include "common/data/login_users.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <array>

class QCheckBox;
class QPushButton;

namespace nq {

class TxEdit;

class FormKVPass21 : public PlacedDialog {
public:
    explicit FormKVPass21(QWidget* parent = nullptr);

    // The flags of a row in the order of the cells.
    static constexpr int kFlags = 8;

protected:
    void confirm() override;
    void done(int result) override;

private:
    struct Row {
        TxEdit* name = nullptr;
        TxEdit* id = nullptr;
        TxEdit* password = nullptr;
        std::array<QPushButton*, kFlags> flags{};
    };
    void showSlots();
    void toggle(int slot, int flag);
    void paintFlag(int slot, int flag);
    static QString* flagOf(UserRec& user, int flag);

    QtTable table_;
    LoginSlots slots_;
    LoginSlots read_;   // the users as read: what a save compares with
    std::array<Row, kLoginSlots> rows_;
    bool passNoUseRead_ = false;   // the switches as read: a save writes only those changed here
    bool seekLogRead_ = false;
    QCheckBox* passNoUse_;
    QCheckBox* seekLog_;
    QPushButton* save_;
};

} // namespace nq
