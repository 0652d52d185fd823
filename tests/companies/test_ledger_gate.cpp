// The ledger's amounts are worked out from finished boxes only: "1,5" typed into the
// paid amount and ended by Enter or by a click on one of the entry's ticks is refused
// by the box's own message, as Tab refuses it, before the window works anything out;
// the box keeps what was typed, the tick stays as it was, nothing is written over
// the box and a save then stores nothing. A whole amount ended the same ways works
// the amounts out as Tab does.
#include "companies/form_kv_lst_main.h"
#include "common/data/company_tables.h"
#include "common/data/ledger_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QTest>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::control;

// The company number, right-justified to ten characters. Both the seeded KVC row and the window's
// Number use this exact text, so the company the window is opened for is the one in the table.
const QString kNumber = QStringLiteral("         7");

// How the shop ends the paid amount with the caret still in it.
enum class End { Tab, Enter, VatTick, PaidTick, DateTick };

// Gives the way out as words for SCOPED_TRACE, so a failure inside the loops says which ending
// broke.
const char* endName(End end)
{
    switch (end) {
    case End::Tab: return "Tab";
    case End::Enter: return "Enter";
    case End::VatTick: return "a click on the VAT tick";
    case End::PaidTick: return "a click on the paid tick";
    case End::DateTick: return "a click on the date tick";
    }
    // The switch covers all five enumerators, so this is reached only for a value outside them.
    return "";
}

// Each test starts with an empty KVLST ledger and a KVC table holding one company, all in the
// fixture's own data folder.
class LedgerGate : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVLST.DBF"), kvlstFields());
        test::createTable(dataFile("KVC.DBF"), kvcFields());
        // Seeds the single company that open() names, under the padded number.
        test::addRecord("KVC.DBF", {{"KVM05", kNumber}, {"KVM01", "가나상사"}});
    }

    // Shows the ledger for kNumber as the active window. Both CheckBoxLST12 (the VAT tick, as
    // end() maps it) and CheckBoxLST06 (the paid tick) are set to autoAssign, so each ending is
    // tried with both ticks on and with both off.
    std::unique_ptr<FormKVLstMain> open(bool autoAssign)
    {
        auto w = std::make_unique<FormKVLstMain>();
        w->Number = kNumber;
        w->Name = QStringLiteral("가나상사  ");
        test::showActive(w.get());
        for (const char* tick : {"CheckBoxLST12", "CheckBoxLST06"})
            control<QCheckBox>(w.get(), tick)->setChecked(autoAssign);
        return w;
    }

    // A new row of 1,000 × 3 up to the paid amount, then `paid` typed over it all.
    TxEdit* typePaid(FormKVLstMain* w, const QString& paid)
    {
        // Starts a new entry, then fills date, content, price 1000 and quantity 3 by typing and
        // leaving each box, so the window works out the amounts as it would for a user.
        EXPECT_TRUE(test::click(w, "신규입력[F2]"));
        test::typeLeaving(w, "xEditKVLST02", "20261210");
        test::typeLeaving(w, "xEditKVLST03", "거래내용");
        test::typeLeaving(w, "xEditKVLST10", "1000");
        test::typeLeaving(w, "xEditKVLST11", "3");
        auto* box = control<TxEdit>(w, "xEditKVLST06");
        // The paid box is focused before Ctrl+A, so the select-all and the typed text land in it
        // and replace whatever the window already put there.
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, paid);
        // Messages raised while filling the row are dropped, so the tests count only those caused
        // by the way out.
        messages.clear();
        return box;
    }

    void end(FormKVLstMain* w, TxEdit* box, End way)
    {
        // Only the click endings use this tick. Tab and Enter ignore it, and DateTick falls
        // through to CheckBoxLST02.
        const char* tick = way == End::VatTick    ? "CheckBoxLST12"
                           : way == End::PaidTick ? "CheckBoxLST06"
                                                  : "CheckBoxLST02";
        switch (way) {
        case End::Tab: QTest::keyClick(box, Qt::Key_Tab); break;
        case End::Enter: QTest::keyClick(box, Qt::Key_Return); break;
        default: QTest::mouseClick(control<QCheckBox>(w, tick), Qt::LeftButton); break;
        }
        // Lets queued events and focus changes run before the caller asserts on the outcome.
        QApplication::processEvents();
    }

    // Opens KVLST afresh from the data folder and counts rows from the top until eof or a failing
    // status. A result of 0 shows that a save wrote nothing.
    int rowsStored()
    {
        QtTable t;
        EXPECT_TRUE(OpenTableKVLST(dataDir(), t, false, false).ok());
        int count = 0;
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
            ++count;
        return count;
    }

    static QString amount(FormKVLstMain* w, const char* name)
    {
        // Drops thousands commas and blanks, so "3,300 " and "3300" compare equal.
        return control<TxEdit>(w, name)->text().remove(u',').trimmed();
    }

    // Collects the message texts the window would show, so the tests can read and count them.
    MessageRecorder messages;
};

