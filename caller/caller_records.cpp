/*
 * Hands record requests (open, new customer or company, consultation) to the external program
 * through sendRequest, and starts that program with the request as arguments when no instance
 * answers. It also checks whether a numbered record exists by seeking on the number order, then
 * puts the table's order and record back. The memo functions pin an Owner to its record on first
 * load and refuse a load or save once that record no longer holds the owner's number.
 */
#include "caller/caller_records.h"

#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/routines_files.h"
#include "common/text/routines_text.h"
#include "owners/side_records.h"
#include "platform/path_resolver.h"
#include "platform/shell_service.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace nq {

namespace {

#ifdef Q_OS_WIN
// The program's file name differs by platform only in the ".exe" suffix.
const QString kRunProgram = QStringLiteral("NQRun.exe");
#else
const QString kRunProgram = QStringLiteral("NQRun");
#endif

// The program file of NQRun in the program folder, found without regard to case.
QString runProgramPath()
{
    // Returns the first entry that matches ignoring case (for example "nqrun.exe"), or empty when
    // none does.
    const QDir folder(programFolder());
    for (const QString& name : folder.entryList(QDir::Files))
        if (name.compare(kRunProgram, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    return {};
}

// The request carries the number as digits: NQRun lays it out itself.
QString digitsOf(const QString& phone)
{
    // Keeps only ASCII digits, so "031-555 7788" gives "0315557788" and full-width digits are
    // dropped.
    QString digits;
    for (QChar c : phone)
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    return digits;
}

OwnerKind kindOf(const QString& mode)
{
    // Any mode other than "C", including an empty one, means a customer.
    return mode == QLatin1String("C") ? OwnerKind::Company : OwnerKind::Customer;
}

} // namespace

bool AskRecordWindow(const CallerRequest& request)
{
    const QStringList fields = requestFields(request);
    if (const std::optional<QString> reply = sendRequest(QStringLiteral("NQRun"), fields)) {
        // A reply other than OK is shown, but the request still counts as handed on.
        if (*reply != QLatin1String(kCallerReplyOk))
            ShowMessageOK(*reply);
        return true;
    }
    const QString program = runProgramPath();
    if (program.isEmpty()) {
        ShowMessageOK(QStringLiteral("포인트관리 프로그램(NQRun)이 이 프로그램과 같은 폴더에 없으므로\r"
                                     "고객정보 창을 열 수 없습니다."));
        return false;
    }
    QStringList arguments{QString::fromLatin1(kCallerRequestArgument)};
    arguments += fields;
    if (!shellService().startProgram(program, arguments, programFolder())) {
        ShowMessageOK(QStringLiteral("포인트관리 프로그램(NQRun)을 시작할 수 없습니다."));
        return false;
    }
    return true;
}

bool OpenCallerRecord(const QString& phone, const QString& seri, const QString& mode, const QString& callKey)
{
    CallerRequest r;
    r.verb = CallerRequest::Verb::Open;
    r.kind = mode == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("P");
    r.seri = seri;
    r.phone = digitsOf(phone);
    r.callKey = callKey.trimmed();
    // The result of AskRecordWindow is not passed on; this function returns true either way, as do
    // the other request builders below.
    AskRecordWindow(r);
    return true;
}

namespace {

// A new record carries no seri, only the phone digits and the call key.
bool newFromCall(const char* kind, const QString& phone, const QString& callKey)
{
    CallerRequest r;
    r.verb = CallerRequest::Verb::New;
    r.kind = QString::fromLatin1(kind);
    r.phone = digitsOf(phone);
    r.callKey = callKey.trimmed();
    AskRecordWindow(r);
    return true;
}

} // namespace

bool NewCustomerFromCall(const QString& phone, const QString& callKey)
{
    return newFromCall("P", phone, callKey);
}

bool NewCompanyFromCall(const QString& phone, const QString& callKey)
{
    return newFromCall("C", phone, callKey);
}

// Unlike the other requests, a consultation carries the name but no call key.
bool NewConsultationFromCall(const QString& seri, const QString& name, const QString& phone, const QString& mode)
{
    CallerRequest r;
    r.verb = CallerRequest::Verb::Consultation;
    r.kind = mode == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("P");
    r.seri = seri;
    r.name = name;
    r.phone = digitsOf(phone);
    AskRecordWindow(r);
    return true;
}

bool CallerRecordExists(QtTable& customers, QtTable& companies, const QString& seri, const QString& mode)
{
    QtTable& table = mode == QLatin1String("C") ? companies : customers;
    if (!table.isOpen())
        return false;
    // The order and record are saved so that the seek below leaves the table as the caller had it.
    const int order = table.order();
    const std::uint32_t recNo = table.recNo();
    bool found = false;
    if (table.setOrder(QString::fromLatin1(person::Number))) {
        const QString number = ManagementNumber(seri);
        const xb::Result<bool> hit = table.seek(number);
        // The seek must succeed, report a hit, not be at eof, and the stored number must equal
        // ManagementNumber(seri) exactly. A failed setOrder leaves found false.
        found = hit.ok() && *hit && !table.eof() && table.text(person::Number) == number;
    }
    std::ignore = table.setOrder(order);   // back where it stood: a failure changes no answer
    // Record 0 means no record was current, so there is nothing to go back to.
    if (recNo)
        std::ignore = table.go(recNo);
    return found;
}

Owner CallerOwner(const QString& seri, const QString& mode)
{
    return {kindOf(mode), seri};
}

bool OwnerStillHolds(const Owner& owner)
{
    if (owner.row == 0)
        return true;
    // Pins a copy again, so the given owner is left unchanged; a different row means the number
    // now names another record or none.
    Owner now = owner;
    PinOwner(now);
    return now.row == owner.row;
}

void LoadCallerMemo(QPlainTextEdit& memo, Owner& owner)
{
    // The first load changes the caller's owner by pinning it, and later loads compare against
    // that row.
    if (owner.row == 0)
        PinOwner(owner);
    else if (!OwnerStillHolds(owner)) {
        memo.clear();
        return;
    }
    LoadMemoFile(memo, joinPath(GetDataFolder(), owner.memoFile()));
}

bool SaveCallerMemo(QPlainTextEdit& memo, const MemoAsRead& read, const Owner& owner)
{
    if (!CheckWriteRight(WriteRight::Change))
        return false;
    const QString path = joinPath(GetDataFolder(), owner.memoFile());
    // typed is captured by reference, and after a successful save the box is refilled from it,
    // joined with LF.
    QStringList typed = MemoLines(memo);
    // On failure ShowTableError gives the message, and the box keeps what was typed.
    if (!ShowTableError(
            WriteForOwner(owner, [&] { return SaveMergedMemo(path, read, typed, QStringLiteral("메모")); })))
        return false;
    memo.setPlainText(typed.join(u'\n'));
    return true;
}

} // namespace nq
