/*
 * Extends the FormKVScope92 range dialog with an all-dates choice and two text conditions. The
 * constructor puts "전  체" into the date group, chains Enter through the period boxes and inserts
 * the content and note groups into the base layout. showEvent empties the conditions on each
 * opening. confirm stores them, then either accepts an all-dates range itself or leaves the date
 * range to the base confirm.
 */
#include "companies/form_kv_scope01.h"

#include "common/data/ledger_tables.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_parts.h"
#include "common/windows/tx_table.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {

FormKVScope01::FormKVScope01(QWidget* parent)
    : FormKVScope92(QStringLiteral("KVScope01"), 330, 360, QStringLiteral("적요일자 범위지정"), parent)
{
    setObjectName(QStringLiteral("FormKVScope01"));
    // "전  체" joins the date choices in their group: no date box for it.
    auto* dates = qobject_cast<QGridLayout*>(choiceButton(OneDay)->parentWidget()->layout());
    all_ = new QRadioButton(QStringLiteral("전  체"), choiceButton(OneDay)->parentWidget());
    dates->addWidget(all_, 3, 0);
    connect(all_, &QRadioButton::toggled, this, [this](bool on) {
        // Only switching on acts; choosing another option does not show the boxes again here.
        if (!on)
            return;
        for (TxEdit* edit : {dayEdit(), monthEdit(), fromEdit(), toEdit()})
            edit->setVisible(false);
        confirmButton()->setFocus();
    });
    // Enter in the period's first day goes to its last, in the last to the button.
    fromEdit()->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            toEdit()->setFocus();
            // key is set to 0 so this Enter is not handled further.
            key = 0;
        }
    });
    toEdit()->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirmButton()->setFocus();
            key = 0;
        }
    });

    auto* contentGroup = new QGroupBox(QStringLiteral("거래내용*"), this);
    content_ = valueBox(QStringLiteral("xEditContent"), QString(), contentGroup);
    // As long as the content it must equal (a picked value is never cut).
    content_->setMaxLength(ledger::ContentWidth);
    content_->setMinimumWidth(220);
    auto* table = windowButton(QStringLiteral("테이블"), contentGroup);
    auto* blank = windowButton(QStringLiteral("공 백"), contentGroup);
    connect(table, &QPushButton::clicked, this, [this] { pickContent(); });
    // A single blank counts as no condition. The Enter handler trims it to empty, so Enter in the
    // box still opens the list.
    connect(blank, &QPushButton::clicked, this, [this] { content_->setText(QStringLiteral(" ")); });
    content_->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        // Enter opens the list only while the box holds nothing but blanks; once text is typed,
        // Enter passes on.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && content_->text().trimmed().isEmpty()) {
            key = 0;
            pickContent();
        }
    });
    auto* contentLayout = new QGridLayout(contentGroup);
    contentLayout->addWidget(content_, 0, 0);
    contentLayout->addWidget(table, 0, 1);
    contentLayout->addWidget(blank, 0, 2);
    // The four help lines start at row 1, below the content box, and each spans all three columns.
    int row = 1;
    for (const char* text : {"거래내용이 공백이면 전체 거래내용을 대상으로 ", "보고서가 작성됩니다.",
                             "거래내용에서 공백으로 엔터를 치거나 테이블", "버튼을 클릭하면 거래내용 테이블이 나타납니다."})
        contentLayout->addWidget(new QLabel(QString::fromUtf8(text), contentGroup), row++, 0, 1, 3);

    auto* noteGroup = new QGroupBox(QStringLiteral("비고사항%"), this);
    note_ = valueBox(QStringLiteral("xEditNote"), QString(), noteGroup);
    note_->setMaxLength(ledger::ContentWidth);
    note_->setMinimumWidth(220);
    auto* noteLayout = new QVBoxLayout(noteGroup);
    noteLayout->addWidget(note_);
    noteLayout->addWidget(new QLabel(QStringLiteral("비고사항은 문자의 일부분만 같아도 됩니다."), noteGroup));

    // The base layout must be a QVBoxLayout. The two groups go at positions 1 and 2, right after
    // its first item.
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    layout->insertWidget(1, contentGroup);
    layout->insertWidget(2, noteGroup);
}

void FormKVScope01::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, such as restoring a minimized window, and
    // keeps what was typed. Only a show the program asks for starts with empty conditions.
    if (!event->spontaneous()) {
        content_->clear();
        note_->clear();
        Content.clear();
        Note.clear();
    }
    FormKVScope92::showEvent(event);
    // This runs after the base showEvent, so an all-dates choice kept from the last opening still
    // opens with its date boxes hidden.
    if (!event->spontaneous() && all_->isChecked())
        for (TxEdit* edit : {dayEdit(), monthEdit(), fromEdit(), toEdit()})
            edit->setVisible(false);
}

void FormKVScope01::confirm()
{
    Content = content_->text();
    Note = note_->text();
    // All dates skips the base confirm. ScopeKind becomes All (4) and both range strings are
    // emptied, so the caller sees no dates.
    if (all_->isChecked()) {
        ScopeKind = All;
        ScopeFrom.clear();
        ScopeTo.clear();
        accept();
        return;
    }
    FormKVScope92::confirm();
}

void FormKVScope01::pickContent()
{
    TxTable pick;
    // A cancelled pick leaves the content as it was; focus returns to the box either way.
    if (pick.PickValue(QString::fromLatin1(ledger::Content), this))
        content_->setText(pick.Value);
    content_->setFocus();
}

} // namespace nq