// Runs 2 × 5 = 10 combinations, each on a fresh window, so no state carries from one ending to the
// next.
TEST_F(LedgerGate, PaidAmountRefusedByEveryWayOutBeforeAnythingIsWorkedOut)
{
    for (const bool autoAssign : {true, false})
        for (const End way : {End::Tab, End::Enter, End::VatTick, End::PaidTick, End::DateTick}) {
            SCOPED_TRACE(std::string(endName(way)) + (autoAssign ? ", auto-assign on" : ", auto-assign off"));
            auto w = open(autoAssign);
            TxEdit* box = typePaid(w.get(), QStringLiteral("1,5"));
            // Read before the ending, so the checks below can show that the ending changed
            // nothing.
            const QString vatBefore = amount(w.get(), "xEditKVLST12");
            const QString receivableBefore = amount(w.get(), "xEditKVLST05");
            const bool ticks[] = {control<QCheckBox>(w.get(), "CheckBoxLST12")->isChecked(),
                                  control<QCheckBox>(w.get(), "CheckBoxLST06")->isChecked(),
                                  control<QCheckBox>(w.get(), "CheckBoxLST02")->isChecked()};
            end(w.get(), box, way);
            // At least one message is required. The first must name the typed "1,5" and the 15
            // that keeping only the digits would give.
            ASSERT_GE(messages.count(), 1);
            EXPECT_TRUE(messages.texts().first().startsWith("입금금액 \"1,5\": 숫자만 남기면 값이 달라집니다 (15)"))
                << messages.texts().first().toStdString();
            // Focus stays in the refused box instead of moving to the next control or the clicked
            // tick.
            EXPECT_EQ(QApplication::focusWidget(), box);
            // Read through QLineEdit::text(), which gives the raw characters still in the box.
            EXPECT_EQ(static_cast<QLineEdit*>(box)->text(), "1,5");
            EXPECT_EQ(amount(w.get(), "xEditKVLST12"), vatBefore);
            EXPECT_EQ(amount(w.get(), "xEditKVLST05"), receivableBefore);
            EXPECT_EQ(control<QCheckBox>(w.get(), "CheckBoxLST12")->isChecked(), ticks[0]);
            EXPECT_EQ(control<QCheckBox>(w.get(), "CheckBoxLST06")->isChecked(), ticks[1]);
            EXPECT_EQ(control<QCheckBox>(w.get(), "CheckBoxLST02")->isChecked(), ticks[2]);
            messages.clear();
            // F12 goes to whatever holds focus, so the save is tried from the refused box. It must
            // raise a message, leave the entry group titled as a new entry, and store no row.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            QApplication::processEvents();
            EXPECT_GE(messages.count(), 1);
            EXPECT_EQ(control<QGroupBox>(w.get(), "GroupBoxEntry")->title(), "신규입력");
            EXPECT_EQ(rowsStored(), 0);
        }
}

// For each ending, a reference window is ended with Tab (plus the same tick click), and its four
// amounts are compared with a second window ended the other way.
TEST_F(LedgerGate, AWholePaidAmountEndedByEnterOrATickIsWorkedOutAsAfterTab)
{
    for (const End way : {End::Enter, End::VatTick, End::PaidTick}) {
        SCOPED_TRACE(endName(way));
        auto tabbed = open(false);
        end(tabbed.get(), typePaid(tabbed.get(), QStringLiteral("1,000")), End::Tab);
        // For a tick ending, the tick click is replayed after Tab too, because its own change to
        // the amounts is part of what is compared.
        if (way != End::Enter)
            QTest::mouseClick(control<QCheckBox>(tabbed.get(), way == End::VatTick ? "CheckBoxLST12" : "CheckBoxLST06"),
                              Qt::LeftButton);
        const QStringList afterTab = {amount(tabbed.get(), "xEditKVLST12"), amount(tabbed.get(), "xEditKVLST04"),
                                      amount(tabbed.get(), "xEditKVLST06"), amount(tabbed.get(), "xEditKVLST05")};
        // The reference window is destroyed before the second one opens on the same tables.
        tabbed.reset();

        auto w = open(false);
        end(w.get(), typePaid(w.get(), QStringLiteral("1,000")), way);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
        const QStringList ended = {amount(w.get(), "xEditKVLST12"), amount(w.get(), "xEditKVLST04"),
                                   amount(w.get(), "xEditKVLST06"), amount(w.get(), "xEditKVLST05")};
        EXPECT_EQ(ended, afterTab);
        // Both ticks start off, so an unticked paid box keeps the typed 1,000 as "1000". After a
        // click on the paid tick, the paid amount must equal the worked-out amount in
        // xEditKVLST04.
        EXPECT_EQ(amount(w.get(), "xEditKVLST06"), way == End::PaidTick ? amount(w.get(), "xEditKVLST04") : "1000");
    }
}

} // namespace
} // namespace nq
