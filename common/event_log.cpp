/*
 * Opens the event log table through the table registry and appends one event record stamped with
 * the current date, time and user ID.
 */
#include "common/event_log.h"

#include "common/qt_table.h"
#include "common/rights.h"
#include "common/table_open.h"
#include "common/table_registry.h"
#include "platform/clock.h"

namespace nq {

xb::Status OpenEventLog(const QString& folder, QtTable& log, bool fullCommit, bool /*rebuild*/)
{
    // The rebuild argument is not used; false is passed in its place.
    return OpenRegisteredTable(*findTable("KVEVENT.DBF"), folder, log, fullCommit, false);
}

xb::Status WriteEvent(const QString& kind, const QString& action, const QString& number,
                      const QString& newNumber, QtTable& log)
{
    if (!log.isOpen())
        return xb::Status::failure("작업이력 테이블이 열려있지 않습니다.");
    const QDateTime now = currentDateTime();
    xb::Status status = log.append();
    if (!status)
        return status;
    const std::pair<const char*, QString> values[] = {
        {"KVEVENT01", now.date().toString(QStringLiteral("yyyy.MM.dd"))},
        {"KVEVENT02", now.time().toString(QStringLiteral("HH:mm"))},
        {"KVEVENT03", kind},
        {"KVEVENT04", action},
        {"KVEVENT05", number},
        {"KVEVENT06", newNumber},
        {"KVEVENT07", GetUserID()},
    };
    // Stops at the first field that cannot be set, so the fields after it are not written.
    for (const auto& [field, value] : values) {
        status = log.setText(QString::fromLatin1(field), value);
        if (!status)
            break;
    }
    // The appended record's lock is let go even after a failed write; the write's failure is
    // reported first, then the unlock's, and commit runs only when both succeeded.
    const xb::Status unlocked = log.unlockRecord();
    if (!status)
        return status;
    if (!unlocked)
        return unlocked;
    return log.commit();
}

} // namespace nq
