// What the four SMS vendor windows do differently, as data: one row per vendor
// (limits, checks, reservation text, batch size, balance check, kept-message scheme).
// The send engine (sms_engine.h) reads the row; the windows only show controls.
// It never talks to a vendor: that is the backend's work (SmsBackend).
//
//     const SmsPolicy& p = smsPolicy(QStringLiteral("5"));
//     if (bytes > p.smsLimit) ...
#pragma once

#include <QString>

namespace nq {

struct SmsPolicy {
    QString name;                    // for messages that name the vendor
    int smsLimit = 90;               // bytes an SMS may hold
    bool switchesToMms = true;       // the counter selects "MMS전송" above the limit
    enum class Overlong { Refuse, SplitParts, Cut } overlong = Overlong::Refuse;
    enum class Title { FirstLines, Required, CutToMax, None } title = Title::FirstLines;
    int titleMax = 36;               // bytes
    bool asksReservation = true;     // the reservation and photo questions before sending
    enum class Reservation { Digits14, Dashed16, DateAndTime, Digits12 } reservation = Reservation::Digits14;
    enum class Confirm { BeforeChecks, BeforeLogin, Never } confirm = Confirm::BeforeChecks;
    enum class SenderCheck { AtLeast4, NotBlank, DigitsNotBlank } senderCheck = SenderCheck::AtLeast4;
    QString senderBlankText;         // NotBlank / DigitsNotBlank failure
    bool recipientDigits = false;    // the single recipient is checked (and sent) as digits
    bool sendsDigitsOnly = false;    // numbers go out as digits only
    int batchSize = 500;             // numbers per group request
    bool groupStops = false;         // the group's progress window has a stop button
    enum class BalanceCheck { CashPerPrice, ShownCount, None } balanceCheck = BalanceCheck::CashPerPrice;
    bool replacesNameDate = false;   // ".NAME" / ".DATE" per recipient
    bool hasExclusionAndImport = true;
    enum class Kept { TextFile, IniLines, NamooKeys } kept = Kept::TextFile;
    enum class LoginBeforeSend { Always, Never, UntilFirst } loginBeforeSend = LoginBeforeSend::Always;
    // A group is one request per recipient and its summary counts the requests that
    // failed (else: batches, with the numbers the vendor accepted).
    bool groupCountsErrors = false;
    // A failed balance or an SMS price of 0 makes every price 1; otherwise the prices
    // stay as read and a price of 0 allows no message of its kind.
    bool unknownPricesAsOne = true;
    QString idKey, passwordKey;      // section SMS of KVUSER.INI
    QString optionsSection;          // where UserSave / UserDown live (KVSTRING.INI); empty: KVSMSMSG.INI
};

// The row of a vendor code ("1" to "5"); codes "1" and "2" share Surem's row except
// for the account keys. Any other code gives Munjane's row.
const SmsPolicy& smsPolicy(const QString& vendorCode);

} // namespace nq
