// Turns a parcel-number address ("서울 강남구 역삼동 123-4") into its road-name address
// through the regional reference tables (ZIPSW.DBF and the others) in the ZIPCODE
// folder of the program folder. Those tables are reference data installed apart from
// the programs and only read here.
#pragma once

#include <QString>

namespace nq {

// True when the address was found: address1 is the road-name address ("서울특별시
// 강남구 테헤란로 152"), postCode "123-456" and address2 the rest of the address with
// the legal dong and building name in parentheses. False, leaving the three as they
// were, when the address begins with no known region, when the region's table
// cannot be opened or read (its error is shown) or when the address is not in it.
bool ConvertToRoadAddress(const QString& programFolder, const QString& address, QString& address1,
                          QString& postCode, QString& address2);

} // namespace nq
