// Every box the windows bind to a text field, as its window builds it: Hangul, ASCII
// and mixed text typed key by key and pasted past the field's width leaves the box
// holding no more bytes than the field (typing stops at the width; a paste that
// would pass it is refused whole), and what the binding then stores is what the box
// shows. A combo box's list offers nothing its field cannot hold. One walk over the
// declarations; a window that declares fields and is missing below fails it.
#include "books/form_bank_main.h"
#include "books/form_card_main.h"
#include "books/form_coin_main.h"
#include "books/form_lent_main.h"
#include "books/form_year_data.h"
#include "books/master_list_window.h"
#include "companies/form_corp_main.h"
#include "companies/form_kv_com.h"
#include "companies/form_kv_corp_member.h"
#include "companies/form_kv_lst_main.h"
#include "companies/form_kv_model_main.h"
#include "companies/form_post_main.h"
#include "customers/form_kv_front.h"
#include "customers/form_nq_books.h"
#include "customers/form_nq_g_out.h"
#include "customers/form_nq_goods.h"
#include "customers/form_nq_point.h"
#include "invoices/form_kv_tax_item.h"
#include "invoices/form_sg_item.h"
#include "invoices/form_sg_main.h"
#include "owners/form_kv_days.h"
#include "owners/form_kv_rel_main.h"
#include "owners/form_kv_saup.h"

#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "common/settings/messages.h"
#include "common/text/routines_text.h"
#include "common/widgets/field_bindings.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "support/table_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QSignalBlocker>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

using namespace nq;

namespace {

using Factory = std::function<QWidget*()>;

template <class W>
Factory make()
{
    return [] { return new W; };
}

const std::map<QString, Factory>& windows()
{
    static const std::map<QString, Factory> all = {
        {"FormBankData", make<FormBankData>()},   {"FormBankMain", make<FormBankMain>()},
        {"FormCardData", make<FormCardData>()},   {"FormCardMain", make<FormCardMain>()},
        {"FormCoinMain", make<FormCoinMain>()},   {"FormCorpMain", make<FormCorpMain>()},
        {"FormKVCom", make<FormKVCom>()},         {"FormKVCorpMember", make<FormKVCorpMember>()},
        {"FormKVDays", make<FormKVDays>()},       {"FormKVFront", make<FormKVFront>()},
        {"FormKVLstMain", make<FormKVLstMain>()}, {"FormKVModelMain", make<FormKVModelMain>()},
        {"FormKVRelMain", make<FormKVRelMain>()}, {"FormKVSaup", make<FormKVSaup>()},
        {"FormKVTaxItem", make<FormKVTaxItem>()}, {"FormLentData", make<FormLentData>()},
        {"FormLentMain", make<FormLentMain>()},   {"FormNQBooks", make<FormNQBooks>()},
        {"FormNQGOut", make<FormNQGOut>()},       {"FormNQGoods", make<FormNQGoods>()},
        {"FormNQPoint", make<FormNQPoint>()},     {"FormPostMain", make<FormPostMain>()},
        {"FormSGItem", make<FormSGItem>()},       {"FormSGMain", make<FormSGMain>()},
        {"FormYearData", make<FormYearData>()},
    };
    return all;
}

const xb::FieldList* layoutOf(const QString& table)
{
    const std::string file = table.toUpper().toStdString();
    if (const TableDef* def = findTable(file))
        return &def->fields;
    for (const PeriodTableDef& period : periodTables())
        if (!period.prefix.empty() && file.rfind(period.prefix, 0) == 0)
            return &period.fields;
    return nullptr;
}

// Text of about `bytes` code page 949 bytes: Hangul, ASCII or both by turns.
QString textOf(int kind, int bytes)
{
    static const QString hangul = QStringLiteral("가나다라마바사아자차카타파하");
    QString out;
    for (int i = 0; TextLength(out) < bytes; ++i) {
        const bool wide = kind == 0 || (kind == 2 && i % 2 == 0);
        out += wide ? hangul[i % hangul.size()] : QChar(u'a' + i % 26);
    }
    return out;
}

void typeKeys(QLineEdit* edit, const QString& text)
{
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(edit, QString(ch));
        } else {   // Hangul comes from the input method as committed text
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(edit, &commit);
        }
    }
}

