/*
 * Proposes and checks management numbers for new owners. SuggestOwnerNumber reads the owners'
 * table in number order and restores its order and record afterwards. It steps past numbers that
 * still carry side records or await a noted move. MayTakeNumber and InheritingQuestion turn
 * leftover side records into a refusal or a question.
 */
#include "owners/owner_numbers.h"

#include "owners/side_records.h"

#include "common/data/person_fields.h"
#include "common/data/qt_table.h"

namespace nq {

xb::Result<NumberProposal> SuggestOwnerNumber(QtTable& owners, OwnerKind kind)
{
    // Saved before setOrder moves the table, so order and record are restored on every path.
    const int order = owners.order();
    const std::uint32_t record = owners.recNo();
    NumberProposal p;
    p.lastNumber = QStringLiteral("         0");
    xb::Status s = owners.setOrder(person::Number);
    if (s)
        s = owners.goBottom();
    if (s && !owners.eof())
        p.lastNumber = owners.text(person::Number);
    if (s) {
        p.number = NextManagementNumber(p.lastNumber);
        // Loops until a number has no side records and no noted move away from it. A failed look
        // ends the loop with its status.
        for (;;) {
            xb::Result<bool> used = HasDependants(Owner{kind, p.number});
            if (used && !*used)
                used = NumberAwaitsMove(kind, p.number);
            if (!used) {
                s = used.status();
                break;
            }
            if (!*used)
                break;
            p.number = NextManagementNumber(p.number);
        }
    }
    const xb::Status ordered = owners.setOrder(order);
    // At the end the table stood on no record (0), and go(0) puts it there again.
    const xb::Status placed = owners.go(record);
    // A failed search outranks a failure to restore, though the restore is still tried first.
    if (!s)
        return s;
    if (!ordered)
        return ordered;
    if (!placed)
        return placed;
    return p;
}

xb::Status MayTakeNumber(const Owner& owner)
{
    const xb::Result<QString> refused = TakingRefusal(owner);
    if (!refused)
        return refused.status();
    // An empty refusal means nothing lies under the number.
    if (refused->isEmpty())
        return {};
    return xb::Status::failure(xb::ErrorKind::BadInput, refused->toStdString());
}

xb::Result<QString> InheritingQuestion(const Owner& owner)
{
    const xb::Result<QStringList> left = RemainingSideRecords(owner);
    if (!left)
        return left.status();
    if (left->isEmpty())
        return QString();
    const QString owners = owner.kind == OwnerKind::Customer ? QStringLiteral("고객") : QStringLiteral("업체");
    return QStringLiteral("관리번호 %1에는 전에 삭제된 %2의 %3 자료가 남아 있습니다.\r\r"
                          "이 번호로 저장하면 그 자료는 모두 이 %2의 자료가 됩니다.\r\r이 관리번호로 저장하겠습니까 ?")
        .arg(owner.number.trimmed(), owners, left->join(QStringLiteral(", ")));
}

} // namespace nq
