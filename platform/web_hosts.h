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
inline constexpr const char* MSoftSite = "MSoftSite";     // MSoft's service, its pages and (its host) its FTP server; sign-up pages
inline constexpr const char* MSoftFtpPort = "MSoftFtpPort"; // MSoft's FTP account for photos
inline constexpr const char* MSoftFtpUser = "MSoftFtpUser";
inline constexpr const char* MSoftFtpPass = "MSoftFtpPass";
inline constexpr int DefaultMSoftFtpPort = 21;
inline constexpr const char* DefaultMSoftFtpUser = "ftpuser";
inline constexpr const char* DefaultMSoftFtpPass = "qlm8306";
inline constexpr const char* SuremSite = "SuremSite";
inline constexpr const char* NamooSite = "NamooSite";
inline constexpr const char* NamooPartner = "NamooPartner"; // the IDX value of the Namoo sign-up page
inline constexpr const char* NamooCompany = "NamooCompany"; // the company code and certificate key the
inline constexpr const char* NamooKey = "NamooKey";         // Namoo component's login takes
// The electronic tax-invoice service: its SOAP endpoint (".../TI.asmx"), the target
// namespace of its operations (empty: the endpoint's scheme and host + "/"), the FTP
// server of the attachments, and the partner access key every call carries.
inline constexpr const char* EtaxUrl = "EtaxUrl";
inline constexpr const char* EtaxNamespace = "EtaxNamespace";
inline constexpr const char* EtaxFtpHost = "EtaxFtpHost";
inline constexpr const char* EtaxFtpPort = "EtaxFtpPort";
inline constexpr int DefaultEtaxFtpPort = 9030;
inline constexpr const char* EtaxCertKey = "EtaxCertKey";
inline constexpr const char* DefaultEtaxCertKey = "B3E81C4A-2D97-4F60-8A15-C7D204E96F3B";
// The authentication key every login and join of the KT operator client passes.
inline constexpr const char* KtAuthKey = "KtAuthKey";
inline constexpr const char* DefaultKtAuthKey = "7e41b09c3d58a2f6e0c94b17d25a8f03c6e19b74";
inline constexpr const char* PostTimeout = "PostTimeout";   // seconds a form post may take in all
inline constexpr int DefaultPostTimeout = 30;

} // namespace nq::web
