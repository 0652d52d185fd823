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
#include "support/workbook_fixtures.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace nq;
using nq::test::control;

namespace {

// The controls the tests use, found as the user sees them.
TxEdit* searchBox(QWidget* w) { return control<TxEdit>(w, "xEditSearch"); }
TableGridView* listGrid(QWidget* w) { return control<TableGridView>(w, "DBGridList"); }
QLabel* helpLine(QWidget* w) { return control<QLabel>(w, "LabelHelp"); }
// The check box is found by its caption; the other helpers go by object name or, for buttons, by
// caption.
QCheckBox* noSeekBox(QWidget* w) { return control<QCheckBox>(w, "중간문자검색을 하지 않습니다"); }
TxEdit* valueBox(QWidget* w) { return control<TxEdit>(w, "xEditValue"); }
QPushButton* button(QWidget* w, const char* caption) { return control<QPushButton>(w, QString::fromUtf8(caption)); }
// The window's only group box carries the entry state as its title (자료조회, 신규입력, 자료수정), so its
// title is the state the tests read.
QString stateOf(QWidget* w) { return w->findChild<QGroupBox*>()->title(); }

const QString kClass = QStringLiteral("KVM04");
const QString kPosition = QStringLiteral("KVM26");

class CodeTableWindows : public nq::test::CodeTableTest {
protected:
    // Runs act on the modal window of type W once it is up.
    template <class W>
    static void whenModal(std::function<void(W&)> act)
    {
        // A zero timer fires once the event loop runs again, which is inside the modal's own loop
        // after the test's next call opens it; act then drives that window while the call waits.
        QTimer::singleShot(0, [act] {
            auto* window = dynamic_cast<W*>(QApplication::activeModalWidget());
            ASSERT_NE(window, nullptr);
            act(*window);
        });
    }

    // Keys go through keyTo, which sends them to the given widget rather than to wherever the
    // focus is.
    static void key(QWidget* widget, Qt::Key k) { nq::test::keyTo(widget, k); }

    QString stored(const QString& file, const QString& section, const QString& key) const
    {
        // Reads a setting the windows write under programDir()/LOG; a missing key reads as an
        // empty string.
        return IniFile(programDir() + QStringLiteral("/LOG/") + file).readString(section, key, QString());
    }

