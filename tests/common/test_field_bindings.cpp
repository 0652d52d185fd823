// Field bindings: every shape shows its field and writes it back through a real
// table; a binding that cannot be is refused when it is made; a table file that
// lacks a bound field is an error, never an empty value; the declaration check
// names a column its table does not have. The module hooks say "not installed"
// until filled.
#include "common/data/customer_tables.h"
#include "common/data/qt_table.h"
#include "common/module_hooks.h"
#include "common/settings/messages.h"
#include "common/widgets/field_bindings.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "support/table_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace nq;

namespace {

const QString kCustomers = QStringLiteral("NQM.DBF");

class FieldBindingsTest : public nq::test::DataFolderTest {
protected:
    void open(const xb::FieldList& fields)
    {
        nq::test::createTable(dataFile(kCustomers), fields);
        table.setFolder(dataDir());
        table.setTableName(kCustomers);
        ASSERT_TRUE(table.open().ok());
        ASSERT_TRUE(table.append().ok());
    }

    MessageRecorder messages;
    QtTable table;
};

// The widgets of a small customer pane, one per shape.
struct Pane {
    QWidget window;
    TxEdit* name = new TxEdit(&window);
    QLineEdit* number = new QLineEdit(&window);
    TxEdit* points = new TxEdit(&window);
    QLineEdit* count = new QLineEdit(&window);
    TxEdit* birthday = new TxEdit(&window);
    QCheckBox* sms = new QCheckBox(&window);
    QComboBox* label = new QComboBox(&window);
    QComboBox* kind = new QComboBox(&window);
    QPlainTextEdit* memo = new QPlainTextEdit(&window);
    FieldBindings bindings{kCustomers};

