// The customer window's settings dialog (" 환경설정"): the two switches of tab
// " 1.기본설정 " and the nine renamable captions of tab " 2.화면표시변경 ", kept in
// NQTYPE.INI (customer_form_settings.h). "저장[F12]" writes every key and closes
// with OK; "취소[Esc]" writes nothing. The switches are named GoMemo and AddPic, the
// rows' boxes and texts by their keys (CHKS07, FLDS07, ...).
//
//     FormNQPointSet set(this);
//     if (set.exec() == QDialog::Accepted) applyCaptions(ApplySettings());
#pragma once

#include "common/widgets/placed_dialog.h"

#include <QVector>

class QCheckBox;

namespace nq {

class TxEdit;

class FormNQPointSet : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormNQPointSet(QWidget* parent = nullptr);

protected:
    void confirm() override;

private:
    QCheckBox* goMemo_;
    QCheckBox* addPic_;
    QVector<QCheckBox*> checks_;
    QVector<TxEdit*> texts_;
};

} // namespace nq
