/*
 * Builds the vendor rows that SmsEngine and the vendor windows read, and picks one by vendor code.
 * Each builder starts from SmsPolicy's defaults and sets only the fields that differ for its
 * vendor. The five rows are built once, on the first lookup, and then stay in one static array for
 * the rest of the run.
 */
#include "messaging/sms_policy.h"

namespace nq {

namespace {

// Only the name and the account keys are set, so this row keeps every default: a 90-byte SMS, a
// refused overlong message, 500 numbers per batch and a login before every send.
SmsPolicy munjane()
{
    SmsPolicy p;
    p.name = QStringLiteral("문자네2012");
    p.idKey = QStringLiteral("User5ID");
    p.passwordKey = QStringLiteral("User5Pass");
    return p;
}

// Sends one number per request with a stop button, never logs in before a send, and keeps its
// message as INI lines in the MSoft section.
SmsPolicy msoft()
{
    SmsPolicy p;
    p.name = QStringLiteral("엠소프트");
    p.title = SmsPolicy::Title::Required;
    p.reservation = SmsPolicy::Reservation::Dashed16;
    p.senderCheck = SmsPolicy::SenderCheck::NotBlank;
    p.senderBlankText = QStringLiteral("오류 : 보내는 사람 전화번호가 공백이면 안됩니다");
    p.batchSize = 1;
    p.groupStops = true;
    p.replacesNameDate = true;
    p.kept = SmsPolicy::Kept::IniLines;
    p.loginBeforeSend = SmsPolicy::LoginBeforeSend::Never;
    p.groupCountsErrors = true;
    p.unknownPricesAsOne = false;
    p.idKey = QStringLiteral("User4ID");
    p.passwordKey = QStringLiteral("User4Pass");
    p.optionsSection = QStringLiteral("MSoft");
    return p;
}

// The two Surem accounts differ only in name and account keys, so switching between them with
// setPolicy changes nothing but the next login.
SmsPolicy surem(bool second)
{
    SmsPolicy p;
    p.name = second ? QStringLiteral("슈어엠2") : QStringLiteral("슈어엠");
    p.smsLimit = 88;
    p.overlong = SmsPolicy::Overlong::SplitParts;
    p.title = SmsPolicy::Title::CutToMax;
    p.titleMax = 90;
    p.asksReservation = false;
    p.reservation = SmsPolicy::Reservation::DateAndTime;
    p.confirm = SmsPolicy::Confirm::BeforeLogin;
    p.senderCheck = SmsPolicy::SenderCheck::DigitsNotBlank;
    p.senderBlankText = QStringLiteral("오류 : 보내는 사람 전화번호가 공백이면 안됩니다");
    p.recipientDigits = true;
    p.sendsDigitsOnly = true;
    p.batchSize = 1;
    p.groupStops = true;
    p.balanceCheck = SmsPolicy::BalanceCheck::ShownCount;
    p.replacesNameDate = true;
    p.kept = SmsPolicy::Kept::IniLines;
    p.loginBeforeSend = SmsPolicy::LoginBeforeSend::UntilFirst;
    p.groupCountsErrors = true;
    p.unknownPricesAsOne = false;
    p.idKey = second ? QStringLiteral("UserMID") : QStringLiteral("UserSID");
    p.passwordKey = second ? QStringLiteral("UserMPass") : QStringLiteral("UserSPass");
    p.optionsSection = QStringLiteral("SureM");
    return p;
}

// This is the only row that turns off MMS switching and the exclusion and import list, and it cuts
// an overlong message to the 80-byte limit.
SmsPolicy namoo()
{
    SmsPolicy p;
    p.name = QStringLiteral("나무넷");
    p.smsLimit = 80;
    p.switchesToMms = false;
    p.overlong = SmsPolicy::Overlong::Cut;
    p.title = SmsPolicy::Title::None;
    p.titleMax = 0;
    p.asksReservation = false;
    p.reservation = SmsPolicy::Reservation::Digits12;
    p.confirm = SmsPolicy::Confirm::Never;
    p.senderCheck = SmsPolicy::SenderCheck::DigitsNotBlank;
    p.senderBlankText = QStringLiteral("오류 : 보낼사람 전화번호가 공백이면 안됩니다");
    p.recipientDigits = true;
    p.sendsDigitsOnly = true;
    p.batchSize = 1;
    p.groupStops = true;
    p.balanceCheck = SmsPolicy::BalanceCheck::None;
    p.replacesNameDate = true;
    p.hasExclusionAndImport = false;
    p.kept = SmsPolicy::Kept::NamooKeys;
    p.loginBeforeSend = SmsPolicy::LoginBeforeSend::UntilFirst;
    p.groupCountsErrors = true;
    p.unknownPricesAsOne = false;
    p.idKey = QStringLiteral("UserNID");
    p.passwordKey = QStringLiteral("UserNPass");
    p.optionsSection = QStringLiteral("Namoo");
    return p;
}

} // namespace

// The rows live in a static local array, so the returned reference, and the pointer SmsEngine
// keeps of it, stays valid for the whole run. A code is trimmed and parsed as an integer. "1" to
// "4" index rows 1 to 4. Any other code, including "5", "0" or text that does not parse (toInt
// gives 0), falls back to row 0. For example, " 3 " becomes 3 and gives namoo's row.
const SmsPolicy& smsPolicy(const QString& vendorCode)
{
    static const SmsPolicy rows[] = {munjane(), surem(false), surem(true), namoo(), msoft()};
    const int code = vendorCode.trimmed().toInt();
    return code >= 1 && code <= 4 ? rows[code] : rows[0];
}

} // namespace nq
