// The company window's screen settings (CORPMAIN.INI and its dialog) and a
// company's employees with the persons they are registered as.
#include "companies/company_employees.h"
#include "companies/corp_main_settings.h"
#include "companies/form_corp_main.h"
#include "companies/form_corp_main_set.h"
#include "companies/form_kv_corp_member.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "platform/ini_file.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace nq;
using namespace nq::test;

namespace {

class CompanySettings : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(programDir() + "/LOG"));
        ASSERT_TRUE(WritePassNoUse("Y"));
    }
    QString caption(QWidget* w, const char* field)
    {
        return control<QLabel>(w, QStringLiteral("Label") + QLatin1String(field))->text();
    }
    MessageRecorder messages;
};

} // namespace

TEST_F(CompanySettings, WithoutTheFileTheWindowKeepsItsOwnCaptionsAndTests)
{
    ASSERT_FALSE(QFile::exists(settingsFile("CORPMAIN.INI")));
    const CorpMainSettings s = LoadSettings();
    EXPECT_FALSE(s.noZip || s.goMemo || s.addPic);
    FormCorpMain w;
    for (const CorpCaptionKey& k : CorpCaptionKeys()) {
        EXPECT_EQ(caption(&w, k.field), QString::fromUtf8(k.standard));
        if (k.hasInputMode) {
            EXPECT_TRUE(s.koreanInput(k.field)) << k.field;
        }
    }
    for (const char* f : {"KVM01", "KVM13", "KVM12", "KVM27", "KVM29", "KVM28", "KVM34", "KVM36", "KVM35"})
        EXPECT_TRUE(s.testsDuplicates(f)) << f;
    EXPECT_EQ(control<TxEdit>(&w, "xEditKVM21")->TextFormat(), "###-###");
}

TEST_F(CompanySettings, TheDialogsDefaultsBecomeCaptionsOnlyWhenTickedAndSaved)
{
    {
        FormCorpMainSet set;
        // The dialog offers its own words for three rows.
        EXPECT_EQ(control<TxEdit>(&set, "FLD07")->text(), "가입일자");
        EXPECT_EQ(control<TxEdit>(&set, "FLD01")->text(), "클 럽 명");
        EXPECT_TRUE(control<QCheckBox>(&set, "DUP27")->isChecked());
        control<QCheckBox>(&set, "CHK07")->setChecked(true);
        control<QCheckBox>(&set, "CHK43")->setChecked(true);   // row 11
        control<TxEdit>(&set, "FLD43")->setText("거래은행");
        control<QCheckBox>(&set, "HAN43")->setChecked(false);
        control<QCheckBox>(&set, "NOZIP")->setChecked(true);
        control<QCheckBox>(&set, "DUP28")->setChecked(false);
    }
    // Cancelled: nothing written.
    EXPECT_FALSE(QFile::exists(settingsFile("CORPMAIN.INI")));

    FormCorpMainSet set;
    control<QCheckBox>(&set, "CHK07")->setChecked(true);
    control<QCheckBox>(&set, "CHK43")->setChecked(true);
    control<TxEdit>(&set, "FLD43")->setText("거래은행");
    control<QCheckBox>(&set, "HAN43")->setChecked(false);
    control<QCheckBox>(&set, "NOZIP")->setChecked(true);
    control<QCheckBox>(&set, "DUP28")->setChecked(false);
    showActive(&set);
    pressKey(&set, Qt::Key_F12);
    EXPECT_EQ(set.result(), QDialog::Accepted);

    const CorpMainSettings s = LoadSettings();
    EXPECT_EQ(s.caption("KVM07"), "*가입일자");   // ticked and saved: the dialog's word
    EXPECT_EQ(s.caption("KVM01"), "업 체 명");    // not ticked: the fixed caption
    EXPECT_EQ(s.caption("KVC43"), "거래은행");    // row 11 renames the second free field
    EXPECT_EQ(s.caption("KVC42"), "기타 - 3");
    EXPECT_FALSE(s.koreanInput("KVC43"));
    EXPECT_TRUE(s.koreanInput("KVC42"));
    EXPECT_FALSE(s.testsDuplicates("KVM28"));
    FormCorpMain w;
    EXPECT_EQ(caption(&w, "KVC43"), "거래은행");
    EXPECT_EQ(control<TxEdit>(&w, "xEditKVC43")->inputMethodHints(), Qt::ImhPreferLatin);
    EXPECT_EQ(control<TxEdit>(&w, "xEditKVM21")->TextFormat(), "");
    EXPECT_EQ(control<QLabel>(&w, "LabelKVM28")->palette().color(QPalette::WindowText), QColor(Qt::black));
}

