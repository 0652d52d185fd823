// The pick-list windows on screen (offscreen platform): the picker chooses with the
// keys as the user presses them, the editor inserts, saves and deletes through its
// states, and the import stores a real workbook's rows.
#include "common/windows/form_kv_table.h"
#include "common/windows/form_kv_table_data.h"
#include "common/widgets/entry_group.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/settings/file_picker.h"
#include "common/windows/form_kv_table_import.h"
#include "common/settings/messages.h"
#include "common/data/qt_table.h"
#include "common/widgets/table_grid_view.h"
#include "common/windows/tx_table.h"
#include "common/widgets/tx_edit.h"
#include "platform/ini_file.h"
#include "platform/xlsx_book.h"
#include "support/code_table_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace nq;

namespace {

const QString kClass = QStringLiteral("KVM04");
const QString kPosition = QStringLiteral("KVM26");

class CodeTableWindows : public nq::test::CodeTableTest {
protected:
    // Runs act on the modal window of type W once it is up.
    template <class W>
    static void whenModal(std::function<void(W&)> act)
    {
        QTimer::singleShot(0, [act] {
            auto* window = dynamic_cast<W*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            act(*window);
        });
    }

    static void key(QWidget* widget, Qt::Key k) { QTest::keyClick(widget, k); }

    QString stored(const QString& file, const QString& section, const QString& key) const
    {
        return IniFile(programDir() + QStringLiteral("/LOG/") + file).readString(section, key, QString());
    }

    MessageRecorder messages;
};

// The picker as the user drives it: type into the search box, Enter searches from the
// first record, Enter in the grid chooses.
TEST_F(CodeTableWindows, PickerSearchesAndChoosesWithEnter)
{
    addColumn(kClass, {"남서울", "본사", "서울지점"});
    QString caption;
    whenModal<FormKVTable>([&](FormKVTable& picker) {
        caption = picker.windowTitle();
        EXPECT_EQ(picker.helpLine()->text(), QString::fromUtf8(kManageHelp));
        EXPECT_EQ(picker.searchEdit()->text(), QStringLiteral(" "));
        EXPECT_EQ(picker.focusWidget(), picker.searchEdit());
        EXPECT_FALSE(picker.noSeekBox()->isChecked());
        picker.noSeekBox()->setChecked(true);
        picker.searchEdit()->insert(QStringLiteral("서울"));   // typed
        key(picker.searchEdit(), Qt::Key_Return);
        EXPECT_EQ(picker.focusWidget(), picker.grid());
        key(picker.grid(), Qt::Key_Return);
    });
    TxTable pick;
    ASSERT_TRUE(pick.PickValue(kClass));
    EXPECT_EQ(pick.Value, QStringLiteral("서울지점"));
    EXPECT_EQ(caption, QStringLiteral(" 분류"));
    EXPECT_EQ(stored(QStringLiteral("KVSTRING.INI"), QStringLiteral("KVTable"), QStringLiteral("NOSEEK")),
              QStringLiteral("Y"));
    EXPECT_FALSE(stored(QStringLiteral("KVPOSITION.INI"), QStringLiteral("KVTable"), QStringLiteral("TOP")).isEmpty());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(CodeTableWindows, PickerKeysFindNextJumpArrowsAndCancel)
{
    addColumn(kClass, {"남서울", "본사", "서울지점", "지사", "영업소"});
    WriteStringSetting(QStringLiteral("KVTable"), QStringLiteral("NOSEEK"), QStringLiteral("Y"));
    whenModal<FormKVTable>([&](FormKVTable& picker) {
        EXPECT_TRUE(picker.noSeekBox()->isChecked());
        picker.noSeekBox()->setChecked(false);
        picker.searchEdit()->insert(QStringLiteral("서울"));   // typed
        picker.findNextButton()->click();   // from the record after the first
        picker.grid()->gridModel()->syncNow();
        EXPECT_EQ(picker.grid()->gridModel()->recNoAt(picker.grid()->currentIndex().row()), 3u);
        key(&picker, Qt::Key_F8);
        EXPECT_EQ(picker.focusWidget(), picker.searchEdit());
        EXPECT_EQ(picker.searchEdit()->selectedText(), picker.searchEdit()->editText());
        QTest::keyClicks(picker.searchEdit(), QStringLiteral("/5"));
        key(picker.searchEdit(), Qt::Key_Return);
        picker.searchEdit()->setFocus();
        key(picker.searchEdit(), Qt::Key_Up);   // outside the grid the arrows walk the list
        EXPECT_EQ(picker.focusWidget(), picker.grid());
        key(&picker, Qt::Key_Escape);
    });
    TxTable pick;
    EXPECT_FALSE(pick.PickValue(kClass));
    EXPECT_EQ(pick.Value, QString());
    EXPECT_EQ(stored(QStringLiteral("KVSTRING.INI"), QStringLiteral("KVTable"), QStringLiteral("NOSEEK")),
              QStringLiteral("N"));
}

TEST_F(CodeTableWindows, PickerArrowsMoveTheRecord)
{
    addColumn(kClass, {"가", "나", "다"});
    whenModal<FormKVTable>([&](FormKVTable& picker) {
        picker.searchEdit()->setFocus();
        key(picker.searchEdit(), Qt::Key_Down);
        key(&picker, Qt::Key_Down);
        picker.chooseButton()->click();
    });
    TxTable pick;
    ASSERT_TRUE(pick.PickValue(kClass));
    EXPECT_EQ(pick.Value, QStringLiteral("다"));
}

TEST_F(CodeTableWindows, TwoColumnListReturnsBothValues)
{
    addRecords({{{"KVB0211", "매출"}, {"KVB0212", "수입"}}, {{"KVB0211", "임대료"}, {"KVB0212", "지출"}}});
    whenModal<FormKVTable>([&](FormKVTable& picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral(" 금전적요"));
        EXPECT_EQ(picker.grid()->model()->columnCount(), 3);
        picker.searchEdit()->setText(QStringLiteral("임대"));
        key(picker.searchEdit(), Qt::Key_Return);
        picker.grid()->doubleClicked(picker.grid()->currentIndex());
    });
    TxTable pick;
    ASSERT_TRUE(pick.PickValue(QStringLiteral("KVB021")));
    EXPECT_EQ(pick.Value, QStringLiteral("임대료"));
    EXPECT_EQ(pick.Value2, QStringLiteral("지출"));
}

TEST_F(CodeTableWindows, MultipleSelectionWithSpace)
{
    addColumn(QStringLiteral("QT032"), {"처", "", "아들", "딸"});
    whenModal<FormKVTable>([&](FormKVTable& picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral(" 가족관계"));
        EXPECT_EQ(picker.helpLine()->text(), QString::fromUtf8(kMultiSelectHelp));
        picker.grid()->setFocus();
        key(picker.grid(), Qt::Key_Space);     // 처
        key(&picker, Qt::Key_Down);
        key(&picker, Qt::Key_Down);
        key(picker.grid(), Qt::Key_Space);     // 아들
        key(&picker, Qt::Key_Down);
        key(picker.grid(), Qt::Key_Space);     // 딸
        EXPECT_EQ(picker.helpLine()->text(), QStringLiteral("딸,아들,처"));
        key(picker.grid(), Qt::Key_Return);
    });
    TxTable pick;
    pick.MultiSelect = true;
    ASSERT_TRUE(pick.PickValue(QStringLiteral("QT032")));
    EXPECT_EQ(pick.Value, QStringLiteral("딸,아들,처"));
}

