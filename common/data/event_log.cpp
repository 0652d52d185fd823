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
    return OpenRegisteredTable(*findTable("KVEVENT.DBF"), folder, log, fullCommit, false);
}

xb::Status WriteEvent(const QString& kind, const QString& action, const QString& number,
                      const QString& newNumber, QtTable& log)
{
    if (!log.isOpen())
        return xb::Status::failure(xb::ErrorKind::BadInput, "작업이력 테이블이 열려있지 않습니다.");
    const QDateTime now = currentDateTime();
    xb::Status status = log.append();
    if (!status)
        return status;
    return WriteAndRelease(log, {{QStringLiteral("KVEVENT01"), now.date().toString(QStringLiteral("yyyy.MM.dd"))},
                                 {QStringLiteral("KVEVENT02"), now.time().toString(QStringLiteral("HH:mm"))},
                                 {QStringLiteral("KVEVENT03"), kind},
                                 {QStringLiteral("KVEVENT04"), action},
                                 {QStringLiteral("KVEVENT05"), number},
                                 {QStringLiteral("KVEVENT06"), newNumber},
                                 {QStringLiteral("KVEVENT07"), GetUserID()}});
}

} // namespace nq