namespace {

const QString C7 = ManagementNumber("7");

class Employees : public CompanySettings {
protected:
    void SetUp() override
    {
        CompanySettings::SetUp();
        // The company whose employees are kept: a save is written under its lock.
        addRecord("KVC.DBF", {{"KVM05", C7}, {"KVM01", "한국무역"}});
        // Person 5 exists apart from any employee; employee 12 of company 3 is registered.
        addRecord("KVM.DBF", {{"KVM05", ManagementNumber("5")}, {"KVM01", "남남"}, {"KVM07", "2001.01.01"},
                              {"KVM12", "010-1111-2222"}});
        addRecord("KVM.DBF", {{"KVM05", ManagementNumber("12")}, {"KVM01", "다른사원"}, {"KVM07", "2002.02.02"}});
        addRecord("KVCMEM.DBF", {{"KVCMEM01", ManagementNumber("12")}, {"KVCMEM04", "다른사원"},
                                 {"KVCMEM05", "등록"}, {"KVCMEM06", ManagementNumber("3")}});
        addRecord("KVCMEM.DBF", {{"KVCMEM01", ManagementNumber("20")}, {"KVCMEM02", "영업부"},
                                 {"KVCMEM04", "김사원"}, {"KVCMEM05", "등록"}, {"KVCMEM06", C7}});
        addRecord("KVM.DBF", {{"KVM05", ManagementNumber("20")}, {"KVM01", "김사원"}, {"KVM07", "2003.03.03"},
                              {"KVM12", "010-3333-4444"}});
    }

    void open(FormKVCorpMember& w)
    {
        w.CompanyNo = C7;
        w.CompanyName = "한국무역";
        w.Zip = "135-984";
        w.Address1 = "서울 강남구 테헤란로 152";
        w.Address2 = "(역삼동)";
        w.Tel = "02  -555-0101";
        w.Fax = "02  -555-0102";
        showActive(&w);
    }
    QString person(const QString& number, const char* field)
    {
        QtTable t;
        EXPECT_TRUE(OpenTableKVM(GetDataFolder(), t, false, false).ok());
        EXPECT_TRUE(t.setOrder("KVM05").ok());
        const auto found = t.seek(ManagementNumber(number));
        if (!found.ok() || !*found || t.eof() || t.text("KVM05") != ManagementNumber(number))
            return QStringLiteral("<none>");
        return t.trimmed(field);
    }
    TxEdit* box(QWidget* w, const char* field) { return control<TxEdit>(w, QStringLiteral("xEdit") + field); }
};

} // namespace

