/*
 * Edits one tax invoice document, which has three parts: a header of bound fields, a party number
 * and party type kept outside the bindings, and a grid of kRegisterLines item rows. Each row's
 * supply and VAT and the document totals are worked out as boxes are left. The caller sets
 * HeaderSet, LineSet, EditMode and the callbacks before the dialog is first shown. showEvent then
 * calls loadDocument, which either shows the current header record with its lines and keeps a
 * snapshot of what it showed, or clears the form and takes the next free number. SaveButton checks
 * dates and amounts, then hands SaveInvoice a SaveRequest in which blank rows stay as empty slots,
 * together with that snapshot.
 */
#include "invoices/form_kv_tax_item.h"

#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/windows/form_kv_calendar.h"
#include "invoices/form_kv_tax_seek.h"
#include "invoices/invoice_amounts.h"
#include "invoices/register_document.h"
#include "platform/clock.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

const QString kAmountFormat = QStringLiteral("99,999,999,999");
const QString kBizNoFormat = QStringLiteral("999-99-99999");
// The party caption also carries the party type: writeHeader stores "P" while the customer caption
// shows and "C" otherwise.
const QString kCompanyCaption = QStringLiteral("업체번호");
const QString kCustomerCaption = QStringLiteral("관리번호");
const QString kBizNoError = QStringLiteral("사업자등록번호에 오류가 있습니다");

// The header block; the party number (right-aligned in KVTAX03) and the computed
// fields are written by the editor itself.
const WindowFields& kFields = declareFields({"FormKVTaxItem", "KVTAX.DBF", {
    {"xEditKVTAX01", "KVTAX01", FieldShape::Trimmed, {"문서번호", "", 10}},
    {"xEditKVTAX02", "KVTAX02", FieldShape::Date, {"*발행일자", "9999.99.99", 0, kRequired}},
    {"xEditKVTAX04", "KVTAX04", FieldShape::AsStored, {"사업자번호", "999-99-99999"}},
    {"xEditKVTAX34", "KVTAX34", FieldShape::AsStored, {"종사업장", "999-99-99999"}},
    {"xEditKVTAX05", "KVTAX05", FieldShape::Trimmed, {"업체상호", "", 26}},
    {"xEditKVTAX06", "KVTAX06", FieldShape::Trimmed, {"대표자명", "", 16}},
    {"xEditKVTAX07", "KVTAX07", FieldShape::Trimmed, {"사업장주소1", "", 32}},
    {"xEditKVTAX08", "KVTAX08", FieldShape::Trimmed, {"주소2", "", 32}},
    {"xEditKVTAX09", "KVTAX09", FieldShape::Trimmed, {"업태", "", 32}},
    {"xEditKVTAX10", "KVTAX10", FieldShape::Trimmed, {"종목", "", 32}},
    {"xEditKVTAX24", "KVTAX24", FieldShape::Trimmed, {"담당자명", "", 30}},
    {"xEditKVTAX25", "KVTAX25", FieldShape::Trimmed, {"휴대폰", "", 20}},
    {"xEditKVTAX26", "KVTAX26", FieldShape::Trimmed, {"이메일", "", 40}},
    {"xEditKVTAX19", "KVTAX19", FieldShape::Trimmed, {"기타사항1", "", 42}},
    {"xEditKVTAX20", "KVTAX20", FieldShape::Trimmed, {"기타사항2", "", 42}},
    {"xEditKVTAX13", "KVTAX13", FieldShape::Amount, {"공급가", "99,999,999,999"}},
    {"xEditKVTAX14", "KVTAX14", FieldShape::Amount, {"부가세", "99,999,999,999"}},
    {"xEditKVTAX15", "KVTAX15", FieldShape::Amount, {"합계", "99,999,999,999"}},
    {"xEditKVTAX16", "KVTAX16", FieldShape::Amount, {"이전미수", "99,999,999,999"}},
    {"xEditKVTAX17", "KVTAX17", FieldShape::Amount, {"입금금액", "99,999,999,999"}},
    {"xEditKVTAX18", "KVTAX18", FieldShape::Amount, {"결제잔액", "99,999,999,999"}},
    {"ComboBoxKVTAX21", "KVTAX21", FieldShape::ComboText},
    {"ComboBoxKVTAX23", "KVTAX23", FieldShape::ComboText},
    {"ComboBoxKVTAX29", "KVTAX29", FieldShape::ComboText}}});

