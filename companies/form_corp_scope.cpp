/*
 * Builds the settings for the shared condition dialog: the file and section where entries are
 * kept, the window position, and seven condition rows over company fields, each with its test and
 * width. FormCorpScope adds a pick list to the category row and copies the built expression out
 * after each close.
 */
#include "companies/form_corp_scope.h"

#include "common/text/routines_text.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/tx_table.h"

namespace nq {

namespace {
// Index, counted from 0, of the "KVM04" row in CorpScopeSetup's rows; it must change if the rows
// are reordered.
constexpr int kCategoryRow = 2;
}

ConditionSetup CorpScopeSetup()
{
    ConditionSetup s;
    s.settingsFile = QStringLiteral("KVSCOPE.INI");
    s.section = QStringLiteral("CORPSCOPE");
    s.placeKey = QStringLiteral("KVCorpScope");
    s.top = 220;
    s.left = 300;
    // caption, key, test, width, field, mask, padLeft, trimmed
    s.rows = {
        {QStringLiteral("관리번호"), QStringLiteral("KVM05"), ConditionTest::Range, 10, {}, {}, 10},
        {QStringLiteral("업체명%"), QStringLiteral("KVM01"), ConditionTest::Contains, 30, {}, {}, 0, true},
        {QStringLiteral("고객분류*"), QStringLiteral("KVM04"), ConditionTest::Equals, 10},
        {QStringLiteral("구분코드"), QStringLiteral("KVC06"), ConditionTest::Equals, 24},
        {QStringLiteral("구분일자"), QStringLiteral("KVM07"), ConditionTest::Range, 10, {}, QStringLiteral("####.##.##")},
        {QStringLiteral("사업부주소%"), QStringLiteral("KVM22"), ConditionTest::Contains, 34, {}, {}, 0, true},
        {QStringLiteral("본사주소%"), QStringLiteral("KVM32"), ConditionTest::Contains, 22, {}, {}, 0, true},
    };
    return s;
}

FormCorpScope::FormCorpScope(QWidget* parent) : ConditionDialog(CorpScopeSetup(), parent)
{
    TxEdit* category = fromEdit(kCategoryRow);
    category->setOnKeyDown([this, category](int& key, Qt::KeyboardModifiers) {
        // Only Return or Enter in a blank box opens the list; any other key, or Enter over typed
        // text, is left alone.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !IsBlank(category->text()))
            return;
        key = 0;
        TxTable pick;
        // Only a confirmed pick fills the box, so cancelling the list leaves it blank.
        if (pick.PickValue(QStringLiteral("KVM04"), this))
            category->setText(pick.Value);
    });
    // The first box opens selected, so what the shop types first replaces it.
    fromEdit(0)->setFocus();
    fromEdit(0)->selectAll();
}

void FormCorpScope::done(int result)
{
    ConditionDialog::done(result);
    // Taken after ConditionDialog::done has returned, whatever result the dialog closed with.
    FilterExpression = expression();
}

} // namespace nq
