// Customer-shaped rows for the benchmarks: numbered customers with a name, search
// keys and an address, appended to an NQM.DBF opened exclusively.
#pragma once

#include "common/data/person_keys.h"
#include "xbase/table.h"

#include <QString>

#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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

// The fields of customer `number` with Korean names from common surnames and
// syllables, mobile and Seoul phones, addresses, and the search keys built from them;
// the same seed gives the same rows.
inline std::vector<std::pair<const char*, std::string>> koreanCustomer(std::mt19937& random, std::int64_t number)
{
    static const char* surnames[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오", "서", "신", "권", "황"};
    static const char* syllables[] = {"민", "서", "지", "현", "준", "수", "영", "호", "은", "진",
                                      "하", "우", "연", "성", "희", "동", "경", "미", "재", "혜"};
    auto digits = [&random] { return std::to_string(1000 + random() % 9000); };
    const std::string name = std::string(surnames[random() % 16]) + syllables[random() % 20] + syllables[random() % 20];
    const std::string mobile = "010-" + digits() + "-" + digits();
    const std::string home = "02-" + std::to_string(300 + random() % 700) + "-" + digits();
    std::string key = name + home + ",," + mobile;
    std::erase(key, '-');
    const std::string no = std::to_string(number);
    return {{"KVM05", nq::ManagementNumber(QString::fromStdString(no)).toStdString()},
            {"KVM01", name},
            {"KVM12", mobile},
            {"KVM27", home},
            {"KVM32", "서울특별시 강남구 역삼동"},
            {"KVM33", std::to_string(random() % 900) + "번지 " + std::to_string(random() % 20) + "호"},
            {"KVM65", key},
            {"KVM66", "서울특별시강남구역삼동"},
            {"NQM01", "M" + no},
            {"NQM02", std::to_string(random() % 1000000)},
            {"NQM03", std::to_string(random() % 100000)},
            {"KVM07", "2024.05.01"},
            {"KVM49", "1"}};
}

} // namespace bench
