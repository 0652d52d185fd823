// A list-and-record window written from the README's "Adding a window" alone, over a
// registered table that has no window of its own yet (the products, NQG.DBF): if
// this reads short and works, the contract is enough to write the next one.
#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace nq;
using nq::test::click;
using nq::test::control;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

// ---- the window, as a module would write it --------------------------------------

const WindowColumns& kGoodsColumns = declareColumns(
    {"FormGoodsTry", "NQG.DBF", {{"NQG01", "상품명", 160}, {"NQG02", "단가", 80, ColumnAlign::Right}}});
// The edit names here are the keys the test types into and the constructor's findChild looks up;
// NQG02 is an amount field, so "1200" typed into its edit is read back from the table as the
// integer 1200.
const WindowFields& kGoodsFields = declareFields(
    {"FormGoodsTry", "NQG.DBF", {{"xEditNQG01", "NQG01", FieldShape::Trimmed, {"상품명"}},
                                 {"xEditNQG02", "NQG02", FieldShape::Amount, {"단가", "999,999,999"}}}});

// A grid over the products table sits above a group box of bound fields, with one button per key.
// An EntryGroup switches the box between viewing, new and change and enables the buttons to match.
// showEvent opens the tables and done closes them, so the files are open only while the window is
// shown.
class FormGoodsTry : public QDialog {
public:
    explicit FormGoodsTry(QString folder) : folder_(std::move(folder))
    {
        // table_ is already constructed here, being declared before grid_, but it holds no open
        // file until showEvent.
        grid_ = new TableGridView(table_, kGoodsColumns.columns, this);
        auto* box = new QGroupBox(this);
        auto* fields = new QFormLayout(box);
        for (const BindingDef& def : kGoodsFields.bindings) {
            const EntryBox entry = entryBox(def, box);
            fields->addRow(entry.caption, entry.edit);
        }
        // Both the F2 and F3 lambdas capture this edit, so entering either state puts the focus on
        // the name field.
        auto* name = box->findChild<TxEdit*>("xEditNQG01");

        auto* keys = new KeyMap(this);
        // group_ is read only when the key fires, which is why it can be created further down,
        // after the buttons it manages.
        auto* add = keys->add(Qt::Key_F2, "신규입력[F2]", [this, name] {
            group_->setState(EntryGroup::State::New);
            // Clearing the bindings empties the fields, so a new record starts from blanks rather
            // than from the record on show.
            group_->bindings().clear();
            name->setFocus();
        });
        auto* change = keys->add(Qt::Key_F3, "자료수정[F3]", [this, name] {
            group_->setState(EntryGroup::State::Change);
            name->setFocus();
        });
        auto* save = keys->add(Qt::Key_F12, "자료저장[F12]", [this] {
            // The record names the key field NQG01, whose value the log keeps beside the group's
            // caption ("입력 볼펜" and "수정 볼펜" in the test).
            EventRecord audit{&log_, kEventCustomer, "NQG01"};
            // On a failed save the record is not shown again, so the group stays in its entry
            // state with the typed values in place.
            if (group_->saveBound(table_, &audit))
                showRecord();
        });
        // Escape serves both this button and 닫기; the test expects it to cancel in the change state
        // and to close while viewing, matching cancel being added as an entry button and close as
        // a list button below.
        auto* cancel = keys->add(Qt::Key_Escape, "저장취소[Esc]", [this] {
            group_->setState(EntryGroup::State::Viewing);
            showRecord();
        });
        auto* close = keys->add(Qt::Key_Escape, "닫기[Esc]", [this] { reject(); });
        auto* layout = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{grid_, box, add, change, save, cancel, close})
            layout->addWidget(w);

