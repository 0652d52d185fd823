/*
 * Fills and empties the recipient list that SMS jobs hand to a vendor window, and reads this PC's
 * vendor choice from the per-user INI file.
 */
#include "common/data/tx_sms.h"

#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "platform/text.h"

namespace nq {

bool SmsRecipients::add(SmsRecipient entry)
{
    if (full())
        return false;
    // Every text field is cut to kSmsFieldBytes before storing, so no field of an entry exceeds
    // 255 bytes.
    for (QString* field : {&entry.Key, &entry.Phone, &entry.Name, &entry.Extra, &entry.Mark})
        *field = cutToBytes(*field, kSmsFieldBytes);
    // Count is public, so stored entries beyond it are dropped first and the pushed entry becomes
    // at(Count + 1).
    if (entries_.size() > Count)
        entries_.resize(Count);
    entries_.push_back(std::move(entry));
    ++Count;
    return true;
}

void SmsRecipients::clear()
{
    Count = DupCount = ExcludeCount = 0;
    entries_.clear();
}

QString GetSmsVendor()
{
    // Without the settings folder the INI is not read and SMS is off ("0").
    if (!folderExists(settingsFolder()))
        return QString::fromLatin1(smsvendor::None);
    return programUserIni().readString(QStringLiteral("SMS"), QStringLiteral("SMS"),
                                       QString::fromLatin1(smsvendor::Default));
}

} // namespace nq