    // Takes every message box instead of showing it, so the tests can count the messages and
    // answer their questions.
    MessageRecorder messages;
};

// The picker as the user drives it: type into the search box, Enter searches from the
// first record, Enter in the grid chooses.
TEST_F(CodeTableWindows, PickerSearchesAndChoosesWithEnter)
{
    // 남서울 contains 서울 but does not start with it, so only the prefix search of the checked box
    // lands on 서울지점.
    addColumn(kClass, {"남서울", "본사", "서울지점"});
    QString caption;
    whenModal<FormKVTable>([&](FormKVTable& picker) {
        caption = picker.windowTitle();
        EXPECT_EQ(helpLine(&picker)->text(), QString::fromUtf8(kManageHelp));
        // The search box opens holding a single blank and has the focus.
        EXPECT_EQ(searchBox(&picker)->text(), QStringLiteral(" "));
        EXPECT_EQ(picker.focusWidget(), searchBox(&picker));
        EXPECT_FALSE(noSeekBox(&picker)->isChecked());
        // Checking the box turns off searching inside values; the choice is stored as NOSEEK=Y,
        // which the test checks below.
        noSeekBox(&picker)->setChecked(true);
        searchBox(&picker)->insert(QStringLiteral("서울"));   // typed
        // Enter searches from the first record; with the prefix search that is 서울지점 at record 3,
        // and the focus moves to the grid.
        key(searchBox(&picker), Qt::Key_Return);
        EXPECT_EQ(picker.focusWidget(), listGrid(&picker));
        // Enter in the grid chooses the current record and ends the picker, so PickValue returns
        // true.
        key(listGrid(&picker), Qt::Key_Return);
    });
    TxTable pick;
    // PickValue opens the picker and waits on it; the timer queued by whenModal runs act inside
    // that wait.
    ASSERT_TRUE(pick.PickValue(kClass));
    EXPECT_EQ(pick.Value, QStringLiteral("서울지점"));
    EXPECT_EQ(caption, QStringLiteral(" 분류"));
    EXPECT_EQ(stored(QStringLiteral("KVSTRING.INI"), QStringLiteral("KVTable"), QStringLiteral("NOSEEK")),
              QStringLiteral("Y"));
    // The picker also keeps its place on screen in KVPOSITION.INI.
    EXPECT_FALSE(stored(QStringLiteral("KVPOSITION.INI"), QStringLiteral("KVTable"), QStringLiteral("TOP")).isEmpty());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(CodeTableWindows, PickerKeysFindNextJumpArrowsAndCancel)
{
    addColumn(kClass, {"남서울", "본사", "서울지점", "지사", "영업소"});
    // A stored NOSEEK=Y starts the picker with the box checked.
    ASSERT_TRUE(WriteStringSetting(QStringLiteral("KVTable"), QStringLiteral("NOSEEK"), QStringLiteral("Y")).ok());
    whenModal<FormKVTable>([&](FormKVTable& picker) {
        EXPECT_TRUE(noSeekBox(&picker)->isChecked());
        noSeekBox(&picker)->setChecked(false);
        searchBox(&picker)->insert(QStringLiteral("서울"));   // typed
        // With the substring search back on, ▷ starts from the record after the current one,
        // record 1, and finds 서울지점 at 3.
        button(&picker, "▷")->click();   // from the record after the first
        // syncNow brings the grid's model up to date with the table before the current row is read
        // back as a record number.
        listGrid(&picker)->gridModel()->syncNow();
        EXPECT_EQ(listGrid(&picker)->gridModel()->recNoAt(listGrid(&picker)->currentIndex().row()), 3u);
        key(&picker, Qt::Key_F8);
        EXPECT_EQ(picker.focusWidget(), searchBox(&picker));
        // F8 returns to the search box with its whole text selected, so the next typing replaces
        // it; QLineEdit::text is the box's raw text.
        EXPECT_EQ(searchBox(&picker)->selectedText(), searchBox(&picker)->QLineEdit::text());
        // "/5" with Enter jumps to record 5.
        QTest::keyClicks(searchBox(&picker), QStringLiteral("/5"));
        key(searchBox(&picker), Qt::Key_Return);
        searchBox(&picker)->setFocus();
        key(searchBox(&picker), Qt::Key_Up);   // outside the grid the arrows walk the list
        EXPECT_EQ(picker.focusWidget(), listGrid(&picker));
        // Escape cancels: PickValue returns false, Value stays empty, and the unchecked box is
        // stored as N.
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
        searchBox(&picker)->setFocus();
        // Down in the search box moves from record 1 to 2 and puts the focus in the grid, where
        // the next Down reaches record 3, 다.
        key(searchBox(&picker), Qt::Key_Down);
        key(&picker, Qt::Key_Down);
        button(&picker, "자료선택[Ent]")->click();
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
        // The two-column list's grid has three columns.
        EXPECT_EQ(listGrid(&picker)->model()->columnCount(), 3);
        // setText puts the text in without typing it; Enter still searches from the first record
        // and finds 임대료 at record 2.
        searchBox(&picker)->setText(QStringLiteral("임대"));
        key(searchBox(&picker), Qt::Key_Return);
        // A double click chooses as Enter does; Value and Value2 get record 2's two columns.
        listGrid(&picker)->doubleClicked(listGrid(&picker)->currentIndex());
    });
    TxTable pick;
    ASSERT_TRUE(pick.PickValue(QStringLiteral("KVB021")));
    EXPECT_EQ(pick.Value, QStringLiteral("임대료"));
    EXPECT_EQ(pick.Value2, QStringLiteral("지출"));
}

TEST_F(CodeTableWindows, MultipleSelectionWithSpace)
{
    // The second entry is blank; the two Downs after 처 pass over it, so it is never toggled.
    addColumn(QStringLiteral("QT032"), {"처", "", "아들", "딸"});
    whenModal<FormKVTable>([&](FormKVTable& picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral(" 가족관계"));
        EXPECT_EQ(helpLine(&picker)->text(), QString::fromUtf8(kMultiSelectHelp));
        listGrid(&picker)->setFocus();
        key(listGrid(&picker), Qt::Key_Space);     // 처
        key(&picker, Qt::Key_Down);
        key(&picker, Qt::Key_Down);
        key(listGrid(&picker), Qt::Key_Space);     // 아들
        key(&picker, Qt::Key_Down);
        key(listGrid(&picker), Qt::Key_Space);     // 딸
        // While entries are chosen, the help line shows the selection, sorted and joined, instead
        // of the help text.
        EXPECT_EQ(helpLine(&picker)->text(), QStringLiteral("딸,아들,처"));
        key(listGrid(&picker), Qt::Key_Return);
    });
    TxTable pick;
    // MultiSelect is set before PickValue opens the picker.
    pick.MultiSelect = true;
    ASSERT_TRUE(pick.PickValue(QStringLiteral("QT032")));
    EXPECT_EQ(pick.Value, QStringLiteral("딸,아들,처"));
}

TEST_F(CodeTableWindows, CaptionFallbackAndAListTheTableLacks)
{
    addColumn(QStringLiteral("KVMS04"), {"결혼기념일"});
    whenModal<FormKVTable>([&](FormKVTable& picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral(" 테이블"));
        key(searchBox(&picker), Qt::Key_Return);   // the search box holds only a blank: choose
    });
    TxTable pick;
    ASSERT_TRUE(pick.PickValue(QStringLiteral("KVMS04")));
    EXPECT_EQ(pick.Value, QStringLiteral("결혼기념일"));