void clearBox(QLineEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
}

// One bound box as the walk meets it.
struct Bound {
    const WindowFields& declared;
    const BindingDef& def;
    const xb::FieldDef& field;
    QWidget* widget;
    QtTable& table;   // a table of the window's layout, to write into
};

class BoundBoxWidths : public test::DataFolderTest {
protected:
    // Every declared binding of a text shape on a text field (and of a memo), in its
    // window as built, the box alone on a screen of its own as the shop meets it in
    // an entry (enabled, not read-only).
    void forEachBoundBox(const std::function<void(const Bound&)>& visit)
    {
        int tables = 0;
        for (const WindowFields* declared : declaredFields()) {
            SCOPED_TRACE(declared->window.toStdString());
            const auto factory = windows().find(declared->window);
            ASSERT_NE(factory, windows().end()) << "a window declares fields and is not in this walk";
            std::unique_ptr<QWidget> window(factory->second());
            const xb::FieldList* fields = layoutOf(declared->table);
            ASSERT_NE(fields, nullptr);
            const QString file = QStringLiteral("W%1.DBF").arg(++tables);
            test::createTable(dataFile(file), *fields);
            QtTable table;
            table.setFolder(dataDir());
            table.setTableName(file);
            ASSERT_TRUE(table.open().ok());
            for (const BindingDef& def : declared->bindings) {
                const bool text = def.shape == FieldShape::Trimmed || def.shape == FieldShape::AsStored
                                  || def.shape == FieldShape::ComboText || def.shape == FieldShape::Memo;
                const xb::FieldDef* field = nullptr;
                for (const xb::FieldDef& f : *fields)
                    if (def.field.compare(QString::fromStdString(f.name), Qt::CaseInsensitive) == 0)
                        field = &f;
                ASSERT_NE(field, nullptr) << def.field.toStdString();
                if (!text || (field->type != xb::FieldType::Character && field->type != xb::FieldType::Memo))
                    continue;
                QWidget* widget = window->findChild<QWidget*>(def.control);
                ASSERT_NE(widget, nullptr) << def.control.toStdString();
                QWidget host;
                widget->setParent(&host);
                widget->setEnabled(true);
                if (auto* edit = qobject_cast<QLineEdit*>(widget))
                    edit->setReadOnly(false);
                host.show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
                visit({*declared, def, *field, widget, table});
                // Back to its window, which frees it; leaving the box tells the window nothing.
                const QSignalBlocker quiet(widget);
                std::optional<QSignalBlocker> quietEdit;
                if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
                    quietEdit.emplace(combo->lineEdit());
                widget->clearFocus();
                widget->setParent(window.get());
            }
        }
    }

    MessageRecorder messages;
};

} // namespace