    Pane()
    {
        points->setTextFormat(QStringLiteral("999,999,999"));
        label->addItems({"없음", "직장", "자택", "모두"});
        kind->addItems({"일반", "VIP"});
        bindings.bind(name, "KVM01")
            .bind(number, "KVM05", FieldShape::AsStored)
            .bind(points, "NQM02", FieldShape::Amount)
            .bind(count, "NQM04", FieldShape::Integer)
            .bind(birthday, "KVM07", FieldShape::Date)
            .bind(sms, BindingDef{{}, "KVM49", FieldShape::Check, "Y", "N"})
            .bind(label, "KVM39", FieldShape::ComboIndex)
            .bind(kind, "KVM04", FieldShape::ComboText)
            .bind(memo, "KVM88");
    }
};

TEST_F(FieldBindingsTest, EveryShapeShowsAndWritesItsField)
{
    open(nqmFields());
    Pane pane;
    EXPECT_EQ(pane.name->maxLength(), 30);   // the field's width, in bytes

    pane.name->setText(QStringLiteral("  홍길동 "));
    pane.number->setText(QStringLiteral("        12"));
    pane.points->setText(QStringLiteral("1234567"));
    pane.count->setText(QStringLiteral("3"));
    pane.birthday->setText(QStringLiteral("1990.05.17"));
    pane.sms->setChecked(true);
    pane.label->setCurrentIndex(2);
    pane.kind->setCurrentIndex(1);
    pane.memo->setPlainText(QStringLiteral("첫 방문"));
    ASSERT_TRUE(table.lockRecord().ok());
    const xb::Status written = pane.bindings.write(table);
    ASSERT_TRUE(written.ok()) << written.message();
    ASSERT_TRUE(table.unlockRecord().ok());
    ASSERT_TRUE(table.commit().ok());

    struct Stored {
        const char* field;
        const char* text;
    };
    for (const Stored& s : {Stored{"KVM01", "홍길동"}, Stored{"KVM05", "        12"}, Stored{"KVM07", "1990.05.17"},
                            Stored{"KVM49", "Y"}, Stored{"KVM39", "2"}, Stored{"KVM04", "VIP"}})
        EXPECT_EQ(table.trimmed(s.field), QString::fromUtf8(s.text).trimmed()) << s.field;
    EXPECT_EQ(table.text("KVM05"), "        12");
    EXPECT_EQ(table.integer("NQM02"), 1234567);
    EXPECT_EQ(table.integer("NQM04"), 3);
    EXPECT_EQ(table.memo("KVM88"), "첫 방문");

    pane.bindings.clear();
    EXPECT_TRUE(pane.name->text().isEmpty());
    EXPECT_FALSE(pane.sms->isChecked());
    ASSERT_TRUE(pane.bindings.show(table).ok());
    EXPECT_EQ(pane.name->text(), "홍길동");
    EXPECT_EQ(pane.number->text(), "        12");
    EXPECT_EQ(pane.points->QLineEdit::text().trimmed(), "1,234,567");
    EXPECT_EQ(pane.count->text(), "3");
    EXPECT_EQ(pane.birthday->text(), "1990.05.17");
    EXPECT_TRUE(pane.sms->isChecked());
    EXPECT_EQ(pane.label->currentIndex(), 2);
    EXPECT_EQ(pane.kind->currentText(), "VIP");
    EXPECT_EQ(pane.memo->toPlainText(), "첫 방문");

    // Past the end every widget is empty: nothing of the last record stays shown.
    ASSERT_TRUE(table.skip().ok());
    ASSERT_TRUE(pane.bindings.show(table).ok());
    EXPECT_TRUE(pane.name->text().isEmpty());
    EXPECT_FALSE(pane.sms->isChecked());
}

// A masked box left empty stores blanks, not its mask's literals; one that holds a
// value stores it with them; an empty date keeps the form date routines read as empty.
TEST_F(FieldBindingsTest, AnEmptyMaskedBoxStoresBlanks)
{
    open(nqmFields());
    QWidget window;
    struct Case {
        const char* field;
        const char* format;
        FieldShape shape;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"KVM02", "999-99-99999", FieldShape::AsStored, "", ""},
        {"KVM12", "####-#########", FieldShape::Trimmed, "", ""},
        {"KVM18", "999-99-99999", FieldShape::AsStored, "123-45-67890", "123-45-67890"},
        {"KVM07", "9999.99.99", FieldShape::AsStored, "", ".  ."},   // "    .  .  "
    };
    FieldBindings bindings(kCustomers);
    for (const Case& c : cases) {
        auto* box = new TxEdit(&window);
        box->setTextFormat(QString::fromLatin1(c.format));
        box->setText(QString::fromUtf8(c.typed));
        bindings.bind(box, QString::fromLatin1(c.field), c.shape);
    }
    ASSERT_TRUE(table.lockRecord().ok());
    ASSERT_TRUE(bindings.write(table).ok());
    ASSERT_TRUE(table.unlockRecord().ok());
    for (const Case& c : cases)
        EXPECT_EQ(table.text(QString::fromLatin1(c.field)).trimmed(), QString::fromUtf8(c.stored)) << c.field;
}

// Post codes typed or pasted into a post-code box: a five-digit code is stored as its
// digits (as the road-name search stores one), a six-digit one with its dash, anything
// else as given. Shown again, a five-digit code stands unmasked as stored, a
// six-digit one in the mask, and reads back unchanged.
TEST_F(FieldBindingsTest, APostCodeBoxStoresAFiveDigitCodeAsTheRoadNameSearchDoes)
{
    open(nqmFields());
    QWidget window;
    auto* box = new TxEdit(&window);
    window.show();
    FieldBindings bindings(kCustomers);
    bindings.bind(box, QStringLiteral("KVM31"), FieldShape::AsStored);
    struct Case {
        const char* format;
        const char* typed;    // typed keys, or
        const char* pasted;   // pasted with Ctrl+V
        const char* stored;
        const char* shownAgain;   // editText() after showing the stored code
    } cases[] = {
        {"999-999", "12345", nullptr, "12345  ", "12345"},
        {"999-999", nullptr, "12345", "12345  ", "12345"},
        {"999-999", nullptr, " 51301 ", "51301  ", "51301"},
        {"###-###", "12345", nullptr, "12345  ", "12345"},
        {"999-999", "123456", nullptr, "123-456", "123-456"},
        {"999-999", nullptr, "123-456", "123-456", "123-456"},
        {"999-999", "1234", nullptr, "123-4  ", "123-4"},   // no code: as typed, and shown so
        {"999-999", "", nullptr, "       ", "___-___"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + (c.typed ? c.typed : c.pasted));
        ShowPostCode(*box, QString(), QString::fromLatin1(c.format));
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_Home);
        if (c.typed) {
            QTest::keyClicks(box, QString::fromLatin1(c.typed));
        } else {
            QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        const FieldBindings::Values typed = bindings.values();
        ASSERT_TRUE(table.lockRecord().ok());
        ASSERT_TRUE(bindings.write(table).ok());
        ASSERT_TRUE(table.unlockRecord().ok());
        EXPECT_EQ(table.text("KVM31"), QString::fromLatin1(c.stored));
        ShowPostCode(*box, table.text("KVM31"), QString::fromLatin1(c.format));
        EXPECT_EQ(box->QLineEdit::text(), QString::fromLatin1(c.shownAgain));
        EXPECT_EQ(bindings.values().front().trimmed(), typed.front().trimmed());   // nothing to write again
    }
}