TEST_F(CodeTableWindows, CaptionFallbackAndAListTheTableLacks)
{
    addColumn(QStringLiteral("KVMS04"), {"결혼기념일"});
    whenModal<FormKVTable>([&](FormKVTable& picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral(" 테이블"));
        key(picker.searchEdit(), Qt::Key_Return);   // the search box holds only a blank: choose
    });
    TxTable pick;
    ASSERT_TRUE(pick.PickValue(QStringLiteral("KVMS04")));
    EXPECT_EQ(pick.Value, QStringLiteral("결혼기념일"));

    EXPECT_FALSE(pick.PickValue(QStringLiteral("KVC14")));
    EXPECT_EQ(messages.count(), 1);
}

// The picker opens the editor (F5) and shows its changes when it comes back.
TEST_F(CodeTableWindows, EditorInsertsSavesAndDeletesThroughItsStates)
{
    addRecords({{{kClass, "일반"}, {kPosition, "과장"}}, {{kClass, "VIP"}, {kPosition, "부장"}}});
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    FormKVTable picker(table, kClass);
    picker.OpenEditor = [&](const CodeListColumns& columns) {
        FormKVTableData editor(dataDir(), columns, &picker);
        editor.show();
        EXPECT_EQ(editor.windowTitle(), QStringLiteral(" 테이블 등록"));
        EXPECT_EQ(editor.stateBox()->title(), QStringLiteral("자료조회"));
        EXPECT_EQ(editor.valueEdit()->text(), QStringLiteral("일반"));
        EXPECT_TRUE(editor.valueEdit()->isReadOnly());
        EXPECT_FALSE(editor.saveButton()->isEnabled());

        key(&editor, Qt::Key_F2);
        EXPECT_EQ(editor.stateBox()->title(), QStringLiteral("신규입력"));
        EXPECT_FALSE(editor.grid()->isEnabled());
        EXPECT_FALSE(editor.doneButton()->isEnabled());
        EXPECT_FALSE(editor.importButton()->isEnabled());
        EXPECT_EQ(editor.focusWidget(), editor.valueEdit());
        editor.valueEdit()->insert(QStringLiteral("우수"));   // typed
        key(editor.valueEdit(), Qt::Key_Return);
        EXPECT_EQ(editor.stateBox()->title(), QStringLiteral("자료조회"));
        EXPECT_EQ(editor.valueEdit()->text(), QStringLiteral("VIP"));   // moved on by one

        key(&editor, Qt::Key_F3);
        EXPECT_EQ(editor.stateBox()->title(), QStringLiteral("자료수정"));
        editor.valueEdit()->insert(QStringLiteral("무시됨"));   // typed
        key(&editor, Qt::Key_Escape);   // cancel, not close
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.valueEdit()->text(), QStringLiteral("VIP"));

        messages.queueAnswer(true);
        key(&editor, Qt::Key_F4);
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.at(0).text, QString::fromUtf8(kAskDelete));
        key(&editor, Qt::Key_Escape);   // viewing: closes
        EXPECT_FALSE(editor.isVisible());
    };
    picker.show();
    key(&picker, Qt::Key_F5);
    EXPECT_EQ(column(kClass), (QStringList{"일반", "우수", ""}));
    EXPECT_EQ(column(kPosition), (QStringList{"과장", "부장", ""}));
    picker.grid()->gridModel()->syncNow();
    EXPECT_EQ(picker.grid()->model()->rowCount(), 3);
}

