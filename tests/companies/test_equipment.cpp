// The equipment sheets: a company's sheet with its labels and pick lists, the label
// settings shared by every PC, and the pick lists' editor with its two moves (run
// under the file lock, so another seat's held row stops them whole).
#include "companies/equipment_labels.h"
#include "companies/form_kv_com.h"
#include "companies/form_kv_com_menu.h"
#include "companies/form_kv_com_set.h"
#include "companies/form_kv_com_table.h"

#include "common/data/equipment_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/ini_file.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "xbase/environment.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace nq;
using namespace nq::test;

namespace {

const QString kOwner = QStringLiteral("         7C");

class Equipment : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        // The company the sheets belong to: a save is written under its lock.
        addRecord("KVC.DBF", {{"KVM05", kOwner.left(10)}, {"KVM01", "동해상사"}});
        ASSERT_TRUE(QDir().mkpath(programDir() + "/LOG"));
        ASSERT_TRUE(WritePassNoUse("Y"));
    }

    // Fills the lists' columns: lists[i] goes into the column of part 2 + i, one
    // value a row; rows a shorter list does not reach stay blank in its column.
    void fillLists(const std::vector<QStringList>& lists)
    {
        QtTable t;
        ASSERT_TRUE(OpenTableKVCOMT(GetDataFolder(), t, false, false));
        qsizetype rows = 0;
        for (const QStringList& l : lists)
            rows = std::max(rows, l.size());
        for (qsizetype r = 0; r < rows; ++r) {
            ASSERT_TRUE(t.append());
            for (std::size_t i = 0; i < lists.size(); ++i) {
                if (r < lists[i].size()) {
                    ASSERT_TRUE(t.setText(equipment::listColumn(int(i) + 2), lists[i][r]));
                }
            }
            ASSERT_TRUE(t.commit() && t.unlockRecord());
        }
    }

    // A list as it stands in the table (every row, trimmed).
    QStringList list(int part)
    {
        QtTable t;
        EXPECT_TRUE(OpenTableKVCOMT(GetDataFolder(), t, false, false));
        QStringList values;
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
            values << t.trimmed(equipment::listColumn(part));
        return values;
    }

    static QStringList numbered(const QString& prefix, int n)
    {
        QStringList values;
        for (int i = 1; i <= n; ++i)
            values << prefix + QString::number(i);
        return values;
    }

    MessageRecorder messages;
};

QString partText(QWidget* w, int part)
{
    return control<TxEdit>(w, QStringLiteral("xEdit") + equipment::partField(part))->text();
}

void clickCaption(QWidget* w, int part)
{
    QTest::mouseClick(control<QLabel>(w, QStringLiteral("Label") + equipment::partField(part)), Qt::LeftButton);
}

} // namespace

TEST_F(Equipment, LabelsHaveTheirDefaultsAndAreSharedThroughTheDataFolder)
{
    const EquipmentLabels defaults = ReadEquipmentLabels();
    EXPECT_EQ(defaults.of(2), "Computer");
    EXPECT_EQ(defaults.of(11), "Printer");
    EXPECT_EQ(defaults.of(12), "ETC( 1)");
    EXPECT_EQ(defaults.of(21), "ETC(10)");
    EXPECT_EQ(EquipmentCaption(13, "ETC( 2)"), "*ETC( 2)");
    EXPECT_EQ(EquipmentCaption(14, "ETC( 3)"), " ETC( 3)");

    // Changed in the settings dialog of one PC: the file lies in the data folder's
    // LOG, which the dialog makes when it is missing.
    ASSERT_TRUE(QDir(dataDir() + "/LOG").removeRecursively());
    {
        FormKVComSet settings;
        showActive(&settings);
        EXPECT_EQ(control<QLabel>(&settings, "1. Computer")->text(), "1. Computer");
        EXPECT_TRUE(control<QLabel>(&settings, "20. ETC(10)"));
        typeInto(&settings, "xEditFLD05", "Graphics");
        pressKey(&settings, Qt::Key_F12);
        EXPECT_EQ(settings.result(), QDialog::Accepted);
    }
    EXPECT_EQ(IniFile(dataDir() + "/LOG/KVCOM.INI").readString("FORM", "FLD05", ""), "Graphics");
    EXPECT_EQ(IniFile(dataDir() + "/LOG/KVCOM.INI").readString("FORM", "FLD02", ""), "Computer");

    FormKVCom sheet;
    sheet.OwnerKey = kOwner;
    sheet.OwnerName = "  동해상사 ";
    showActive(&sheet);
    EXPECT_EQ(sheet.windowTitle(), " 기타내역 ( 동해상사 )");
    EXPECT_EQ(control<QLabel>(&sheet, "LabelKVCOM05")->text(), "*Graphics");
    EXPECT_EQ(control<QLabel>(&sheet, "LabelKVCOM14")->text(), " ETC( 3)");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
}

