/*
 * Only gives the shared issued-scope dialog its settings name and three caption lines; the
 * dialog's behaviour all comes from IssuedScopeDialog.
 */
#include "invoices/form_kv_scope03.h"

namespace nq {

FormKVScope03::FormKVScope03(QWidget* parent)
    : IssuedScopeDialog(QStringLiteral("KVScope03"),
                        {QStringLiteral("업체명이 공백이면 전체 업체를 대상으로 보고서가"),
                         QStringLiteral("작성되며 업체별로 소계를 출력합니다. 특정업체명"),
                         QStringLiteral("을 입력하면 해당 업체의 자료만 출력합니다.")},
                        parent)
{
    setObjectName(QStringLiteral("FormKVScope03"));
}

} // namespace nq
