/*
 * Passes the data set, when one is set, to the shared customer list printer with this report's
 * template, id and title.
 */
#include "customers/nq_prt31.h"

#include "customers/nq_prt02.h"

namespace nq {

void NQPrt31::Print(const QString& title)
{
    if (DataSet)
        PrintCustomerList(*DataSet, QStringLiteral("NQPRT#31.txt"), QStringLiteral("NQPRT#31"), title, AllowRange,
                          false);
}

} // namespace nq