TEST_F(Employees, ANewRegisteredEmployeeTakesTheNextFreePersonalNumber)
{
    FormKVCorpMember w;
    open(w);
    EXPECT_EQ(w.table().recordCount() > 0, true);
    EXPECT_EQ(control<QLabel>(&w, "LabelCount")->text(), "사원수: 1");
    EXPECT_EQ(box(&w, "KVCMEM04")->text(), "김사원");   // only this company's employees
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(w.group().caption(), "신규입력");
    EXPECT_EQ(box(&w, "KVCMEM01")->text(), ManagementNumber("21"));
    EXPECT_EQ(control<QLabel>(&w, "LabelLastNo")->text(), "20");

    // Numbers held by a person or by another company's employee are refused.
    for (const char* taken : {"5", "12"}) {
        SCOPED_TRACE(taken);
        box(&w, "KVCMEM01")->setText(ManagementNumber(taken));
        box(&w, "KVCMEM04")->setText("새사원");
        pressKey(&w, Qt::Key_F12);
        EXPECT_EQ(messages.lastText(), kEmployeeNumberTaken);
        EXPECT_EQ(w.group().caption(), "신규입력");
        EXPECT_EQ(person("5", "KVM01"), "남남");
    }
    box(&w, "KVCMEM01")->setText("");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), kEmployeeNumberBlank);

    box(&w, "KVCMEM01")->setText(ManagementNumber("21"));
    box(&w, "KVCMEM02")->setText("총무부");
    box(&w, "KVCMEM03")->setText("과장");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.group().caption(), "자료조회");
    EXPECT_EQ(person("21", "KVM01"), "새사원");
    EXPECT_EQ(person("21", "KVM24"), "한국무역");
    EXPECT_EQ(person("21", "KVM25"), "총무부");
    EXPECT_EQ(person("21", "KVM22"), "서울 강남구 테헤란로 152");
    EXPECT_EQ(person("21", "KVM39"), "1");
    EXPECT_EQ(person("21", "KVM07"), QDate::currentDate().toString("yyyy.MM.dd"));
    EXPECT_TRUE(person("21", "KVM65").contains("새사원한국무역"));
    EXPECT_EQ(liveRows("KVCMEM.DBF"), 3);
}

TEST_F(Employees, NotRegisteringAndUnregisteringAndReRegistering)
{
    FormKVCorpMember w;
    open(w);
    // A new employee with "안함": no personal number, no person row.
    pressKey(&w, Qt::Key_F2);
    auto* choice = control<QComboBox>(&w, "ComboBoxKVCMEM05");
    choice->setCurrentText("안함");
    emit choice->activated(1);
    EXPECT_EQ(box(&w, "KVCMEM01")->text().trimmed(), "");
    box(&w, "KVCMEM04")->setText("비등록");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();
    EXPECT_EQ(liveRows("KVCMEM.DBF"), 3);
    EXPECT_EQ(liveRows("KVM.DBF"), 3);

    // Re-registering the registered employee updates its person and keeps the rest.
    ASSERT_TRUE(w.table().goTop().ok());
    while (!w.table().eof() && w.table().trimmed("KVCMEM04") != "김사원")
        ASSERT_TRUE(w.table().skip(1).ok());
    pressKey(&w, Qt::Key_F3);
    EXPECT_TRUE(box(&w, "KVCMEM01")->isReadOnly());
    box(&w, "KVCMEM03")->setText("부장");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(person("20", "KVM26"), "부장");
    EXPECT_EQ(person("20", "KVM24"), "한국무역");
    EXPECT_EQ(person("20", "KVM07"), "2003.03.03");
    EXPECT_EQ(person("20", "KVM12"), "010-3333-4444");

    // Changing it to "안함" deletes the person of the number it held.
    pressKey(&w, Qt::Key_F3);
    choice->setCurrentText("안함");
    emit choice->activated(1);
    EXPECT_EQ(box(&w, "KVCMEM01")->text().trimmed(), "");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(person("20", "KVM01"), "<none>");
    EXPECT_EQ(w.table().trimmed("KVCMEM05"), "안함");
    EXPECT_EQ(w.table().trimmed("KVCMEM01"), "");

    // Deleting an employee leaves the persons alone.
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F4);
    EXPECT_EQ(liveRows("KVCMEM.DBF"), 2);
    EXPECT_EQ(liveRows("KVM.DBF"), 2);
}

TEST_F(CompanySettings, AnEmptyPersonTableProposesOne)
{
    QtTable persons;
    ASSERT_TRUE(OpenTableKVM(GetDataFolder(), persons, false, false).ok());
    const auto p = SuggestEmployeeNumber(persons);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->number, ManagementNumber("1"));
    EXPECT_EQ(p->lastNumber, "         0");
}