// A check box that ticks unless its field holds the "off" value (a blank choice counts
// as yes), and a memo whose file keeps CR LF line ends while the box shows plain ones.
TEST_F(FieldBindingsTest, ACheckUnlessOffAndAMemoShowAndWriteTheirOwnWay)
{
    open(nqmFields());
    QWidget window;
    auto* sms = new QCheckBox(&window);
    auto* memo = new QPlainTextEdit(&window);
    FieldBindings bindings(kCustomers);
    bindings.bind(sms, BindingDef{{}, "KVM49", FieldShape::CheckUnlessOff, "1", "0"})
        .bind(memo, BindingDef{{}, "KVM88", FieldShape::Memo});
    struct Case {
        const char* stored;
        bool ticked;
    };
    for (const Case& c : {Case{"", true}, Case{"0", false}, Case{"1", true}, Case{"2", true}}) {
        ASSERT_TRUE(table.setText("KVM49", c.stored).ok());
        ASSERT_TRUE(bindings.show(table).ok());
        EXPECT_EQ(sms->isChecked(), c.ticked) << c.stored;
    }
    ASSERT_TRUE(table.setMemo("KVM88", QStringLiteral("첫 줄\r\n둘째 줄")).ok());
    ASSERT_TRUE(bindings.show(table).ok());
    EXPECT_EQ(memo->toPlainText(), "첫 줄\n둘째 줄");

    sms->setChecked(false);
    memo->setPlainText(QStringLiteral("하나\n둘"));
    ASSERT_TRUE(bindings.write(table).ok());
    EXPECT_EQ(table.text("KVM49"), "0");
    EXPECT_EQ(table.memo("KVM88"), "하나\r\n둘");
    sms->setChecked(true);
    ASSERT_TRUE(bindings.write(table).ok());
    EXPECT_EQ(table.text("KVM49"), "1");
}

TEST_F(FieldBindingsTest, ABindingThatCannotBeIsRefusedWhenMade)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* box = new QCheckBox(&window);
    struct Case {
        const char* what;
        QWidget* widget;
        BindingDef binding;
        const char* problem;
    };
    const Case cases[] = {
        {"misspelt field", edit, {{}, "KVM011", FieldShape::Trimmed}, "NQM.DBF has no field KVM011"},
        {"date in two bytes", edit, {{}, "KVM03", FieldShape::Date}, "cannot hold a date"},
        {"check values too wide", box, {{}, "KVM49", FieldShape::Check, "YES", "NO"}, "too narrow"},
        {"check shape on a line edit", edit, {{}, "KVM49", FieldShape::Check}, "checkable"},
        {"number into a memo", edit, {{}, "KVM88", FieldShape::Integer}, "cannot hold a number"},
        {"combo shape on a check box", box, {{}, "KVM39", FieldShape::ComboIndex}, "combo box"},
        {"memo shape on a text field", edit, {{}, "KVM01", FieldShape::Memo}, "no memo field"},
    };
    for (const Case& c : cases) {
        FieldBindings bindings(kCustomers);
        try {
            bindings.bind(c.widget, c.binding);
            ADD_FAILURE() << c.what << ": bound";
        } catch (const BindingError& e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << c.what << ": " << e.what();
        }
    }
    EXPECT_THROW(FieldBindings(QStringLiteral("NOSUCH.DBF")), BindingError);

    // Declared bindings find their widgets by object name, exactly once.
    const WindowFields fields{QStringLiteral("FormFixture"), kCustomers, {{QStringLiteral("xEditKVM01"), "KVM01"}}};
    EXPECT_THROW(FieldBindings::attach(&window, fields), BindingError);
    edit->setObjectName(QStringLiteral("xEditKVM01"));
    EXPECT_EQ(FieldBindings::attach(&window, fields).widgetOf("KVM01"), edit);
}

