// FormKVScope91: the range of the bank period report (" 예금관리 범위설정"): a day,
// a month or a period as the general range dialog asks them, and a summary of the
// bank book's summary list ("*적   요" opens the list; blank: every summary). Enter
// in the day or month moves to the summary; Enter in a blank summary opens the list
// and then goes to "설정[F12]". Starts from today each time.
//
//     FormKVScope91 scope(this);
//     scope.exec();
//     if (scope.ScopeKind != 0) ... scope.ScopeFrom, scope.ScopeTo, scope.SummaryFilter
#pragma once

#include "common/windows/form_kv_scope92.h"

namespace nq {

class FormKVScope91 : public FormKVScope92 {
public:
    explicit FormKVScope91(QWidget* parent = nullptr);

    QString SummaryFilter;

    TxEdit* summaryEdit() const { return summary_; }

protected:
    void confirm() override;

private:
    void pickSummary();

    TxEdit* summary_;
};

} // namespace nq
