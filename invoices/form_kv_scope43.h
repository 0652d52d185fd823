// FormKVScope43: the range of the register's two issue lists: one day, one month or
// a period; all companies, one by name or one by business number; all documents,
// those issued without a tax invoice ("제외") or those with one; and, for the period
// list only, whether the item lines are printed. The three choices are kept per PC
// (section KVScope43 of KVSTRING.INI). The caller reads the out fields after OK.
#pragma once

#include "common/windows/form_kv_scope92.h"

class QRadioButton;

namespace nq {

class FormKVScope43 : public FormKVScope92 {
public:
    explicit FormKVScope43(QWidget* parent = nullptr);

    // in
    bool ForPeriodList = true;
    QString PresetBizNo;
    QString PresetName;
    // out
    int CompanyMode = 1;     // 1 all, 2 by name, 3 by business number
    QString CompanyValue;
    int IssueOption = 1;     // 1 all, 2 without tax invoice, 3 with tax invoice
    int PrintDetail = 1;     // 1 without item lines, 2 with them

    QRadioButton* companyButton(int mode) const { return company_[mode - 1]; }
    QRadioButton* issueButton(int option) const { return issue_[option - 1]; }
    QRadioButton* printButton(int detail) const { return print_[detail - 1]; }
    TxEdit* nameEdit() const { return name_; }
    TxEdit* bizNoEdit() const { return bizNo_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    static int checkedOf(QRadioButton* const* buttons, int count);

    QRadioButton* company_[3] = {};
    QRadioButton* issue_[3] = {};
    QRadioButton* print_[2] = {};
    TxEdit* name_;
    TxEdit* bizNo_;
};

} // namespace nq
