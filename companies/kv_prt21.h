// KVPrt21: the company card ("업체카드"), one page per company, from the template
// KVPRT#21.txt of the data folder's sys folder: the card (template lines 1 to 33)
// with the company's fields, the memo heading (34) and one memo line (35, ".MEMO")
// per line of the company's memo file when it has any, and two closing lines (36,
// 37). Head-office line 2 (".KVM33") is cut to 40 bytes and a memo line to 76,
// never in the middle of a character. A missing template stops with the loader's
// message before any page set-up.
//
//     KVPrt21 card;
//     card.DataSet = &companies;   // stands on the company, with its order and filter
//     card.FromList = true;        // the user picks the range
//     card.PrintCompanyCard("업체카드 인쇄");
#pragma once

#include <QString>
#include <QStringList>

namespace nq {

class QtTable;

class KVPrt21 {
public:
    QtTable* DataSet = nullptr;
    // False (the company window): the range proposed is the current company only.
    bool FromList = false;
    // True: the range proposed is "처음부터" (the company list with a selection).
    bool PresetFromTop = false;

    void PrintCompanyCard(const QString& title);

    // The lines of the card of the company `companies` stands on, in print order.
    static QStringList CardLines(const QStringList& templateLines, const QtTable& companies);
};

} // namespace nq