    // KVC14 is a list the table lacks: PickValue returns false and raises the one message counted
    // below, and no whenModal is queued for it.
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
    // F5 calls this hook with the list's columns; here it builds the editor and drives it to the
    // end before returning.
    picker.onOpenEditor = [&](const CodeListColumns& columns) {
        FormKVTableData editor(dataDir(), columns, &picker);
        editor.show();
        EXPECT_EQ(editor.windowTitle(), QStringLiteral(" 테이블 등록"));
        EXPECT_EQ(stateOf(&editor), QStringLiteral("자료조회"));
        // The editor starts by viewing the first record, read-only, with its save button disabled.
        EXPECT_EQ(valueBox(&editor)->text(), QStringLiteral("일반"));
        EXPECT_TRUE(valueBox(&editor)->isReadOnly());
        EXPECT_FALSE(button(&editor, "자료저장[F12]")->isEnabled());

        key(&editor, Qt::Key_F2);
        EXPECT_EQ(stateOf(&editor), QStringLiteral("신규입력"));
        // In the new state the grid, the close button and the import are disabled, so only saving
        // or cancelling leaves it.
        EXPECT_FALSE(listGrid(&editor)->isEnabled());
        EXPECT_FALSE(button(&editor, "작업완료[Esc]")->isEnabled());
        EXPECT_FALSE(button(&editor, "엑셀붙여넣기")->isEnabled());
        EXPECT_EQ(editor.focusWidget(), valueBox(&editor));
        valueBox(&editor)->insert(QStringLiteral("우수"));   // typed
        // Enter in the value box saves: the blank was inserted after record 1, 우수 fills it, VIP
        // has moved to record 3, and the save moves on to it.
        key(valueBox(&editor), Qt::Key_Return);
        EXPECT_EQ(stateOf(&editor), QStringLiteral("자료조회"));
        EXPECT_EQ(valueBox(&editor)->text(), QStringLiteral("VIP"));   // moved on by one

        key(&editor, Qt::Key_F3);
        EXPECT_EQ(stateOf(&editor), QStringLiteral("자료수정"));
        valueBox(&editor)->insert(QStringLiteral("무시됨"));   // typed
        key(&editor, Qt::Key_Escape);   // cancel, not close
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(valueBox(&editor)->text(), QStringLiteral("VIP"));

        // Queues a yes for the next question, so F4's kAskDelete is answered and VIP at record 3
        // is deleted, leaving that record's class blank.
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
    // The positions never moved; the record that the insert appended brought the blank at record
    // 3.
    EXPECT_EQ(column(kPosition), (QStringList{"과장", "부장", ""}));
    // After syncNow the picker's grid shows all three records.
    listGrid(&picker)->gridModel()->syncNow();
    EXPECT_EQ(listGrid(&picker)->model()->rowCount(), 3);
}

TEST_F(CodeTableWindows, EditorRefusesToDeleteFromAnEmptyTable)
{
    FormKVTableData editor(dataDir(), codeListColumns(kClass));
    editor.show();
    // On an empty list the delete button gives one information message and asks nothing, and no
    // record is made.
    button(&editor, "자료삭제[F4]")->click();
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
    // A two-column list adds a second value box, which shows record 1's 수입.
    ASSERT_NE(control<TxEdit>(&editor, "xEditValue2"), nullptr);
    EXPECT_EQ(control<TxEdit>(&editor, "xEditValue2")->text(), QStringLiteral("수입"));
    bool shown = false;
    whenModal<FormDBF2Excel>([&](FormDBF2Excel& excel) {
        shown = true;
        // The export gets the editor's own table, only the list's two columns, and TableData as
        // the key its settings go under.
        EXPECT_EQ(excel.Mode, QStringLiteral("DBF"));
        EXPECT_EQ(excel.FormKey, QStringLiteral("TableData"));
        EXPECT_EQ(excel.DataSet, &editor.table());
        ASSERT_EQ(excel.ColumnPairs.size(), 2);
        EXPECT_EQ(excel.ColumnPairs[0].field, QStringLiteral("KVB0211"));
        EXPECT_EQ(excel.ColumnPairs[1].field, QStringLiteral("KVB0212"));
        excel.closeButton()->click();
    });
    button(&editor, "엑셀저장하기")->click();
    // shown proves that the export window opened at all, since act would not run otherwise.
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
        // The workbook's first sheet gets 일반 and VIP in column A, rows 0 and 1.
        book.writeText(0, 0, QStringLiteral("일반"));
        book.writeText(1, 0, QStringLiteral("VIP"));
        ASSERT_TRUE(book.close());
    }
    // Every file request made while picker lives returns path, so the import opens this workbook
    // without a dialog.
    ScopedFilePicker picker([&](const FileRequest&) { return path; });
    FormKVTableData editor(dataDir(), codeListColumns(kClass));
    editor.show();
    whenModal<FormKVTableImport>([&](FormKVTableImport& import) {
        EXPECT_EQ(import.windowTitle(), QStringLiteral(" 엑셀(EXCEL)에서 불러오기"));
        // The import window shows the sheet's two rows before anything is stored.
        EXPECT_EQ(import.rows().size(), 2);
        key(&import, Qt::Key_F12);
    });
    button(&editor, "엑셀붙여넣기")->click();
    // Records 1 and 2 take the sheet's rows; C and D, past them, stay.
    EXPECT_EQ(column(kClass), (QStringList{"일반", "VIP", "C", "D"}));
    EXPECT_EQ(stateOf(&editor), QStringLiteral("자료조회"));
    // The import window's place on screen is kept under TableImport.
    EXPECT_FALSE(stored(QStringLiteral("KVPOSITION.INI"), QStringLiteral("TableImport"), QStringLiteral("TOP")).isEmpty());
    EXPECT_EQ(messages.count(), 0);
}