TEST_F(Equipment, AMissingSheetOpensEmptyAndSavingMakesThenChangesItsRow)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        FormKVCom sheet;
        sheet.OwnerKey = kOwner;
        sheet.OwnerName = "동해상사";
        showActive(&sheet);
        for (int part = equipment::FirstPart; part <= equipment::LastPart; ++part)
            EXPECT_EQ(partText(&sheet, part), round == 0 ? "" : part == 2 ? "펜티엄 PC" : part == 21 ? "비고" : "")
                << part;
        typeInto(&sheet, "xEditKVCOM02", round == 0 ? "펜티엄 PC" : "코어 i5 PC");
        if (round == 0)
            typeInto(&sheet, "xEditKVCOM21", "비고");
        pressKey(&sheet, Qt::Key_F12);
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    }
    EXPECT_EQ(liveRows("KVCOM.DBF"), 1) << "the second save changed the row in place";
    QtTable t;
    ASSERT_TRUE(OpenTableKVCOM(GetDataFolder(), t, false, false));
    ASSERT_TRUE(*t.seek(kOwner));
    EXPECT_EQ(t.trimmed("KVCOM02"), "코어 i5 PC");
    EXPECT_EQ(t.trimmed("KVCOM21"), "비고");

    // Esc leaves without saving.
    FormKVCom sheet;
    sheet.OwnerKey = kOwner;
    showActive(&sheet);
    typeInto(&sheet, "xEditKVCOM03", "버려질 값");
    pressKey(&sheet, Qt::Key_Escape);
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    ASSERT_TRUE(t.reread());
    EXPECT_EQ(t.trimmed("KVCOM03"), "");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
}

// Another PC made the company's sheet after this one opened empty: the save changes
// that row rather than making a second one, with the parts typed here; the part the
// other PC filled in stays.
TEST_F(Equipment, ASheetAnotherPCMadeMeanwhileIsChangedNotMadeTwice)
{
    FormKVCom sheet;
    sheet.OwnerKey = kOwner;
    showActive(&sheet);
    addRecord("KVCOM.DBF", {{"KVCOM01", kOwner}, {"KVCOM05", "남의 값"}});
    typeInto(&sheet, "xEditKVCOM02", "내 값");
    pressKey(&sheet, Qt::Key_F12);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(liveRows("KVCOM.DBF"), 1);
    QtTable t;
    ASSERT_TRUE(OpenTableKVCOM(GetDataFolder(), t, false, false));
    ASSERT_TRUE(*t.seek(kOwner));
    EXPECT_EQ(t.trimmed("KVCOM02"), "내 값");
    EXPECT_EQ(t.trimmed("KVCOM05"), "남의 값");
}

TEST_F(Equipment, PartsWithAListTakeAValueFromItByCaptionOrByEnterInABlankBox)
{
    FormKVCom sheet;
    sheet.OwnerKey = kOwner;
    QStringList asked;
    std::optional<QString> answer = QStringLiteral("가나다라마바사아자차카타파하 LONG  ");
    sheet.onPickValue = [&](const QString& column, const QString& label) {
        asked << column + "/" + label;
        return answer;
    };
    showActive(&sheet);

    // A click on a starred caption: the value cut to 20 bytes, the focus on to the next box.
    clickCaption(&sheet, 3);
    EXPECT_EQ(partText(&sheet, 3), "가나다라마바사아자차");
    EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&sheet, "xEditKVCOM04"));
    // Enter in a blank box of a listed part opens the list; a filled box just moves on.
    answer = QStringLiteral("ATX 보드");
    keyTo(control<TxEdit>(&sheet, "xEditKVCOM04"), Qt::Key_Return);
    EXPECT_EQ(partText(&sheet, 4), "ATX 보드");
    keyTo(control<TxEdit>(&sheet, "xEditKVCOM03"), Qt::Key_Return);
    // A cancelled list leaves the box as it was; parts 14 to 21 have no list.
    answer.reset();
    keyTo(control<TxEdit>(&sheet, "xEditKVCOM13"), Qt::Key_Return);
    keyTo(control<TxEdit>(&sheet, "xEditKVCOM14"), Qt::Key_Return);
    clickCaption(&sheet, 15);
    EXPECT_EQ(partText(&sheet, 13), "");
    EXPECT_EQ(asked, (QStringList{"KVCOMT03/MainBoard", "KVCOMT04/HardDisk", "KVCOMT13/ETC( 2)"}));
}

