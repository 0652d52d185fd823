/*
 * Answers each right by mapping it to a key of the PASS section, reading settings anew on every
 * call. When the login is off, the key is never read. The write-right helpers pick add, change or
 * delete from one enum and show the matching refusal when the right is missing.
 */
#include "common/settings/rights.h"

#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"

namespace nq {
namespace {

QString readPass(const char* key, const QString& defaultValue)
{
    return ReadStringSetting(QString::fromLatin1(kPassSection), QString::fromLatin1(key), defaultValue);
}

// A missing key defaults to "Y", so it grants; only a stored "N" denies. Because IsLoginOff is
// tested first, the key is not even read while the login is off.
bool granted(const char* key)
{
    return IsLoginOff() || readPass(key, QStringLiteral("Y")) != QLatin1String("N");
}

} // namespace

bool IsLoginOff()
{
    return ReadPassNoUse() == QLatin1String("Y");
}

QString GetUserName()
{
    return readPass("NAME", QStringLiteral("사용자"));
}

QString GetUserID()
{
    return readPass("ID", QStringLiteral("ZENTUQ"));
}

QString LoggedInUserID()
{
    // While the login is off, the stored ID is passed over, so audit entries carry an empty user.
    return IsLoginOff() ? QString() : GetUserID();
}

bool CanAdd() { return granted("ADD"); }
bool CanChange() { return granted("REP"); }
bool CanDelete() { return granted("DEL"); }
bool CanPrint() { return granted("PRT"); }
bool CanAdmin() { return granted("SUP"); }
bool CanUseMoneyBooks() { return granted("COS"); }

bool ShowNoAdminRight()
{
    return ShowMessageOK(QStringLiteral("관리자 권한이 없습니다. 전산관리자에게 문의하여 관리자 권한여부를\r"
                                        "확인하십시오.  시스템에 영향을 미치는 중요한 기능에 대해서는\r"
                                        "관리자만이 조작이 가능합니다"));
}

bool ShowNoMoneyRight()
{
    return ShowMessageOK(QStringLiteral("금전관리 사용권한이 없습니다.\r"
                                        "전산관리자에게 문의하여 권한여부를 확인하십시오."));
}

QString NoWriteRightMessage(WriteRight right)
{
    // Any value other than Add or Change falls to the delete text, and HasWriteRight likewise
    // falls to CanDelete.
    const QString what = right == WriteRight::Add      ? QStringLiteral("자료입력")
                         : right == WriteRight::Change ? QStringLiteral("자료수정")
                                                       : QStringLiteral("자료삭제");
    return what + QStringLiteral(" 권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오.");
}

bool HasWriteRight(WriteRight right)
{
    return right == WriteRight::Add ? CanAdd() : right == WriteRight::Change ? CanChange() : CanDelete();
}

// The refusal is shown here, so callers only branch on the result and show nothing themselves.
bool CheckWriteRight(WriteRight right)
{
    if (HasWriteRight(right))
        return true;
    ShowMessageOK(NoWriteRightMessage(right));
    return false;
}

} // namespace nq
