/*
 * Routes SMS jobs to the vendor registered for the configured vendor code, and builds a group
 * job's recipient list from its data set. Entries are kept in one map keyed by code. SendSms and
 * ShowSmsVendorForm both look up the trimmed code from GetSmsVendor, calling the entry's fill and
 * showAgain respectively. BuildGroupList walks the data set's rows once, filtering, marking
 * duplicates and counting rows left out once the list is full.
 */
#include "messaging/tx_sms_dispatch.h"

#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_phones.h"
#include "common/widgets/record_loop.h"
#include "messaging/sms_engine.h"
#include "platform/ini_file.h"

#include <QHash>
#include <QMap>

namespace nq {

namespace {

// A function-local static exists on first use, so registrations from other files' start-up code
// find it ready.
QMap<QString, SmsVendorEntry>& vendors()
{
    static QMap<QString, SmsVendorEntry> map;
    return map;
}

// The phone of the current row as the list keeps it: digits laid out with dashes.
QString laidOut(const QtTable& table, const QString& field)
{
    return FormatPhoneNumber(DigitsOnly(table.text(field), false));
}

} // namespace

// An entry without a fill routine unregisters the code instead of being stored.
void registerSmsVendor(const QString& code, SmsVendorEntry entry)
{
    if (entry.fill)
        vendors().insert(code, std::move(entry));
    else
        vendors().remove(code);
}

// UserTele is returned, with "0" when absent, only when OKTele reads "Y" after trimming; otherwise
// the sender is empty.
QString defaultSenderNumber()
{
    const IniFile ini = programUserIni();
    const QString section = QStringLiteral("SMS");
    if (ini.readString(section, QStringLiteral("OKTele"), QStringLiteral("N")).trimmed() != QStringLiteral("Y"))
        return {};
    return ini.readString(section, QStringLiteral("UserTele"), QStringLiteral("0"));
}

// The list is cleared first, so a job without a data set yields an empty list. Phone2 replaces
// Phone when the trimmed Phone has fewer than 10 characters. The laid-out number, dashes included,
// must have at least 10 characters and start with "01". A duplicate is still added, marked "*" and
// counted in DupCount.
GroupListResult BuildGroupList(TxSMS& job)
{
    GroupListResult result;
    SmsRecipients& list = job.Recipients;
    list.clear();
    if (!job.DataSet)
        return result;
    QtTable& table = *job.DataSet;
    QHash<QString, bool> seen; // numbers already in the list: one look-up per row
    RecordLoop loop(table, QStringLiteral("단체발송 주소록 생성중입니다."));
    loop.setRestorePlace(false);
    loop.run([&](QtTable& t) {
        QString phone = laidOut(t, job.Phone);
        if (!job.Phone2.isEmpty() && t.trimmed(job.Phone).size() < 10)
            phone = laidOut(t, job.Phone2);
        if (phone.size() < 10 || !phone.startsWith(QStringLiteral("01")))
            return true;
        if (!job.SmsField.isEmpty() && t.trimmed(job.SmsField) == QStringLiteral("0"))
            return true;
        if (list.full()) {
            ++result.leftOut;
            return true;
        }
        SmsRecipient entry;
        if (!job.KeyField.isEmpty())
            entry.Key = t.text(job.KeyField);
        entry.Phone = phone;
        entry.Name = t.text(job.Name);
        if (seen.contains(phone)) {
            entry.Mark = QStringLiteral("*");
            ++list.DupCount;
        }
        seen.insert(phone, true);
        if (list.add(std::move(entry)))
            result.lines << SmsEngine::recipientLine(list.at(list.Count), list.Count);
        return true;
    });
    result.taken = list.Count;
    result.cancelled = loop.cancelled();
    // Automatic sends skip the capacity notice; leftOut is still reported in the result.
    if (result.leftOut > 0 && !job.AutoSend)
        ShowMessageOK(capacityNotice(result.leftOut));
    return result;
}

// Returns 1 whether or not a vendor was found; the notice for a missing vendor appears only when
// the job is not automatic.
int SendSms(TxSMS& job)
{
    WaitCursor wait;
    const QString sender = defaultSenderNumber();
    const QString code = GetSmsVendor().trimmed();
    const auto it = vendors().find(code);
    if (it == vendors().end()) {
        if (!job.AutoSend)
            ShowMessageOK(QStringLiteral("문자메시지를 보낼 업체가 지정되어 있지 않거나 사용할 수 없습니다.\r\r"
                                         "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서 업체를 선택하세요"));
        return 1;
    }
    it->fill(job, sender, code);
    return 1;
}

// Does nothing when the vendor is not registered or has no showAgain.
void ShowSmsVendorForm()
{
    const auto it = vendors().find(GetSmsVendor().trimmed());
    if (it != vendors().end() && it->showAgain)
        it->showAgain();
}

} // namespace nq