// A row's boxes: object name prefix, entry format, length in bytes, width.
struct RowPart {
    const char* name;
    // The column heading, read as UTF-8.
    const char* caption;
    const char* format;
    // A length of 0 skips setMaxLength and leaves the length to the entry format.
    int length;
    int width;
};
// Column order of each row. buildRows puts the VAT-included check box before Vat at grid column 7,
// so Vat lands in column 8.
const RowPart kRowParts[] = {
    {"Date", "거래일자", "9999.99.99", 0, 92},   {"Item", "품  목", "", 20, 150},
    {"Spec", "규  격", "", 12, 90},              {"Price", "단  가", "999,999,999", 0, 90},
    // One digit more than a quantity may have, so that the limit is told, not typed past.
    {"Qty", "수  량", "99,999,999", 0, 70},      {"Unit", "단  위", "", 12, 60},
    {"Supply", "공급가액", "9,999,999,999", 0, 100}, {"Vat", "부가세액", "999,999,999", 0, 90},
};

QString rowName(const char* part, int row)
{
    // Row indexes are zero-based and names one-based: part "Price" at row 2 gives "xEditPrice3".
    return QStringLiteral("xEdit%1%2").arg(QString::fromLatin1(part)).arg(row + 1);
}

long long amountOf(const TxEdit* box)
{
    // Only the box's digits are read, so a grouped "1,234,000" counts as 1234000.
    return ValInt(DigitsOnly(box->text(), true));
}

// A business number box's value: nothing when it holds only its mask's dashes.
QString numberOf(const TxEdit* box)
{
    return MaskedBoxValue(*box);
}

QString digits(long long value)
{
    // Plain digits without grouping: 1234567 gives "1234567".
    return QString::number(value);
}

} // namespace

