// The family members of one customer (" 가족사항"): twenty rows of name, relation,
// birthday, solar/lunar mark and note. "자료저장[F12]" (also F12) writes the rows
// that changed (family.h: the family rows, the "생일기념" anniversaries and their
// planner lines) and closes; "저장취소[Esc]" closes without saving. A birthday
// "0000.00.00" removes the member. Edits are named xEditName1..20, xEditRel1..20,
// xEditBirth1..20, xEditMark1..20 and xEditNote1..20.
//
//     FormKVFam family(this);
//     family.OwnerKey = Owner{OwnerKind::Customer, number};
//     family.OwnerName = name;
//     family.exec();
#pragma once

#include "common/data/person_keys.h"
#include "common/widgets/placed_dialog.h"
#include "owners/family.h"

#include <array>
#include <functional>

namespace nq {

class TxEdit;

class FormKVFam : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVFam(QWidget* parent = nullptr);

    Owner OwnerKey;
    QString OwnerName;

    // The relation pick list and the solar/lunar choice; tests may replace them.
    std::function<bool(QString& relation)> onChooseRelation;
    std::function<bool(QString& mark)> onChooseMark;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    struct Row {
        TxEdit* name;
        TxEdit* relation;
        TxEdit* birthday;
        TxEdit* mark;
        TxEdit* note;
    };
    FamilySlots edited() const;

    std::array<Row, kFamilySlots> rows_;
    FamilySlots loaded_;
    bool opened_ = false;
    bool readable_ = false;
};

} // namespace nq
