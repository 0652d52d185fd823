// FormKVScope45: the scope of the tax-invoice register list (F11): one day, one
// month, a period, or no date ("지정안함"), and which documents by their electronic
// issue: all, those not issued electronically, or those issued. The issue choice is
// kept per PC (section KVScope45 of KVSTRING.INI) from one use to the next. The
// caller reads ScopeKind, ScopeFrom, ScopeTo and IssueOption after OK.
#pragma once

#include "common/windows/form_kv_scope92.h"

class QRadioButton;

namespace nq {

class FormKVScope45 : public FormKVScope92 {
public:
    explicit FormKVScope45(QWidget* parent = nullptr);

    static constexpr int NoDate = 4;
    int IssueOption = 1;   // 1 all, 2 not issued electronically, 3 issued electronically

    QRadioButton* noDateButton() const { return noDate_; }
    QRadioButton* issueButton(int option) const { return issue_[option - 1]; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    QRadioButton* noDate_;
    QRadioButton* issue_[3] = {};
};

} // namespace nq
