#include "books/kv_prt95.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"

namespace nq {

void KVPrt95::Print(const QString& title)
{
    // The loan's KVB02 is the month it concerns.
    RunPeriodReport({QStringLiteral("kvprt#95.txt"), QStringLiteral("KVPRT#95"), 10, 6, OpenTableKVLENT, *this, {},
                     [](const QtTable& t, int seq) { return MovementItems(t, seq, "적요", "거래은행", "상환액", "미상황액"); },
                     {}},
                    title);
}

} // namespace nq