// A data folder installed before a field was added: the value is neither shown as
// empty nor written nowhere without a word.
TEST_F(FieldBindingsTest, ATableFileWithoutABoundFieldIsAnError)
{
    xb::FieldList older = nqmFields();
    std::erase_if(older, [](const xb::FieldDef& f) { return f.name == "KVM49"; });
    open(older);
    Pane pane;
    pane.name->setText(QStringLiteral("새이름"));
    ASSERT_TRUE(table.lockRecord().ok());
    const xb::Status written = pane.bindings.write(table);
    EXPECT_EQ(written.kind(), xb::ErrorKind::NotFound);
    EXPECT_NE(written.message().find("KVM49"), std::string::npos);
    EXPECT_EQ(table.trimmed("KVM01"), QString());   // nothing of the record was written
    ASSERT_TRUE(table.unlockRecord().ok());
    EXPECT_EQ(pane.bindings.show(table).kind(), xb::ErrorKind::NotFound);
}

TEST(WindowDeclarations, TheCheckNamesAColumnItsTableLacks)
{
    declareColumns({QStringLiteral("FormFixtureList"),
                    QStringLiteral("KVEVENT.DBF"),
                    {{QStringLiteral("KVEVENT01"), QStringLiteral("작업일자")},
                     {QStringLiteral("KVEVENT09"), QStringLiteral("없는 칸")},
                     {QStringLiteral("SEQ"), QStringLiteral("SEQ"), 40, ColumnAlign::Right, {}, true}}});
    declareFields({QStringLiteral("FormFixtureCard"),
                   kCustomers,
                   {{QStringLiteral("xEditKVM03"), QStringLiteral("KVM03"), FieldShape::Date},
                    {QStringLiteral("xEditNQM04"), QStringLiteral("NQM04"), FieldShape::Integer, {"공제횟수", "9999"}},
                    {QStringLiteral("xEditNQM02"), QStringLiteral("NQM02"), FieldShape::Amount, {"전체", "9,999"}}}});
    const QStringList problems = declarationProblems();
    EXPECT_TRUE(problems.contains("FormFixtureList: column KVEVENT.DBF has no field KVEVENT09")) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems.contains("FormFixtureCard: NQM.DBF KVM03: cannot hold a date \"YYYY.MM.DD\""))
        << problems.join('\n').toStdString();
    EXPECT_EQ(problems.filter("FormFixtureList").size(), 1);   // the computed column is no field
    // A box narrower than its field; a number format widens its text by itself.
    EXPECT_TRUE(problems.contains("FormFixtureCard: NQM.DBF NQM04: its box shows 4 characters (\"9999\"), the field holds 6"))
        << problems.join('\n').toStdString();
    EXPECT_EQ(problems.filter("FormFixtureCard").size(), 2);
}

TEST(ModuleHooks, AHookNobodyFilledSaysSoAndATestsHooksGoAway)
{
    MessageRecorder messages;
    moduleHooks().locateCustomer(nullptr, {}, QStringLiteral("1"), {});
    EXPECT_EQ(messages.texts(), QStringList{"고객관리 기능이 설치되어 있지 않습니다."});
    {
        ScopedModuleHooks hooks;
        QString asked;
        hooks->locateCompany = [&](QWidget*, const QString&, const QString& number, const QString&) { asked = number; };
        moduleHooks().locateCompany(nullptr, {}, QStringLiteral("7"), {});
        EXPECT_EQ(asked, "7");
    }
    messages.clear();
    moduleHooks().locateCompany(nullptr, {}, QStringLiteral("7"), {});
    EXPECT_EQ(messages.texts(), QStringList{"거래처관리 기능이 설치되어 있지 않습니다."});
}

} // namespace