TEST_F(CodeTableWindows, EditorRefusesToDeleteFromAnEmptyTable)
{
    FormKVTableData editor(dataDir(), codeListColumns(kClass));
    editor.show();
    editor.deleteButton()->click();
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kNothingToDelete)});
    EXPECT_EQ(messages.at(0).kind, MessageKind::Information);
    EXPECT_EQ(recordCount(), 0u);
}

// "엑셀저장하기": the export window over the editor's data set with the list's
// columns, remembered under the editor's key.
TEST_F(CodeTableWindows, EditorExportsTheListsColumns)
{
    addRecords({{{"KVB0211", "매출"}, {"KVB0212", "수입"}}});
    FormKVTableData editor(dataDir(), codeListColumns(QStringLiteral("KVB021")));
    editor.show();
    ASSERT_NE(editor.secondValueEdit(), nullptr);
    EXPECT_EQ(editor.secondValueEdit()->text(), QStringLiteral("수입"));
    bool shown = false;
    whenModal<FormDBF2Excel>([&](FormDBF2Excel& excel) {
        shown = true;
        EXPECT_EQ(excel.Mode, QStringLiteral("DBF"));
        EXPECT_EQ(excel.FormKey, QStringLiteral("TableData"));
        EXPECT_EQ(excel.DataSet, &editor.table());
        ASSERT_EQ(excel.ColumnPairs.size(), 2);
        EXPECT_EQ(excel.ColumnPairs[0].field, QStringLiteral("KVB0211"));
        EXPECT_EQ(excel.ColumnPairs[1].field, QStringLiteral("KVB0212"));
        excel.closeButton()->click();
    });
    editor.exportButton()->click();
    EXPECT_TRUE(shown);
}

// "엑셀붙여넣기": a workbook chosen in the file dialog, its rows shown and stored with
// F12; entries past the sheet's rows keep their values.
TEST_F(CodeTableWindows, EditorImportsAWorkbook)
{
    addColumn(kClass, {"A", "B", "C", "D"});
    const QString path = programDir() + QStringLiteral("/list.xlsx");
    {
        XlsxBook book;
        ASSERT_TRUE(book.open(path));
        ASSERT_TRUE(book.addSheet());
        book.writeText(0, 0, QStringLiteral("일반"));
        book.writeText(1, 0, QStringLiteral("VIP"));
        ASSERT_TRUE(book.close());
    }
    ScopedFilePicker picker([&](const FileRequest&) { return path; });
    FormKVTableData editor(dataDir(), codeListColumns(kClass));
    editor.show();
    whenModal<FormKVTableImport>([&](FormKVTableImport& import) {
        EXPECT_EQ(import.windowTitle(), QStringLiteral(" 엑셀(EXCEL)에서 불러오기"));
        EXPECT_EQ(import.rows().size(), 2);
        key(&import, Qt::Key_F12);
    });
    editor.importButton()->click();
    EXPECT_EQ(column(kClass), (QStringList{"일반", "VIP", "C", "D"}));
    EXPECT_EQ(editor.stateBox()->title(), QStringLiteral("자료조회"));
    EXPECT_FALSE(stored(QStringLiteral("KVPOSITION.INI"), QStringLiteral("TableImport"), QStringLiteral("TOP")).isEmpty());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(CodeTableWindows, AnUnreadableWorkbookIsAMessageAndNoWindow)
{
    addColumn(kClass, {"A"});
    const QString path = programDir() + QStringLiteral("/broken.xls");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a workbook");
    file.close();
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, true).ok());
    FormKVTableImport import(table, codeListColumns(kClass));
    EXPECT_FALSE(import.openWorkbook(path));
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kWorkbookUnreadable)});
    EXPECT_EQ(column(kClass), QStringList{"A"});
}

} // namespace