FormKVTaxItem::FormKVTaxItem(QWidget* parent) : PlacedDialog(QStringLiteral("KVTaxITem"), 120, 30, parent)
{
    setObjectName(QStringLiteral("FormKVTaxItem"));
    setWindowTitle(QStringLiteral(" 거래내역"));

    auto* head = new QGroupBox(this);
    auto* grid = new QGridLayout(head);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(6, 4, 6, 4);
    // Finds the declared binding for a control and places its caption and box side by side; only
    // the issue date box gets the date picker callback. A control missing from kFields adds
    // nothing and yields null.
    auto place = [&](const QString& control, int row, int column, int span = 1) {
        for (const BindingDef& def : kFields.bindings)
            if (def.control == control) {
                const EntryBox b = entryBox(def, head, def.field == u"KVTAX02" ? std::function<void()>([this] {
                    pickIssueDate();
                }) : std::function<void()>());
                grid->addWidget(b.caption, row, column);
                grid->addWidget(b.edit, row, column + 1, 1, span);
                return b.edit;
            }
        return static_cast<TxEdit*>(nullptr);
    };
    // A business number box with its warning beside it, in one cell.
    auto withWarning = [&](const QString& control, QLabel*& warning, const QString& name, int row, int column) {
        for (const BindingDef& def : kFields.bindings)
            if (def.control == control) {
                const EntryBox b = entryBox(def, head);
                auto* cell = new QWidget(head);
                auto* line = new QHBoxLayout(cell);
                line->setContentsMargins(0, 0, 0, 0);
                line->addWidget(b.edit);
                warning = new QLabel(kBizNoError, cell);
                warning->setObjectName(name);
                warning->setStyleSheet(QStringLiteral("color: red"));
                line->addWidget(warning, 1);
                grid->addWidget(b.caption, row, column);
                // The box and its warning share one cell that spans three grid columns.
                grid->addWidget(cell, row, column + 1, 1, 3);
                return b.edit;
            }
        return static_cast<TxEdit*>(nullptr);
    };
    auto combo = [&](const char* name, const char* caption, const QStringList& items, int row, int column) {
        auto* c = new QComboBox(head);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        moveOnWithEnter(c);
        grid->addWidget(new QLabel(QString::fromUtf8(caption), head), row, column);
        grid->addWidget(c, row, column + 1);
        return c;
    };
    place(QStringLiteral("xEditKVTAX01"), 0, 0);
    place(QStringLiteral("xEditKVTAX02"), 0, 2);
    partyCaption_ = new QLabel(kCompanyCaption, head);
    partyCaption_->setObjectName(QStringLiteral("LabelKVTAX03"));
    // The party number is not among the bindings. Its 10-character limit matches the width that
    // writeHeader and partyValues pad it to.
    auto* partyNo = valueBox(QStringLiteral("xEditKVTAX03"), QString(), head);
    partyNo->setMaxLength(10);
    grid->addWidget(partyCaption_, 0, 4);
    grid->addWidget(partyNo, 0, 5);
    // The combos start with their usual values; loadDocument adds any other value a stored record
    // holds.
    state_ = combo("ComboBoxKVTAX29", "전자발행상태",
                   {QStringLiteral("연동예정"), QStringLiteral("연동완료"), QStringLiteral("수정예정"), QStringLiteral("발행안함")},
                   0, 6);
    TxEdit* bizNo = withWarning(QStringLiteral("xEditKVTAX04"), bizNoError_, QStringLiteral("LabelBizNoError"), 1, 0);
    TxEdit* subNo = withWarning(QStringLiteral("xEditKVTAX34"), subNoError_, QStringLiteral("LabelSubNoError"), 1, 4);
    place(QStringLiteral("xEditKVTAX05"), 2, 0);
    place(QStringLiteral("xEditKVTAX06"), 2, 2);
    issueKind_ = combo("ComboBoxKVTAX21", "발행구분", {QStringLiteral("영수"), QStringLiteral("청구"), QStringLiteral("제외")}, 2, 4);
    payment_ = combo("ComboBoxKVTAX23", "결제구분",
                     {QString(), QStringLiteral("현금"), QStringLiteral("수표"), QStringLiteral("어음"), QStringLiteral("외상")},
                     2, 6);
    place(QStringLiteral("xEditKVTAX07"), 3, 0, 3);
    place(QStringLiteral("xEditKVTAX08"), 3, 4, 3);
    place(QStringLiteral("xEditKVTAX09"), 4, 0);
    place(QStringLiteral("xEditKVTAX10"), 4, 2);
    place(QStringLiteral("xEditKVTAX24"), 4, 4);
    place(QStringLiteral("xEditKVTAX25"), 4, 6);
    place(QStringLiteral("xEditKVTAX19"), 5, 0, 3);
    place(QStringLiteral("xEditKVTAX26"), 5, 4, 3);
    place(QStringLiteral("xEditKVTAX20"), 6, 0, 3);

    keys_ = new KeyMap(this, commandButton);
    history_ = keys_->add(0, QStringLiteral("세금계산서 발행내역"), [this] { pickEarlierInvoice(); }, head);
    history_->setToolTip(QStringLiteral("이전에 발행한 세금계산서 자료에서 사업자정보를 가져옵니다."));
    party_ = keys_->add(0, QStringLiteral("사업자 정보"), [this] { fetchParty(); }, head);
    party_->setObjectName(QStringLiteral("BitBtnParty"));
    party_->setToolTip(QStringLiteral("고객관리에 기록한 사업자정보를 가져옵니다."));
    auto* fetch = new QHBoxLayout;
    fetch->addWidget(history_);
    fetch->addWidget(party_);
    grid->addLayout(fetch, 6, 4, 1, 4);

    // The totals and receivables stand beside the rows, one under the other.
    auto* totals = new QGroupBox(this);
    auto* totalRows = new QGridLayout(totals);
    totalRows->setVerticalSpacing(4);
    int totalRow = 0;
    // Each totals box is built from its binding and stacked in this order, one per grid row.
    for (const char* name : {"xEditKVTAX13", "xEditKVTAX14", "xEditKVTAX15", "xEditKVTAX16", "xEditKVTAX17", "xEditKVTAX18"})
        for (const BindingDef& def : kFields.bindings)
            if (def.control == QLatin1String(name)) {
                const EntryBox b = entryBox(def, totals);
                b.edit->setFixedWidth(120);
                totalRows->addWidget(b.caption, totalRow, 0);
                totalRows->addWidget(b.edit, totalRow++, 1);
            }
    auto* note = new QLabel(QStringLiteral("품목을 공백으로 저장하면\n목록에서 자동으로 삭제됩니다."), totals);
    note->setObjectName(QStringLiteral("LabelBlankItem"));
    totalRows->addWidget(note, totalRow++, 0, 1, 2);
    // The stretch below the note keeps the totals at the top of their group.
    totalRows->setRowStretch(totalRow, 1);

    auto* lines = new QWidget(this);
    buildRows(lines);

    save_ = keys_->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { SaveButton(); });
    auto* cancel = keys_->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel);
    auto* body = new QHBoxLayout;
    body->addWidget(lines);
    body->addWidget(totals, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(head);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // The bindings are made here so that a field missing from the registry fails now.
    std::ignore = FieldBindings::attach(this, kFields);

    connect(box("xEditKVTAX01"), &TxEdit::exited, this,
            [this] { box("xEditKVTAX01")->setText(DocumentNumber(box("xEditKVTAX01")->text())); });
    connect(bizNo, &TxEdit::exited, this, [this, bizNo] { checkBusinessNo(bizNo, bizNoError_); });
    connect(subNo, &TxEdit::exited, this, [this, subNo] { checkBusinessNo(subNo, subNoError_); });
    // The balance is recomputed when the total, previous receivable or payment box is left.
    for (const char* name : {"xEditKVTAX15", "xEditKVTAX16", "xEditKVTAX17"})
        connect(box(name), &TxEdit::exited, this, &FormKVTaxItem::recomputeBalance);
    // Enter on an empty issue date opens the calendar instead, and setting key to 0 keeps the key
    // from acting further.
    box("xEditKVTAX02")->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && IsBlank(box("xEditKVTAX02")->text())) {
            key = 0;
            pickIssueDate();
        }
    });
}

FormKVTaxItem::~FormKVTaxItem() = default;

