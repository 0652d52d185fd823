/*
 * Describes the customer ledger's multi-condition dialog as data and hands it to the shared
 * ConditionDialog. NQPointScopeSetup fills a ConditionSetup with the caption, the settings file
 * and section, the dialog's place, five condition rows and four help lines. The constructor passes
 * that setup to the base. done lets the base finish closing before it reads the built expression
 * into Condition.
 */
#include "customers/form_nq_point_scope.h"

namespace nq {

ConditionSetup NQPointScopeSetup()
{
    ConditionSetup s;
    s.caption = QStringLiteral(" 다중검색 조건 ( ...이면서 ...인 )");
    s.settingsFile = QStringLiteral("RWSCOPE.INI");
    s.section = QStringLiteral("RWGScope");
    s.placeKey = QStringLiteral("NQPointScope");
    s.top = 290;
    s.left = 350;
    // caption, key, test, width, field, mask, padLeft, trimmed, upperCase, unit
    s.rows = {
        {QStringLiteral("고객번호"), QStringLiteral("KVM05"), ConditionTest::Range, 10, {}, {}, 10, false, true},
        {QStringLiteral("회원번호"), QStringLiteral("NQM01"), ConditionTest::Range, 14},
        {QStringLiteral("등록일자"), QStringLiteral("KVM07"), ConditionTest::Range, 10, {}, QStringLiteral("####.##.##")},
        {QStringLiteral("고객주소%"), QStringLiteral("KVM32"), ConditionTest::Contains, 40, {}, {}, 0, true},
        {QStringLiteral("현재포인트"), QStringLiteral("NQM03"), ConditionTest::NumberAtLeast, 7, {}, {}, 7, true, false,
         QStringLiteral("이상")},
    };
    s.help = {QStringLiteral("검색항목에 별(*)표가 있는것은 테이블에서"), QStringLiteral("선택하시면 됩니다."),
              QStringLiteral("검색항목에 퍼센트(%)표시가 있는것은 문자열"),
              QStringLiteral("의 일부분만 입력하여도 검색이 가능합니다.")};
    return s;
}

FormNQPointScope::FormNQPointScope(QWidget* parent) : ConditionDialog(NQPointScopeSetup(), parent) {}

void FormNQPointScope::done(int result)
{
    ConditionDialog::done(result);
    // Read only after the base's done has run, so every close refreshes Condition, a cancelled one
    // too.
    Condition = expression();
}

} // namespace nq
