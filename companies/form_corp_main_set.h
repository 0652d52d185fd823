// The company window's screen settings (" 환경설정"), in CORPMAIN.INI
// (corp_main_settings.h): tab " 1.기본설정 " with NOZIP, GoMemo, AddPic and the
// company wording of the menus (CCorpMode, FCorpMode), tab " 2.화면표시변경 " with
// thirteen rows of a box (CHKnn), a caption (FLDnn) and for the free fields a
// "한글" box (HANnn), and tab " 3.중복검사 " with the seven duplicate tests.
// Missing keys show the dialog's own defaults. "저장[F12]" writes every key and
// closes with OK (a write that fails is told and the dialog stays); "취소[Esc]"
// writes nothing. Boxes and texts are named by their keys.
//
//     FormCorpMainSet set(this);
//     if (set.exec() == QDialog::Accepted) applySettings();
#pragma once

#include "common/widgets/placed_dialog.h"

#include <QMap>

class QCheckBox;

namespace nq {

class TxEdit;

class FormCorpMainSet : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormCorpMainSet(QWidget* parent = nullptr);

protected:
    void confirm() override;

private:
    QMap<QString, QCheckBox*> boxes_;   // by key: NOZIP, CHK07, HAN41, DUP01, ...
    QMap<QString, TxEdit*> texts_;      // by key: FLD07, ..., FCorpMode
};

} // namespace nq