void FormKVTaxItem::buildRows(QWidget* parent)
{
    // Row 0 of the grid holds the headings; item row r sits in grid row r + 1.
    auto* grid = new QGridLayout(parent);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(2);
    grid->setContentsMargins(0, 0, 0, 0);
    int column = 0;
    for (const RowPart& part : kRowParts) {
        // Column 7 gets the heading of the VAT-included check box, so the VAT heading moves to
        // column 8 with its boxes.
        if (column == 7) {
            grid->addWidget(new QLabel(QStringLiteral("포함"), parent), 0, column++, Qt::AlignCenter);
        }
        grid->addWidget(new QLabel(QString::fromUtf8(part.caption), parent), 0, column++, Qt::AlignCenter);
    }
    for (int row = 0; row < kRegisterLines; ++row) {
        column = 0;
        for (const RowPart& part : kRowParts) {
            if (column == 7) {
                auto* included = new QCheckBox(parent);
                included->setObjectName(QStringLiteral("CheckBoxVat%1").arg(row + 1));
                included->setProperty("tag", row + 1);
                included->setToolTip(QStringLiteral("단가와 공급가액에 부가세가 이미 포함되어있는 경우에 선택합니다."));
                // Clicking the box recomputes only this row's VAT and then the totals.
                connect(included, &QCheckBox::clicked, this, [this, row] { ComputeLineVat(row); });
                grid->addWidget(included, row + 1, column++, Qt::AlignCenter);
            }
            TxEdit* b = valueBox(rowName(part.name, row), QString::fromLatin1(part.format), parent);
            if (part.length)
                b->setMaxLength(part.length);
            // Each row box carries its one-based row number as its "tag" property.
            b->setProperty("tag", row + 1);
            b->setFixedWidth(part.width);
            b->setFixedHeight(18);
            grid->addWidget(b, row + 1, column++);
        }
        // Supply is shown, not typed: workRow writes it from price and quantity.
        TxEdit* supply = rowBox(row, "Supply");
        supply->setReadOnly(true);
        supply->setFocusPolicy(Qt::NoFocus);
        connect(rowBox(row, "Price"), &TxEdit::exited, this, [this, row] { workRow(row); });
        connect(rowBox(row, "Qty"), &TxEdit::exited, this, [this, row] { workRow(row); });
        connect(rowBox(row, "Item"), &TxEdit::exited, this, [this, row] { itemLeft(row); });
        connect(rowBox(row, "Vat"), &TxEdit::exited, this, &FormKVTaxItem::ComputeTotals);
        connect(rowBox(row, "Date"), &TxEdit::entered, this, [this, row] {
            TxEdit* date = rowBox(row, "Date");
            // Entering a date box that is blank, or whose text sorts below "0000.00.00" as a
            // string, fills in the issue date.
            if (date->text() < QStringLiteral("0000.00.00") || IsBlank(date->text()))
                date->setText(box("xEditKVTAX02")->text());
        });
    }
}

TxEdit* FormKVTaxItem::box(const char* name) const
{
    // Each lookup searches the dialog's children by object name and yields null for a name that
    // was never created.
    return findChild<TxEdit*>(QString::fromLatin1(name));
}

TxEdit* FormKVTaxItem::rowBox(int row, const char* part) const
{
    return findChild<TxEdit*>(rowName(part, row));
}

QCheckBox* FormKVTaxItem::rowIncluded(int row) const
{
    return findChild<QCheckBox*>(QStringLiteral("CheckBoxVat%1").arg(row + 1));
}

void FormKVTaxItem::closeEvent(QCloseEvent* event)
{
    // Closing asks for confirmation unless busy() holds; a refusal keeps the dialog open.
    if (!busy() && !AskCancelEntry()) {
        event->ignore();
        return;
    }
    PlacedDialog::closeEvent(event);
}

void FormKVTaxItem::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Only the first show not caused by the window system sets up the form and loads, so later
    // shows keep what was typed.
    if (opened_ || event->spontaneous())
        return;
    opened_ = true;
    applyFormColor(this);
    bizNoError_->hide();
    subNoError_->hide();
    // Hangul or Latin entry is a hint to the input method: Linux input methods offer
    // no portable way to switch their mode.
    for (int row = 0; row < kRegisterLines; ++row) {
        rowBox(row, "Item")->setInputMethodHints(Settings.SGS_HANName == u"Y" ? Qt::ImhNone : Qt::ImhPreferLatin);
        rowBox(row, "Spec")->setInputMethodHints(Settings.SGS_HANSpec == u"Y" ? Qt::ImhNone : Qt::ImhPreferLatin);
    }
    // The party button is enabled only when the caller gave OnFetchParty.
    party_->setEnabled(static_cast<bool>(OnFetchParty));
    loadDocument();
}

