// The range dialog of the issued-lines reports (" 범위설정"): the date scope of
// FormKVScope92 under "발행일자" and, above it, the group "업체명" with a company-name
// box and lines that say what a blank or a typed name does. The variants add their
// own explanation (and FormKVScope02 its subtotal choice). On "설정[F12]" ScopeKind,
// FromDate, ToDate and CorpName (trimmed) are set; "취소[Esc]" leaves ScopeKind 0.
#pragma once

#include "common/windows/form_kv_scope92.h"
#include "invoices/issued_lines.h"

class QGroupBox;

namespace nq {

class TxEdit;

class IssuedScopeDialog : public FormKVScope92 {
public:
    QString& FromDate = ScopeFrom;
    QString& ToDate = ScopeTo;
    QString CorpName;

    TxEdit* corpEdit() const { return corp_; }
    // The range as the reports take it.
    IssuedRange range() const { return {ScopeKind, ScopeFrom, ScopeTo}; }

protected:
    IssuedScopeDialog(const QString& placeKey, const QStringList& explanation, QWidget* parent);

    // A group of the variant's own, placed under the date scope.
    void addGroup(QGroupBox* group);

    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    TxEdit* corp_;
};

} // namespace nq
