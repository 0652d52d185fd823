// The company quick search (" 빠른검색"): three kinds (Alt+1..3, remembered in
// KVFOUND.INI under CorpSeek), a name-order option and the continuous option of
// kind 1 (SORT and NEXT of section CorpSeek of KVSTRING.INI), the search itself in
// SearchCompanies (company_search.h), on the shared QuickSearchDialog.
//
// The last search is remembered per PC (ORDER, QUERY, COUNT, SDATA, RECNO). It comes
// back rebuilt from its text, kind and options inside the base filter of this
// opening, never from the stored filter text: a search remembered from an opening
// over all companies cannot lead out of a caller's selection. QUERY is still
// written, for other programs that read it.
//
// Callers: the company window, the all-records view, the company list (with its
// filter), the shipments' dealer field and the invoice company picker.
//
//     CorpChoice c = SeekCompany(table_.filter(), this);
//     if (c.chosen) table_.go(c.RecordNo);
#pragma once

#include "common/windows/quick_search_dialog.h"

#include <cstdint>

namespace nq {

// The chosen company; the site or head-office values are the head office's when
// KVM39 is "2", otherwise the business site's.
struct CorpChoice {
    bool chosen = false;
    std::uint32_t RecordNo = 0;
    QString CompanyNo;        // KVM05
    QString CompanyName;      // KVM01, trimmed
    QString Representative;   // KVC08, trimmed
    QString Contact;          // KVC18, trimmed
    QString ContactMobile;    // KVM12, trimmed
    QString RepMobile;        // KVM13
    QString Email;            // KVM18
    QString Tel;              // KVM34 or KVM27
    QString Zip;              // KVM31 or KVM21
    QString Address1;         // KVM32 or KVM22, trimmed
    QString Address2;         // KVM33 or KVM23, trimmed
    QString Fax;              // KVM35 or KVM28
};

class FormCorpSeek : public QuickSearchDialog {
    Q_OBJECT
public:
    // BaseFilterOn above 0 with BaseFilter: the caller's record set is filtered and
    // every search stays inside it.
    FormCorpSeek(int BaseFilterOn, const QString& BaseFilter, QWidget* parent = nullptr);

    // The company the dialog's table stands on.
    CorpChoice current();

    // Order KVM01 with the name-order option, else KVM05.
    void ApplySortOrder();

private:
    static QuickSearchSetup makeSetup(FormCorpSeek* self, const QString& baseFilter);
    void restoreLastSearch();
    void rememberSearch();

    int lastCount_ = 0;
    QString lastQuery_;
};

CorpChoice SeekCompany(const QString& baseFilter, QWidget* parent = nullptr);

} // namespace nq