        group_ = new EntryGroup(box, this);
        group_->setCaptions("조회", "입력", "수정");   // the audit log records them as the action
        group_->addListButton(add, CanAdd);
        group_->addListButton(change, CanChange);
        group_->addListButtons({close});
        group_->addEntryButtons({save, cancel});
        group_->setBindings(FieldBindings::attach(this, kGoodsFields));
        connect(grid_, &TableGridView::recordChanged, this, [this] { showRecord(); });
    }

    QtTable& table() { return table_; }

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        // The log is opened only when the table opened, and the record is shown only when both
        // did; an error goes to ShowTableError instead of stopping the show.
        if (ShowTableError(OpenTableNQG(folder_, table_, false, false)) &&
            ShowTableError(OpenEventLog(folder_, log_, false)))
            showRecord();
    }
    // reject() from 닫기 lands here as well, so both files are closed however the window ends.
    void done(int result) override
    {
        table_.close();
        log_.close();
        QDialog::done(result);
    }

private:
    // Fills the bound fields from the table's current record, with any error shown as a message.
    void showRecord() { ShowTableError(group_->show(table_)); }

    QString folder_;
    QtTable table_;
    QtTable log_;
    TableGridView* grid_;
    EntryGroup* group_;
};

// ---- the test ----------------------------------------------------------------------

class AddingAWindow : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Both tables start empty, built from their registered field lists, so the first save
        // appends record 1.
        for (const char* file : {"NQG.DBF", "KVEVENT.DBF"})
            nq::test::createTable(dataFile(file), findTable(file)->fields);
    }
    MessageRecorder messages;
};

TEST_F(AddingAWindow, NewChangeAndCancelThroughKeysAndBindings)
{
    FormGoodsTry window(dataDir());
    window.show();
    QApplication::setActiveWindow(&window);
    // pressKey only acts in the active window, so the test waits for activation before the first
    // key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* box = window.findChild<QGroupBox*>();
    EXPECT_EQ(box->title(), "조회");
    EXPECT_FALSE(control<QPushButton>(&window, "자료저장[F12]")->isEnabled());

    pressKey(&window, Qt::Key_F2);
    EXPECT_EQ(box->title(), "입력");
    typeInto(&window, "xEditNQG01", "볼펜");
    typeInto(&window, "xEditNQG02", "1200");
    pressKey(&window, Qt::Key_F12);
    EXPECT_EQ(box->title(), "조회");
    EXPECT_EQ(window.table().recordCount(), 1u);
    EXPECT_EQ(window.table().trimmed("NQG01"), "볼펜");
    EXPECT_EQ(window.table().integer("NQG02"), 1200);

    pressKey(&window, Qt::Key_F3);
    typeInto(&window, "xEditNQG02", "1500");
    ASSERT_TRUE(click(&window, "자료저장[F12]"));
    EXPECT_EQ(window.table().integer("NQG02"), 1500);
    EXPECT_EQ(window.table().recordCount(), 1u);   // a change appends nothing

    pressKey(&window, Qt::Key_F3);
    typeInto(&window, "xEditNQG01", "연필");
    pressKey(&window, Qt::Key_Escape);              // cancels the change, keeps the window
    EXPECT_TRUE(window.isVisible());
    // The cancel showed the stored record again, so the typed 연필 is gone.
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG01")->text(), "볼펜");
    pressKey(&window, Qt::Key_Escape);              // now closes it
    EXPECT_FALSE(window.isVisible());
    // messages gathers every message the window raised; none is expected in this run.
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();

    // The audit log has the two saves, worded by the group's caption.
    QtTable log;
    ASSERT_TRUE(OpenEventLog(dataDir(), log, false).ok());
    QStringList actions;
    xb::Status s = log.goTop();
    // Reads the log from its first record to its end and stops early on a failed step, whose
    // status the next check reports.
    for (; s && !log.eof(); s = log.skip())
        actions << log.trimmed(eventlog::Action) + " " + log.trimmed(eventlog::Number);
    EXPECT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(actions, (QStringList{"입력 볼펜", "수정 볼펜"}));
}

} // namespace
