/*
 * Prints the bank book over a period through RunPeriodReport. Each row gives the shared movement
 * items under the bank book's captions, and its balance KVB13 as a formatted amount.
 */
#include "books/kv_prt93.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"

namespace nq {

void KVPrt93::Print(const QString& title)
{
    RunPeriodReport({QStringLiteral("kvprt#93.txt"), QStringLiteral("KVPRT#93"), 10, 8, OpenTableKVBANK, *this, {},
                     [](const QtTable& t, int seq) {
                         return MovementItems(t, seq, "적요", "거래은행", "입 금 액", "출 금 액")
                                << ReportItem(".KVB13", ReportAmount(t.integer(QStringLiteral("KVB13"))), "잔    액");
                     },
                     {}},
                    title);
}

} // namespace nq