TEST_F(BoundBoxWidths, EveryBoundTextBoxStopsAtItsFieldsWidthAndStoresWhatItShows)
{
    int boxes = 0, lists = 0;
    forEachBoundBox([&](const Bound& b) {
        SCOPED_TRACE(b.def.control.toStdString());
        const int width = b.field.width;
        auto* combo = qobject_cast<QComboBox*>(b.widget);
        if (combo) {
            ++lists;
            for (int i = 0; i < combo->count(); ++i)
                EXPECT_LE(TextLength(combo->itemText(i)), width) << combo->itemText(i).toStdString();
        }
        QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(b.widget);
        auto* tx = qobject_cast<TxEdit*>(b.widget);
        if (!edit || b.field.type != xb::FieldType::Character || (tx && (tx->isMasked() || tx->isNumberMode())))
            return;
        ++boxes;
        FieldBindings binding(b.declared.table);
        binding.bind(b.widget, b.def);
        for (int kind = 0; kind < 3; ++kind) {
            const QString text = textOf(kind, width + 3);
            for (const bool pasted : {false, true}) {
                SCOPED_TRACE((pasted ? "pasted " : "typed ") + text.toStdString());
                clearBox(edit);
                if (pasted) {
                    QApplication::clipboard()->setText(text);
                    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
                } else {
                    typeKeys(edit, text);
                }
                const QString shown = tx ? tx->text() : edit->text();
                EXPECT_LE(TextLength(shown), width);
                if (!pasted && !shown.isEmpty()) {   // typing stops where the next character no longer fits
                    const int limit = tx && tx->maxLength() > 0 ? std::min(tx->maxLength(), width) : width;
                    EXPECT_GT(TextLength(shown) + TextLength(text.mid(shown.size(), 1)), limit) << shown.toStdString();
                }
                ASSERT_TRUE(b.table.append().ok());
                ASSERT_TRUE(binding.write(b.table).ok());
                ASSERT_TRUE(b.table.unlockRecord().ok());
                EXPECT_EQ(b.table.trimmed(b.def.field), shown.trimmed());
            }
        }
    });
    // The walk reached the boxes: a declaration read wrongly would pass with none.
    EXPECT_GT(boxes, 100);
    EXPECT_GE(lists, 6);
    std::cout << "[ walked ] " << boxes << " text boxes, " << lists << " lists\n";
}

// Text the code page cannot hold, in every bound text or memo box: a box's save
// refuses it by the box's caption (a plain value box, CheckBox), and beneath every
// window the binding's write refuses it by the field's name; nothing is stored.
TEST_F(BoundBoxWidths, TextTheCodePageCannotHoldIsStoredByNoBoundBox)
{
    int boxes = 0;
    forEachBoundBox([&](const Bound& b) {
        SCOPED_TRACE(b.def.control.toStdString());
        auto* combo = qobject_cast<QComboBox*>(b.widget);
        if (combo && !combo->isEditable())
            return;   // a fixed list: nothing to type
        const QString foreign = b.field.type == xb::FieldType::Memo || b.field.width >= 3 ? QStringLiteral("✓😀𠀀")
                                                                                           : QStringLiteral("✓");
        auto* tx = qobject_cast<TxEdit*>(b.widget);
        if (tx && (tx->isMasked() || tx->isNumberMode()))
            return;
        messages.clear();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(b.widget)) {
            memo->setPlainText(foreign);
        } else if (QLineEdit* edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(b.widget)) {
            clearBox(edit);
            QInputMethodEvent commit;
            commit.setCommitString(foreign);
            QApplication::sendEvent(edit, &commit);
            if (!edit->text().contains(QStringLiteral("✓")))
                return;   // a box of its own rule (a calendar mark) takes none of it
            if (tx) {
                EXPECT_FALSE(CheckBox(*tx, QStringLiteral("상자")));
                ASSERT_EQ(messages.count(), 1);
                EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("상자에 저장할 수 없는 문자가 있습니다: ✓")))
                    << messages.lastText().toStdString();
            }
        } else {
            return;
        }
        ++boxes;
        FieldBindings binding(b.declared.table);
        binding.bind(b.widget, b.def);
        const std::uint32_t before = b.table.recordCount();
        ASSERT_TRUE(b.table.append().ok());
        const xb::Status written = binding.write(b.table);
        EXPECT_EQ(written.kind(), xb::ErrorKind::BadInput);
        EXPECT_TRUE(QString::fromStdString(written.message()).contains(b.field.name.c_str()))
            << written.message();
        ASSERT_TRUE(b.table.discardChange().ok());
        EXPECT_EQ(b.table.recordCount(), before);
    });
    EXPECT_GT(boxes, 100);
    std::cout << "[ walked ] " << boxes << " text and memo boxes refusing what the code page cannot hold\n";
}
