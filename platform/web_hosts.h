// The outside web hosts the programs post to or open pages on, and the key of the
// post time-out. All live in section WEB of the per-PC KVUSER.INI (beside HelpSite);
// each host is a base address "http://host[:port]" without a trailing "/". This
// header only names the keys: the settings layer of common/ reads them.
//
//     const QString host = programUserIni().readString(web::Section, web::MunjaneSite, {});
#pragma once

namespace nq::web {

inline constexpr const char* Section = "WEB";
inline constexpr const char* MakerSite = "MakerSite";     // usage notices of the maker's service
inline constexpr const char* MunjaneSite = "MunjaneSite"; // Munjane's service and its pages
inline constexpr const char* MSoftSite = "MSoftSite";     // sign-up pages of the other vendors
inline constexpr const char* SuremSite = "SuremSite";
inline constexpr const char* NamooSite = "NamooSite";
inline constexpr const char* NamooPartner = "NamooPartner"; // the IDX value of the Namoo sign-up page
inline constexpr const char* PostTimeout = "PostTimeout";   // seconds a form post may take in all
inline constexpr int DefaultPostTimeout = 30;

} // namespace nq::web
