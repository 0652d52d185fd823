// The names of the person fields, KVM01 to KVM99, that the customer table NQM.DBF
// and the company table KVC.DBF share: a field both carry has the same name and
// role in both, so labels, SMS, anniversaries, the caller lookup and renumbering
// work on either through the names handed to them. Code names a field by these;
// the layouts (customer_tables.cpp, table_registry.cpp) and the windows' declared
// fields and columns keep the plain names the registry check reads.
//
//     table.setOrder(person::Number);
//     const QString mobile = table.trimmed(person::Mobile);
#pragma once

namespace nq::person {

inline constexpr const char* Name = "KVM01";             // customer's or company's name
inline constexpr const char* Information = "KVM02";      // short customer information (customers)
inline constexpr const char* FamilyName = "KVM03";       // the field captioned 성 (customers)
inline constexpr const char* Category = "KVM04";         // picked from the code list KVM04
inline constexpr const char* Number = "KVM05";           // management number: the table's unique key
inline constexpr const char* Registered = "KVM07";       // registration date "YYYY.MM.DD"
inline constexpr const char* Mobile = "KVM12";           // SMS go to this number
inline constexpr const char* SecondMobile = "KVM13";     // (companies)
inline constexpr const char* Email = "KVM18";
inline constexpr const char* SiteAddress = "KVM22";      // site address, administrative part (companies)
inline constexpr const char* SiteAddressDetail = "KVM23";
inline constexpr const char* Phone1 = "KVM27";           // customer: home phone; company: site phone
inline constexpr const char* SiteFax = "KVM28";          // (companies)
inline constexpr const char* SitePhone2 = "KVM29";       // (companies)
inline constexpr const char* PostCode = "KVM31";         // customer: home; company: head office
inline constexpr const char* Address = "KVM32";          // administrative part
inline constexpr const char* AddressDetail = "KVM33";
inline constexpr const char* Phone2 = "KVM34";           // customer: work phone; company: head office
inline constexpr const char* OfficeFax = "KVM35";        // (companies)
inline constexpr const char* OfficePhone2 = "KVM36";     // (companies)
inline constexpr const char* LabelChoice = "KVM39";      // "0" none, "1" site, "2" KVM31-33, "3" both
inline constexpr const char* SmsAllowed = "KVM49";       // "1" send, "0" do not
inline constexpr const char* NamesSearchKey = "KVM65";   // names and phone numbers, rebuilt on every save
inline constexpr const char* AddressSearchKey = "KVM66"; // the address lines, rebuilt on every save
inline constexpr const char* Mark = "KVM99";             // the selection tag of a bulk action

} // namespace nq::person
