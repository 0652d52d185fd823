// FormNQRep31: the report of customers registered in a day, a month or a period
// (" 보고서 (기간별 고객등록현황)"), shown modally from the main menu. It asks the
// scope as the registration-date scope dialog does; "보고서 인쇄[F12]" (enabled by
// the print right) filters its own customer table (management-number order) to
// the scope and prints NQPrt31 from the first customer of that filter; the window
// stays for another report until "작업완료[Esc]", which closes the table.
#pragma once

#include "common/data/qt_table.h"
#include "common/windows/form_kv_scope92.h"

namespace nq {

class FormNQRep31 : public FormKVScope92 {
public:
    explicit FormNQRep31(QWidget* parent = nullptr);

    // The title and the filter of the chosen scope, as the report is run with.
    QString reportTitle() const;
    QString reportFilter() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    QtTable customers_;
};

} // namespace nq