// Entries are stored by their row's place, so a value that is a formula without its
// result refuses the whole sheet, its rows named, and the list stays as it was; a
// formula in a column the list does not take is no reason.
TEST_F(CodeTableWindows, AValueThatIsAFormulaWithoutItsResultRefusesTheSheet)
{
    addColumn(kClass, {"A", "B"});
    const QString path = programDir() + QStringLiteral("/formulas.xlsx");
    // openpyxl writes formulas without saved results: row 1 has one in column B, which the class
    // list does not take, and row 2 has one in column A.
    nq::test::runPython(QStringLiteral("import sys, openpyxl\n"
                                       "wb = openpyxl.Workbook()\n"
                                       "ws = wb.active\n"
                                       "ws.append(['일반', '=1+1'])\n"
                                       "ws.append(['=\"V\"&\"IP\"'])\n"
                                       "wb.save(sys.argv[1])\n"),
                        {path});
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, true).ok());
    FormKVTableImport import(table, codeListColumns(kClass));
    // openWorkbook returns false and shows the refusal as one message naming row 2, column A; no
    // row is loaded and the table is untouched.
    EXPECT_FALSE(import.openWorkbook(path));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("수식의 결과를 읽을 수 없는 행이 있어 불러오지 않았습니다:\r엑셀 2행: A열"
                                                           " 수식의 결과를 읽을 수 없습니다 (엑셀에서 열어 .xlsx 형식으로 "
                                                           "저장한 뒤 다시 가져오십시오).")});
    EXPECT_TRUE(import.rows().isEmpty());
    EXPECT_EQ(column(kClass), (QStringList{"A", "B"}));
}

TEST_F(CodeTableWindows, AnUnreadableWorkbookIsAMessageAndNoWindow)
{
    addColumn(kClass, {"A"});
    const QString path = programDir() + QStringLiteral("/broken.xls");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain bytes under an .xls name can't be read as a workbook, so openWorkbook returns false
    // with kWorkbookUnreadable and the list keeps A.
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
