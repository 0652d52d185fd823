// FormKVScope01: the range of a company statement (" 범위설정"): one day, one month,
// a period or all dates ("전  체"), and two conditions: a content that must equal the
// whole content ("테이블" and Enter in the blank box pick it from the KVLST03 list;
// "공 백" puts a single blank, which is no condition) and a note that any part of
// the note may match. The caller reads ScopeKind (0 when cancelled), ScopeFrom,
// ScopeTo, Content and Note after it closes.
#pragma once

#include "common/windows/form_kv_scope92.h"

class QRadioButton;

namespace nq {

class FormKVScope01 : public FormKVScope92 {
public:
    enum { All = 4 };

    explicit FormKVScope01(QWidget* parent = nullptr);

    QString Content;
    QString Note;

    QRadioButton* allButton() const { return all_; }
    TxEdit* contentEdit() const { return content_; }
    TxEdit* noteEdit() const { return note_; }

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    void pickContent();

    QRadioButton* all_;
    TxEdit* content_;
    TxEdit* note_;
};

} // namespace nq