void FormKVTaxItem::loadDocument()
{
    // The bindings are attached again here; the same object shows the record, clears the form or
    // gives the snapshot.
    const FieldBindings bindings = FieldBindings::attach(this, kFields);
    TxEdit* number = box("xEditKVTAX01");
    clearRows();
    // A change needs an open header table standing on a record. Without one, the form starts a new
    // document even in change mode.
    if (EditMode == u"수정" && HeaderSet && HeaderSet->isOpen() && !HeaderSet->eof()) {
        // A stored value the list does not offer ("발행완료", "연동취소" from the
        // e-invoice exchange) is shown and kept, not blanked by an unrelated change.
        for (const auto& [combo, field] : {std::pair{issueKind_, "KVTAX21"}, std::pair{payment_, "KVTAX23"},
                                          std::pair{state_, "KVTAX29"}}) {
            const QString stored = HeaderSet->trimmed(QString::fromLatin1(field));
            if (combo->findText(stored) < 0)
                combo->addItem(stored);
        }
        // Shown only after the combos hold the stored values, so each stored value can be
        // selected.
        ShowTableError(bindings.show(*HeaderSet));
        box("xEditKVTAX03")->setText(HeaderSet->trimmed(QStringLiteral("KVTAX03")));
        // Party type "C" shows the company caption; any other stored value shows the customer
        // caption.
        setPartyCaption(HeaderSet->text(QStringLiteral("KVTAX22")) == u"C");
        // With SGS_ChangeNo at "Y", the number of an existing document cannot be typed over.
        if (Settings.SGS_ChangeNo == u"Y") {
            number->setReadOnly(true);
            number->setColor(QColor::fromRgb(0xEB, 0xEB, 0xEB));   // 15461355
            number->setFocusPolicy(Qt::ClickFocus);
        }
        // The number the document was loaded under, which the save passes as its old number.
        OldDocNo = DocumentNumber(number->text());
        // Taken from the loaded total so that the ComputeTotals calls below recompute the balance
        // only when the lines give a different total.
        shownGrandTotal_ = amountOf(box("xEditKVTAX15"));
        // Without a line table, the document shows no lines.
        const xb::Result<QVector<RegisterLine>> lines = LineSet ? LoadLines(*LineSet, OldDocNo)
                                                               : xb::Result<QVector<RegisterLine>>(QVector<RegisterLine>{});
        if (!ShowTableError(lines.status()))
            return;
        for (int row = 0; row < lines->size(); ++row) {
            const RegisterLine& l = lines->at(row);
            rowBox(row, "Date")->setText(l.date);
            rowBox(row, "Item")->setText(l.item);
            rowBox(row, "Spec")->setText(l.spec);
            rowBox(row, "Unit")->setText(l.unit);
            rowBox(row, "Price")->setText(digits(l.price));
            rowBox(row, "Qty")->setText(digits(l.quantity));
            rowBox(row, "Supply")->setText(digits(l.supply));
            rowBox(row, "Vat")->setText(digits(l.vat));
            if (l.vatIncluded) {
                rowIncluded(row)->setChecked(true);
                // The VAT is recomputed from the supply instead of keeping the stored value,
                // followed by the totals.
                ComputeLineVat(row);
            }
        }
        // What the save tells a change by: the boxes as they show the document now.
        shownHeader_ = bindings.values();
        shownParty_ = box("xEditKVTAX03")->text();
        shownPartyCaption_ = partyCaption_->text();
        shownLines_.clear();
        for (int row = 0; row < lines->size(); ++row) {
            shownLines_.push_back(rowLine(row));
            // rowLine carries no record, so each snapshot line takes the record of the line it was
            // loaded from.
            shownLines_.back().record = lines->at(row).record;
        }
        return;
    }
    // A new document starts with cleared boxes, today's date offered, zero totals, "청구" and "연동예정"
    // chosen, the company caption, and the next free number.
    bindings.clear();
    box("xEditKVTAX03")->clear();
    box("xEditKVTAX02")->suggest(currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    for (const char* name : {"xEditKVTAX13", "xEditKVTAX14", "xEditKVTAX15", "xEditKVTAX16", "xEditKVTAX17", "xEditKVTAX18"})
        box(name)->setText(QStringLiteral("0"));
    issueKind_->setCurrentText(QStringLiteral("청구"));
    payment_->setCurrentIndex(0);
    state_->setCurrentText(QStringLiteral("연동예정"));
    setPartyCaption(true);
    shownGrandTotal_ = 0;
    AssignNextNumber();
}

void FormKVTaxItem::clearRows()
{
    for (int row = 0; row < kRegisterLines; ++row) {
        for (const char* part : {"Date", "Item", "Spec", "Price", "Unit"})
            rowBox(row, part)->clear();
        rowBox(row, "Qty")->suggest(QStringLiteral("1"));
        rowBox(row, "Supply")->setText(QStringLiteral("0"));
        rowBox(row, "Vat")->setText(QStringLiteral("0"));
        rowIncluded(row)->setChecked(false);
    }
}

void FormKVTaxItem::setPartyCaption(bool company)
{
    partyCaption_->setText(company ? kCompanyCaption : kCustomerCaption);
}

void FormKVTaxItem::AssignNextNumber()
{
    // Without a header table, the next number is asked for with an empty folder.
    const QString folder = HeaderSet ? HeaderSet->folder() : QString();
    const xb::Result<QString> next = NextDocumentNumber(folder);
    // On a failure, the number box keeps whatever it held.
    if (!ShowTableError(next.status()))
        return;
    TxEdit* number = box("xEditKVTAX01");
    number->setText(DocumentNumber(*next));
    number->setFocus();
}

LineAmounts FormKVTaxItem::rowAmounts(int row) const
{
    LineEntry entry;
    entry.price = rowBox(row, "Price")->text();
    entry.quantity = rowBox(row, "Qty")->text();
    // The supply box is not typed into: price x quantity, also when that is 0.
    entry.rate = Settings.SGS_BUGAPER;
    entry.vatIncluded = rowIncluded(row)->isChecked();
    return computeLineAmounts(entry);
}

bool FormKVTaxItem::workRow(int row)
{
    // Guards against re-entry: a message box shown below takes the focus, the price or quantity
    // box is left again, and its exited signal would call workRow for the same row.
    if (working_)
        return true;
    if (!BoxesFinished({rowBox(row, "Price"), rowBox(row, "Qty")}))
        return false;   // worked out from whole values only
    // computeLineAmounts may bring price, quantity or supply back within their limits, with a
    // message for each. The corrected values are written back below.
    const LineAmounts out = rowAmounts(row);
    working_ = true;   // a message box takes the focus: the box is left again
    for (const QString& message : out.messages)
        ShowMessageOK(message);
    working_ = false;
    rowBox(row, "Price")->setText(digits(out.price));
    rowBox(row, "Qty")->setText(digits(out.quantity));
    rowBox(row, "Supply")->setText(digits(out.supply));
    ComputeLineVat(row);
    // False when any message was shown, so a save stops for the user to look at the corrected row.
    return out.messages.isEmpty();
}

bool FormKVTaxItem::workAllRows()
{
    // F12 in a price or quantity box saves before that box is left: a row whose
    // supply no longer follows its price and quantity is worked out as leaving would.
    // A row that does keeps its VAT box, which the user may have typed over.
    bool within = true;
    for (int row = 0; row < kRegisterLines; ++row) {
        // A row without an item is not saved, so it needs no work.
        if (IsBlank(rowBox(row, "Item")->text()))
            continue;
        const LineAmounts out = rowAmounts(row);
        // A row is left alone when its amounts need no message and its supply box already equals
        // the computed supply.
        if (out.messages.isEmpty() && out.supply == amountOf(rowBox(row, "Supply")))
            continue;
        if (!workRow(row))
            within = false;
    }
    // The totals are recomputed even when no row needed work.
    ComputeTotals();
    return within;
}

void FormKVTaxItem::ComputeLineVat(int row)
{
    long long vat = 0;
    // SGS_BUGAOK at "N" turns VAT off, so each row's VAT becomes 0.
    if (Settings.SGS_BUGAOK != u"N") {
        const long long supply = amountOf(rowBox(row, "Supply"));
        // A VAT-included amount holds 1/11 of VAT whatever the rate.
        vat = rowIncluded(row)->isChecked() ? VatOfGross(supply) : vatAtRate(supply, ValInt(Settings.SGS_BUGAPER));
    }
    rowBox(row, "Vat")->setText(digits(vat));
    ComputeTotals();
}

void FormKVTaxItem::ComputeTotals()
{
    long long supply = 0;
    long long vat = 0;
    for (int row = 0; row < kRegisterLines; ++row) {
        // A row without an item is not saved, so it counts for nothing.
        if (IsBlank(rowBox(row, "Item")->text()))
            continue;
        const long long s = amountOf(rowBox(row, "Supply"));
        const long long v = amountOf(rowBox(row, "Vat"));
        // A VAT-included row's supply box holds the gross amount, so its VAT is taken off. For
        // example, 11,000 with VAT 1,000 adds 10,000; with a plain row of 5,000 and VAT 500, the
        // totals are 15,000, 1,500 and 16,500.
        supply += rowIncluded(row)->isChecked() ? s - v : s;
        vat += v;
    }
    box("xEditKVTAX13")->setText(digits(supply));
    box("xEditKVTAX14")->setText(digits(vat));
    box("xEditKVTAX15")->setText(digits(supply + vat));
    // The balance follows the grand total, not only the leaving of a receivable box.
    if (supply + vat != shownGrandTotal_) {
        // Kept so that a later call giving the same total leaves the balance alone.
        shownGrandTotal_ = supply + vat;
        recomputeBalance();
    }
}

void FormKVTaxItem::recomputeBalance()
{
    const long long previous = ValInt(box("xEditKVTAX16")->text());
    // With no previous receivable (0 or less), the balance box is not touched.
    if (previous <= 0)
        return;
    const long long total = ValInt(box("xEditKVTAX15")->text());
    const long long paid = ValInt(box("xEditKVTAX17")->text());
    // Total plus previous receivable less payment: 16,500 + 3,000 - 10,000 gives 9,500.
    box("xEditKVTAX18")->setText(digits(total + previous - paid));
}

void FormKVTaxItem::itemLeft(int row)
{
    TxEdit* date = rowBox(row, "Date");
    // Both tests compare strings: an item sorting above a single space counts as entered, and a
    // blank date or one sorting below "0000.00.00" is replaced by the issue date.
    if (rowBox(row, "Item")->text() > QStringLiteral(" ") && (IsBlank(date->text()) || date->text() < QStringLiteral("0000.00.00")))
        date->setText(box("xEditKVTAX02")->text());
    // The totals follow, because a row counts only while its item is not blank.
    ComputeTotals();
}

void FormKVTaxItem::checkBusinessNo(TxEdit* b, QLabel* label)
{
    // The warning shows while the number fails IsValidBusinessNo and hides once it passes.
    label->setVisible(!IsValidBusinessNo(b->text()));
}

void FormKVTaxItem::pickIssueDate()
{
    QString date = box("xEditKVTAX02")->text();
    // PickDate edits the copy, and the box changes only when a date was chosen.
    if (PickDate(date, this))
        box("xEditKVTAX02")->setText(date);
}

void FormKVTaxItem::pickEarlierInvoice()
{
    FormKVTaxSeek seek(false, QString(), this);
    if (seek.exec() != QDialog::Accepted)
        return;
    const auto value = [&](const char* field) { return seek.ChosenParty.value(QString::fromLatin1(field)); };
    // The party number is trimmed. The other fields are copied as the search gave them, each into
    // the box named "xEdit" plus the field.
    box("xEditKVTAX03")->setText(value("KVTAX03").trimmed());
    for (const char* field : {"KVTAX04", "KVTAX05", "KVTAX06", "KVTAX07", "KVTAX08", "KVTAX09", "KVTAX10", "KVTAX19",
                              "KVTAX20", "KVTAX24", "KVTAX25", "KVTAX26", "KVTAX34"})
        box(QStringLiteral("xEdit%1").arg(QString::fromLatin1(field)).toLatin1().constData())->setText(value(field));
    // The earlier invoice's party type sets the caption, with "C" meaning a company.
    setPartyCaption(value("KVTAX22") == u"C");
}

void FormKVTaxItem::fetchParty()
{
    if (!OnFetchParty)
        return;
    TaxPartyValues p;
    // The callback fills p and returns false to leave the form unchanged.
    if (!OnFetchParty(p))
        return;
    box("xEditKVTAX03")->setText(p.number.trimmed());
    box("xEditKVTAX04")->setText(p.businessNo);
    box("xEditKVTAX34")->setText(p.subPlaceNo);
    box("xEditKVTAX06")->setText(p.representative);
    box("xEditKVTAX05")->setText(p.company);
    box("xEditKVTAX07")->setText(p.address1);
    box("xEditKVTAX08")->setText(p.address2);
    box("xEditKVTAX09")->setText(p.businessType);
    box("xEditKVTAX10")->setText(p.businessItem);
    box("xEditKVTAX24")->setText(p.contact);
    box("xEditKVTAX25")->setText(p.mobile);
    box("xEditKVTAX26")->setText(p.email);
    // A fetched party makes the document a customer one: writeHeader then stores "P", and a
    // successful save reports the party through OnPartyChanged.
    setPartyCaption(false);
}

TaxPartyValues FormKVTaxItem::partyValues() const
{
    TaxPartyValues p;
    // Right-aligned in 10 characters, as writeHeader stores KVTAX03. The business numbers come out
    // empty when their boxes show only the mask.
    p.number = PadLeft(box("xEditKVTAX03")->text().trimmed(), 10);
    p.businessNo = numberOf(box("xEditKVTAX04"));
    p.subPlaceNo = numberOf(box("xEditKVTAX34"));
    p.representative = box("xEditKVTAX06")->text();
    p.company = box("xEditKVTAX05")->text();
    p.address1 = box("xEditKVTAX07")->text();
    p.address2 = box("xEditKVTAX08")->text();
    p.businessType = box("xEditKVTAX09")->text();
    p.businessItem = box("xEditKVTAX10")->text();
    p.contact = box("xEditKVTAX24")->text();
    p.mobile = box("xEditKVTAX25")->text();
    p.email = box("xEditKVTAX26")->text();
    return p;
}

RegisterLine FormKVTaxItem::rowLine(int row) const
{
    // The record is left as RegisterLine gives it; loadDocument fills it in for the snapshot.
    RegisterLine l;
    l.date = rowBox(row, "Date")->text();
    l.item = rowBox(row, "Item")->text();
    l.spec = rowBox(row, "Spec")->text();
    l.unit = rowBox(row, "Unit")->text();
    l.price = ValInt(rowBox(row, "Price")->text());
    l.quantity = ValInt(rowBox(row, "Qty")->text());
    l.supply = ValInt(rowBox(row, "Supply")->text());
    l.vat = ValInt(rowBox(row, "Vat")->text());
    l.vatIncluded = rowIncluded(row)->isChecked();
    return l;
}

xb::Status FormKVTaxItem::writeHeader(QtTable& headers) const
{
    // A change writes what was changed here; the number, the search key and the
    // totals are the save's (register_document.h).
    const bool change = EditMode == u"수정";
    const FieldBindings bindings = FieldBindings::attach(const_cast<FormKVTaxItem*>(this), kFields);
    // In a change, writeChanged is given shownHeader_, the bound values as loadDocument showed
    // them. A new document writes every bound field.
    if (xb::Status s = change ? bindings.writeChanged(headers, shownHeader_) : bindings.write(headers); !s)
        return s;
    xb::Status s;
    // The party number is written for a new document, or in a change only when its box differs
    // from what was loaded. The party type follows the same rule and is skipped once a write has
    // failed.
    if (!change || box("xEditKVTAX03")->text() != shownParty_)
        s = headers.setText(QStringLiteral("KVTAX03"), PadLeft(box("xEditKVTAX03")->text().trimmed(), 10));
    if (s && (!change || partyCaption_->text() != shownPartyCaption_))
        s = headers.setText(QStringLiteral("KVTAX22"),
                            partyCaption_->text() == kCustomerCaption ? QStringLiteral("P") : QStringLiteral("C"));
    return s;
}

void FormKVTaxItem::SaveButton()
{
    TxEdit* number = box("xEditKVTAX01");
    const bool isNew = EditMode != u"수정";
    if (!HeaderSet || !LineSet)
        return;
    // No date that is no day: the issue date, and the date of every line with an item.
    if (!CheckBoundBoxes(FieldBindings::attach(this, kFields)))
        return;
    for (int row = 0; row < kRegisterLines; ++row)
        if (!IsBlank(rowBox(row, "Item")->text())
            && !CheckBox(*rowBox(row, "Date"), QStringLiteral("%1번째 줄의 거래일자").arg(row + 1)))
            return;
    // A value beyond a limit was corrected in its box and is not saved: the user looks
    // at the corrected row and saves again.
    if (!workAllRows())
        return;
    // The loop repeats only when a new document's number is already taken and the user accepts the
    // next free one.
    for (;;) {
        if (number->text().trimmed().isEmpty()) {
            ShowMessageOK(QString::fromUtf8(kDocNumberBlank));
            number->selectAll();
            number->setFocus();
            return;
        }
        NewDocNo = DocumentNumber(number->text());
        // A new document has no old number, so both numbers are the one typed.
        if (isNew)
            OldDocNo = NewDocNo;
        SaveRequest request;
        request.isNew = isNew;
        request.oldNumber = OldDocNo;
        request.newNumber = NewDocNo;
        for (int row = 0; row < kRegisterLines; ++row) {
            // A blank item keeps its slot as nullopt, so each row keeps its position in the
            // request.
            if (IsBlank(rowBox(row, "Item")->text())) {
                request.rows << std::nullopt;
                continue;
            }
            request.rows << rowLine(row);
        }
        request.writeHeader = [this](QtTable& t) { return writeHeader(t); };
        if (!isNew)
            request.shownLines = QVector<RegisterLine>(shownLines_.begin(), shownLines_.end());
        request.settings = Settings;
        // The save button stays off while SaveInvoice runs, so a second save cannot start
        // meanwhile.
        save_->setEnabled(false);
        const SaveOutcome out = SaveInvoice(*HeaderSet, *LineSet, request);
        save_->setEnabled(true);
        if (out.numberTaken) {
            // A number another document holds: a new one may take the next free number.
            if (isNew && AskYesNo(QString::fromUtf8(kDocNumberTakenAsk))) {
                AssignNextNumber();
                continue;
            }
            if (!isNew)
                ShowMessageOK(QString::fromUtf8(kDocNumberTaken));
            number->selectAll();
            number->setFocus();
            return;
        }
        if (out.deleted) {
            // Nothing was written: the register goes on from the nearest document left.
            reject();
            LeaveDeletedRecord(*HeaderSet);
            return;
        }
        // Any other failure is shown, and the dialog stays open with the entry.
        if (!ShowTableError(out.status))
            return;
        break;
    }
    // A customer document with a party number reports its party under the old and new numbers
    // before the dialog closes.
    if (partyCaption_->text() == kCustomerCaption && !box("xEditKVTAX03")->text().trimmed().isEmpty() && OnPartyChanged)
        OnPartyChanged(OldDocNo, NewDocNo, partyValues());
    accept();
}

} // namespace nq
