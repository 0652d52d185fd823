/*
 * Opens the audit log through its registry entry and appends event rows. WriteEvent needs an open
 * log. It appends a record first, then fills all seven fields and releases the record in one
 * WriteAndRelease call.
 */
#include "common/data/event_log.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/settings/rights.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "platform/clock.h"

namespace nq {

xb::Status OpenEventLog(const QString& folder, QtTable& log, bool fullCommit, bool /*rebuild*/)
{
    return OpenRegisteredTable(*findTable(kEventLogFile), folder, log, fullCommit, false);
}

xb::Status WriteEvent(const QString& kind, const QString& action, const QString& number,
                      const QString& newNumber, QtTable& log)
{
    // A closed log is refused before anything is appended, so no empty row is added.
    if (!log.isOpen())
        return xb::Status::failure(xb::ErrorKind::BadInput, "작업이력 테이블이 열려있지 않습니다.");
    // The clock is read once, so the date and the time come from the same moment even at midnight.
    const QDateTime now = currentDateTime();
    xb::Status status = log.append();
    if (!status)
        return status;
    // The zero-padded "yyyy.MM.dd" text sorts in calendar order, as the date tag needs. The status
    // of the write is returned as it comes.
    return WriteAndRelease(log, {{eventlog::Date, now.date().toString(QStringLiteral("yyyy.MM.dd"))},
                                 {eventlog::Time, now.time().toString(QStringLiteral("HH:mm"))},
                                 {eventlog::Kind, kind},
                                 {eventlog::Action, action},
                                 {eventlog::Number, number},
                                 {eventlog::NewNumber, newNumber},
                                 {eventlog::User, LoggedInUserID()}});
}

} // namespace nq
