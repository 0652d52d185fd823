// Customer-shaped rows for the benchmarks: numbered customers with a name, search
// keys and an address, appended to an NQM.DBF opened exclusively.
#pragma once

#include "common/data/person_keys.h"
#include "xbase/table.h"

#include <QString>

#include <string>
#include <tuple>

namespace bench {

inline void appendCustomers(xb::Table& t, std::int64_t count)
{
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        std::ignore = t.append();
        std::ignore = t.putString("KVM05", nq::ManagementNumber(QString::fromStdString(n)).toStdString());
        std::ignore = t.putString("KVM01", "고객" + n);
        std::ignore = t.putString("KVM65", "고객" + n + "0255501" + n + ",,0102468" + n);
        std::ignore = t.putString("KVM66", "서울시종로구" + n);
    }
    std::ignore = t.commit();
}

} // namespace bench
