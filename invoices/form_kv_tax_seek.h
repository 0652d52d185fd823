// FormKVTaxSeek (" 빠른검색"): the quick search of the tax-invoice register, on the
// shared QuickSearchDialog with a data set of its own. Kind 1 finds the text (blanks
// and "-" removed) in the search key KVTAX65 (number, business number, company name),
// kind 2 in the issue date; "/" and a number finds the party number KVTAX03. The
// text enters the filter only as a quoted literal, so quotes find quotes.
//
// The register list uses it to go to a document (ChosenRecNo); the invoice editor as
// a picker of an earlier invoice's party (ChosenParty, by field name).
//
//     FormKVTaxSeek seek(filterInForce, filterText, this);
//     if (seek.exec() == QDialog::Accepted) headers.go(seek.ChosenRecNo);
#pragma once

#include "common/windows/quick_search_dialog.h"

#include <QMap>

#include <cstdint>

namespace nq {

inline constexpr const char* kTaxSeekBlank = "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요";
inline constexpr const char* kTaxSeekNoParty = "업체번호가 없습니다. 찾을 자료를 다시 입력하세요";

// The filter of a search of kind 0 (search key) or 1 (issue date); the text as the
// box holds it.
QString TaxSeekFilter(int kind, const QString& text);

class FormKVTaxSeek : public QuickSearchDialog {
public:
    // BaseFilterInForce: the register's scope, in which the dialog opens (one that
    // holds nothing finds nothing).
    FormKVTaxSeek(bool BaseFilterInForce, const QString& BaseFilter, QWidget* parent = nullptr);

    std::uint32_t ChosenRecNo = 0;
    // KVTAX03, KVTAX04, KVTAX22 and KVTAX34 as stored; KVTAX05 to KVTAX10, KVTAX19,
    // KVTAX20 and KVTAX24 to KVTAX26 trimmed.
    QMap<QString, QString> ChosenParty;

    void done(int result) override;
};

} // namespace nq