TEST_F(Equipment, ThePickListGivesTheCurrentValueAsStored)
{
    fillLists({{"삼성 모니터", "LG 모니터"}, {"ATX"}});
    FormKVComMenu menu(equipment::listColumn(2), "Computer");
    bool edited = false;
    menu.onOpenEditor = [&] {
        edited = true;
        QtTable other;
        ASSERT_TRUE(OpenTableKVCOMT(GetDataFolder(), other, false, false));
        ASSERT_TRUE(other.go(2) && other.lockRecord());
        ASSERT_TRUE(other.setText("KVCOMT02", "바뀐 모니터") && other.unlockRecord());
    };
    showActive(&menu);
    EXPECT_EQ(menu.windowTitle(), " 테이블선택");
    ASSERT_TRUE(click(&menu, "테이블관리"));
    EXPECT_TRUE(edited);
    ASSERT_TRUE(menu.table().go(2));
    pressKey(&menu, Qt::Key_Return);
    EXPECT_EQ(menu.result(), QDialog::Accepted);
    EXPECT_EQ(menu.Value, "바뀐 모니터" + QString(9, ' ')) << "as stored: 11 bytes of text, then blanks";
}

// The editor's moves rewrite one column and never another; the list has no length
// limit.
TEST_F(Equipment, TheEditorDeletesInsertsAndAddsInOneColumnOnly)
{
    const QStringList five = numbered("v", 5);
    std::vector<QStringList> lists(12, five);
    for (std::size_t i = 1; i < lists.size(); ++i)
        lists[i] = numbered("c" + QString::number(i) + "-", 5);
    fillLists(lists);
    FormKVComTable editor(equipment::listColumn(2), "Computer");
    showActive(&editor);
    EXPECT_EQ(control<QLabel>(&editor, "LabelPosition")->text(), "1 / 5");

    // Deleting the second value: 1, 3, 4, 5 and an empty fifth row; the table stays there.
    ASSERT_TRUE(editor.table().go(2));
    messages.queueAnswer(true);
    pressKey(&editor, Qt::Key_F4);
    EXPECT_EQ(messages.lastText(), "v2  " + QString(16, ' ') + "\r\r확실히 삭제하겠습니까 ?");
    EXPECT_EQ(list(2), (QStringList{"v1", "v3", "v4", "v5", ""}));
    for (int part = 3; part <= 13; ++part)
        EXPECT_EQ(list(part), numbered("c" + QString::number(part - 2) + "-", 5)) << part;
    EXPECT_EQ(editor.table().recNo(), 2u);

    // A blank below the last value: a new row, empty in this column (and the others),
    // opened for typing; the value typed goes into that slot.
    ASSERT_TRUE(editor.table().go(5));
    pressKey(&editor, Qt::Key_F5);
    EXPECT_EQ(control<QGroupBox>(&editor, "자료수정")->title(), "자료수정");
    EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&editor, "xEditValue"));
    EXPECT_EQ(editor.table().recNo(), 6u);
    EXPECT_EQ(list(2), (QStringList{"v1", "v3", "v4", "v5", "", ""}));
    EXPECT_EQ(list(3), (QStringList{"c1-1", "c1-2", "c1-3", "c1-4", "c1-5", ""}));
    typeInto(&editor, "xEditValue", "새 값");
    pressKey(&editor, Qt::Key_Return);
    EXPECT_EQ(list(2), (QStringList{"v1", "v3", "v4", "v5", "", "새 값"}));
    EXPECT_EQ(control<QLabel>(&editor, "LabelPosition")->text(), "6 / 6");

    // "신규입력[F2]": the value goes to the end of the list, in a new row.
    ASSERT_TRUE(editor.table().go(1));
    pressKey(&editor, Qt::Key_F2);
    EXPECT_EQ(control<QGroupBox>(&editor, "신규입력")->title(), "신규입력");
    typeInto(&editor, "xEditValue", "끝 값");
    pressKey(&editor, Qt::Key_F12);
    EXPECT_EQ(list(2), (QStringList{"v1", "v3", "v4", "v5", "", "새 값", "끝 값"}));
    EXPECT_EQ(list(4).size(), 7);
    EXPECT_EQ(control<QGroupBox>(&editor, "자료조회")->title(), "자료조회");
    EXPECT_TRUE(messages.texts().size() == 1) << messages.texts().join('|').toStdString();
}

