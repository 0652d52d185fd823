// The business's account at the electronic tax-invoice service: section ETAX of
// KVETAX.INI in the data folder's LOG folder, one file for every PC of the business.
// Two of its values are secrets and stay out of that shared file: the service
// password lives in this PC's secret store (platform/secret_store.h), per user and
// per data folder, and the contact's resident registration number is never kept at
// all (the page sends what was typed and forgets it). The file's PW stays empty and
// its JUMIN at the default; a file of an older version that holds either in clear is
// mended the first time it is read (the password moves into the store).
//
//     xb::Result<EtaxAccount> account = LoadAccount(GetDataFolder());
//     client.GetLoginURL(account->bizNo(), account->Id, account->Pw);
#pragma once

#include "xbase/result.h"

#include <QString>

namespace nq {

inline constexpr const char* kEtaxIniName = "KVETAX.INI";
inline constexpr const char* kEtaxSection = "ETAX";
inline constexpr const char* kEtaxJuminDefault = "000000-0000000";

// The values as the file keeps them (the business number with its dashes); the
// password as this PC keeps it (empty when it keeps none).
struct EtaxAccount {
    QString Mode = QStringLiteral("NO");
    QString No = QStringLiteral("000-00-00000");
    QString Comp = QStringLiteral("회사명");
    QString Name = QStringLiteral("대표자명");
    QString Post = QStringLiteral("000-000");
    QString Addr1 = QStringLiteral("행정주소");
    QString Addr2 = QStringLiteral("상세주소");
    QString Up = QStringLiteral("업태");
    QString Jong = QStringLiteral("종목");
    QString Contact = QStringLiteral("담당자명");
    QString Jumin;   // only what was just typed: never read from or written to the file
    QString Tel1 = QStringLiteral("대표전화1");
    QString Tel2 = QStringLiteral("대표전화2");
    QString Mobile = QStringLiteral("휴대폰");
    QString Email = QStringLiteral("이메일주소");
    QString Id = QStringLiteral("ABCD");
    QString Pw;
    QString File = QStringLiteral("N");
    QString Etc1 = QStringLiteral("N");
    QString Etc2 = QStringLiteral("N");

    bool registered() const { return Mode == QLatin1String("OK"); }
    // The business number as the service takes it: trimmed, every "-" removed.
    QString bizNo() const;
};

// <data folder>/LOG/KVETAX.INI.
QString EtaxIniPath(const QString& dataFolder);

// The account of the data folder. A missing file gives the defaults. An older file's
// password is moved into this PC's store and blanked in the file, its resident
// number put back to the default; when the store cannot take the password the file
// keeps it (nothing is lost) and the password is used as read.
[[nodiscard]] xb::Result<EtaxAccount> LoadAccount(const QString& dataFolder);

// Writes MODE "OK" when `success` (never "NO": once registered stays registered),
// then NO, COMP, NAME, POST, ADDR1, ADDR2, UP, JONG, TEL1, TEL2, CONTACT, JUMIN (the
// default), MOBILE, EMAIL, ID and PW (empty); the password goes to this PC's store.
// Creates the LOG folder when missing.
[[nodiscard]] xb::Status SaveAccount(const QString& dataFolder, const EtaxAccount& account, bool success);

// The three sending options FILE, ETC1 and ETC2 ("Y" or "N").
[[nodiscard]] xb::Status SaveAccountOptions(const QString& dataFolder, bool file, bool etc1, bool etc2);

// Keeps the password for this data folder on this PC.
[[nodiscard]] xb::Status KeepAccountPassword(const QString& dataFolder, const QString& password);

// The first box that fails, as "오류: ..." (empty when every box passes): the business
// number needs its 10 digits and the resident number its 13, the post code more than
// 6 characters, the password at least 4, every other box more than 3 (trimmed).
QString CheckAccountFields(const EtaxAccount& account);

// What the membership check's result means to the user.
QString MembershipText(int result);

// The counts of documents the balance pays for, each "" when its price is not positive
// (or the balance is not): invoices only, messages only, both together.
struct AffordableCounts {
    QString invoices, messages, both;
};
AffordableCounts CountAffordable(qint64 balance, qint64 invoicePrice, qint64 messagePrice);

// An amount laid out under "9,999,999", never cut ("12,000,000").
QString EtaxAmountText(qint64 amount);

} // namespace nq
