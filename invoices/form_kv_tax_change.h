// FormKVTaxChange (" 문서번호정리"): pads the register's short document numbers with
// zeros on the left to one width, so that they sort as numbers do ("9" before "10").
// Each document is renumbered with its lines as one unit (register_document.h);
// the run goes through the register's header set in record order under a progress
// window with a stop button, with the commits of both tables flushed once at its end.
//
// Numbers that would become equal ("12" and "00012" at 5 digits) would merge two
// documents: they are listed first and nothing is changed.
//
//     FormKVTaxChange change(this);
//     change.HeaderSet = &headers_; change.LineSet = &lines_;
//     change.exec();
#pragma once

#include "common/widgets/placed_dialog.h"
#include "invoices/form_kv_tax_item.h"

#include <QStringList>

#include <functional>

class QComboBox;

namespace nq {

class QtTable;

inline constexpr const char* kRenumberTooFewDigits = "자릿수가 전체 자료갯수보다 적으므로 처리가불가능합니다";
inline constexpr const char* kRenumberTooManyDigits =
    "10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오.";
inline constexpr const char* kRenumberDone = "작업을 완료하였습니다.";

// The number a stored number takes at this width: shorter ones padded with "0" on
// the left, the others kept (trimmed).
QString PaddedDocumentNumber(const QString& stored, int digits);

// "old → new" for every document whose padded number another document has or takes
// as well; reads a data set of its own over all documents.
xb::Result<QStringList> RenumberCollisions(const QString& folder, int digits);

class FormKVTaxChange : public PlacedDialog {
public:
    explicit FormKVTaxChange(QWidget* parent = nullptr);

    QtTable* HeaderSet = nullptr;
    QtTable* LineSet = nullptr;
    std::function<void(const QString& oldNo, const QString& newNo, const TaxPartyValues& party)> OnPartyChanged;

    // "진행[F12]" with the digit count in the box.
    void Run();

protected:
    void confirm() override { Run(); }

private:
    QComboBox* digits_;
};

} // namespace nq