TEST_F(Equipment, DeletingFromAnEmptyListSaysSo)
{
    FormKVComTable editor(equipment::listColumn(7), "I/O Card");
    showActive(&editor);
    EXPECT_EQ(control<QLabel>(&editor, "LabelPosition")->text(), "0 / 0");
    pressKey(&editor, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."});
}

TEST_F(Equipment, ALongListMovesWhole)
{
    const QStringList values = numbered("값", 1200);
    fillLists({values, numbered("x", 1200)});
    FormKVComTable editor(equipment::listColumn(2), "Computer");
    showActive(&editor);
    ASSERT_TRUE(editor.table().go(1));
    pressKey(&editor, Qt::Key_F5);
    pressKey(&editor, Qt::Key_Escape);   // the slot stays empty
    QStringList expected = values;
    expected.insert(1, QString());
    EXPECT_EQ(list(2), expected);
    ASSERT_TRUE(editor.table().go(1));
    messages.queueAnswer(true);
    pressKey(&editor, Qt::Key_F4);
    expected.removeFirst();
    expected.append(QString());
    EXPECT_EQ(list(2), expected);
    EXPECT_EQ(list(3).mid(0, 1200), numbered("x", 1200));
    EXPECT_EQ(messages.count(), 1) << messages.texts().join('|').toStdString();
}

// Another seat holding a row of the lists: the move waits out the lock time-out,
// says why and moves nothing.
TEST(EquipmentSeat, HoldsARowOfTheLists)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_EQUIPMENT_PROGRAM"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by AnotherSeatsHeldRowStopsTheMoves";
    const QString markers = QString::fromLocal8Bit(qgetenv("NQ_EQUIPMENT_MARKERS"));
    setProgramFolder(dir);
    QtTable t;
    ASSERT_TRUE(OpenTableKVCOMT(GetDataFolder(), t, false, false));
    ASSERT_TRUE(t.go(3) && t.lockRecord());
    touchFile(markers + "/holding");
    ASSERT_TRUE(waitForFile(markers + "/done", 60000));
    ASSERT_TRUE(t.unlockRecord());
}

TEST_F(Equipment, AnotherSeatsHeldRowStopsTheMoves)
{
    fillLists({numbered("v", 5)});
    const QString markers = dataDir() + "/markers";
    ASSERT_TRUE(QDir().mkpath(markers));
    auto seat = startSeat("EquipmentSeat.HoldsARowOfTheLists",
                          {{"NQ_EQUIPMENT_PROGRAM", programDir()}, {"NQ_EQUIPMENT_MARKERS", markers}});
    ASSERT_TRUE(waitForFile(markers + "/holding", 30000)) << seat->readAll().toStdString();
    const xb::Environment saved = xb::environment();
    xb::environment().lockTimeoutMs = 300;
    {
        FormKVComTable editor(equipment::listColumn(2), "Computer");
        showActive(&editor);
        ASSERT_TRUE(editor.table().go(1));
        pressKey(&editor, Qt::Key_F5);
        ASSERT_TRUE(editor.table().go(2));
        messages.queueAnswer(true);
        pressKey(&editor, Qt::Key_F4);
        EXPECT_EQ(control<QGroupBox>(&editor, "자료조회")->title(), "자료조회");
    }
    xb::environment() = saved;
    touchFile(markers + "/done");
    ASSERT_TRUE(seat->waitForFinished(30000));
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    EXPECT_EQ(list(2), numbered("v", 5));
    ASSERT_EQ(messages.count(), 3) << messages.texts().join('|').toStdString();
    for (int i : {0, 2})
        EXPECT_TRUE(messages.at(i).text.contains("아무 자료도 옮기지 않았습니다")) << messages.at(i).text.toStdString();
}
