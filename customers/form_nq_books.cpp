/*
 * Keeps the point accruals and deductions of one customer. When it is first shown, it opens its
 * own NQS ledger, scoped to the customer's number. The EntryGroup switches between viewing and
 * editing, and it moves the boxes between the ledger row and the screen. The form fills a new
 * entry with defaults, or keeps a snapshot of the row when a change begins. On save, the entry and
 * that snapshot are handed to SavePointEntry together with the customer table. Picking a product
 * from the product table prices the entry from its points per unit and remembers the product's
 * record for the booking.
 */
#include "customers/form_nq_books.h"
#include "customers/products.h"

#include "customers/form_nq_goods_menu.h"
#include "customers/point_entries.h"
#include "common/widgets/window_parts.h"

#include "common/data/customer_tables.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "platform/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

// The settings section holding the Korean-input and product-table check boxes between showings.
const QString kSection = QStringLiteral("NQBooks");
// The key under which the grid's column layout is loaded when the form is shown and saved when it
// closes.
const QString kGridKey = QStringLiteral("NQBooks2");

const WindowColumns& kColumns = declareColumns({"FormNQBooks", "NQS.DBF", {
    {"NQS01", "거래일자", 80},
    {"NQS02", "거래시간", 70},
    {"NQS04", "구분", 50},
    {"NQS06", "  제  품  명", 150},
    {"NQS11", "수량", 60, ColumnAlign::Right},
    {"NQS05", "   포 인 트", 90, ColumnAlign::Right}}});

// One a row, in this order; the product's caption is a button (the product table).
const WindowFields& kFields = declareFields({"FormNQBooks", "NQS.DBF", {
    {"xEditNQS01", "NQS01", FieldShape::Trimmed, {"거래일자", "9999.99.99", 0, kRequired}},
    {"xEditNQS02", "NQS02", FieldShape::Trimmed, {"거래시간", "99:99:99"}},
    {"ComboBoxNQS04", "NQS04", FieldShape::ComboText, {"거래구분"}},
    {"xEditNQS05", "NQS05", FieldShape::Amount, {"포 인 트", "999,999,999"}},
    {"xEditNQS06", "NQS06", FieldShape::Trimmed, {"", "", 20}},
    {"xEditNQS11", "NQS11", FieldShape::Amount, {"수    량", "99,999"}}}});

const char* const kAskDeleteEntry =
    "\r\r확실히 삭제하겠습니까 ?\r\r자료를 삭제하더라도 포인트정보의 전체포인트와 누적포인트에\r는 영향을 미치지 "
    "않습니다.  고객정보의 포인트정보는 수작업\r으로 변경하셔야 합니다.\r\r포인트를 공제하려면 [ 적립,공제 ] 기능을 "
    "사용하셔야 합니다.\r자료삭제는 불필요한 과거자료를 없애는  기능으로 동작하므로\r포인트에는 영향을 미치지 "
    "않는것에 유의하십시오";



} // namespace

// Everything here is built once; the ledger itself is opened only by the first showEvent.
FormNQBooks::FormNQBooks(QWidget* parent) : PlacedDialog(QStringLiteral("NQBooks"), 190, 180, parent)
{
    setWindowTitle(QStringLiteral(" 포인트 적립,공제"));

    auto* box = new QGroupBox(this);
    auto* fields = new QGridLayout(box);
    // Zero-filled because the combo row (index 2) never gets an edit; the indexes below follow the
    // order of kFields.
    TxEdit* edits[6] = {};
    for (int row = 0; row < int(kFields.bindings.size()); ++row) {
        const BindingDef& def = kFields.bindings[row];
        // Only the kind is a combo box. It is editable, so a typed kind other than the two offered
        // ones still reaches the entry.
        if (def.shape == FieldShape::ComboText) {
            kind_ = new QComboBox(box);
            kind_->setObjectName(def.control);
            kind_->setEditable(true);
            kind_->addItems({QString::fromUtf8(kAccrual), QString::fromUtf8(kDeduction)});
            moveOnWithEnter(kind_);
            fields->addWidget(new QLabel(def.look.caption, box), row, 0);
            fields->addWidget(kind_, row, 1);
            continue;
        }
        const EntryBox entry = entryBox(def, box);
        edits[row] = entry.edit;
        // The product row has no caption text, so column 0 of row 4 is left for the product
        // caption button added below.
        if (entry.caption)
            fields->addWidget(entry.caption, row, 0);
        fields->addWidget(entry.edit, row, 1);
    }
    date_ = edits[0];
    time_ = edits[1];
    points_ = edits[3];
    product_ = edits[4];
    quantity_ = edits[5];
    productCaption_ = new QPushButton(box);
    productCaption_->setObjectName(QStringLiteral("ButtonProduct"));
    productCaption_->setFlat(true);
    productCaption_->setAutoDefault(false);
    // The caption works as a click target only. Without focus it is never a Tab stop between the
    // boxes.
    productCaption_->setFocusPolicy(Qt::NoFocus);
    fields->addWidget(productCaption_, 4, 0);
    korean_ = new QCheckBox(QStringLiteral("제품명을 한글로 입력합니다."), this);
    productTable_ = new QCheckBox(QStringLiteral("제품명을 테이블로 관리합니다."), this);

    grid_ = new TableGridView(ledger_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridNQS"));
    rowCount_ = new QLabel(this);
    rowCount_->setObjectName(QStringLiteral("LabelRowCount"));
    auto* navigator = new TableNavigator(ledger_, this);

    // Two keys are bound to Escape: cancel while editing and close while viewing. The group below
    // puts them in different button sets.
    keys_ = new KeyMap(this, commandButton);
    new_ = keys_->add(Qt::Key_F2, QStringLiteral("적립,공제[F2]"), [this] { startNew(); });
    change_ = keys_->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startChange(); });
    delete_ = keys_->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { remove(); });
    auto* saveButton = keys_->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { save(); });
    auto* cancelButton = keys_->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { cancel(); });
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });

    auto* left = new QVBoxLayout;
    left->addWidget(box);
    left->addWidget(korean_);
    left->addWidget(productTable_);
    left->addStretch();
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(navigator);
    navigation->addWidget(rowCount_);
    navigation->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(grid_, 1);
    right->addLayout(navigation);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {new_, change_, delete_, saveButton, cancelButton, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(800, 420);   // every column of the grid shows

    // New, change and delete are list buttons, each tied to its own right. Save and cancel are
    // entry buttons.
    group_ = new EntryGroup(box, this);
    group_->addListButton(new_, CanAdd);
    group_->addListButton(change_, CanChange);
    group_->addListButton(delete_, CanDelete);
    group_->addListButtons({close});
    group_->addEntryButtons({saveButton, cancelButton});
    group_->setBindings(FieldBindings::attach(this, kFields));
    connect(group_, &EntryGroup::stateChanged, this, &FormNQBooks::stateChanged);
    connect(group_, &EntryGroup::moved, this, &FormNQBooks::showRow);
    // Recounting on every move keeps the count right after the group leaves a row that was deleted
    // at another seat.
    connect(group_, &EntryGroup::moved, this, &FormNQBooks::countRows);   // a row deleted elsewhere

    connect(grid_, &TableGridView::recordChanged, this, &FormNQBooks::showRow);
    // A double click on a row behaves like the change button, so the same rights and checks apply.
    connect(grid_, &QAbstractItemView::doubleClicked, change_, &QPushButton::click);
    connect(navigator, &TableNavigator::moved, this, &FormNQBooks::showRow);
    connect(navigator, &TableNavigator::refreshed, this, &FormNQBooks::countRows);   // rows of other seats
    connect(productTable_, &QCheckBox::toggled, this, &FormNQBooks::applyProductCaption);
    // Korean input lets the input method run freely; otherwise Latin input is preferred.
    connect(korean_, &QCheckBox::toggled, this,
            [this](bool on) { product_->setInputMethodHints(on ? Qt::ImhNone : Qt::ImhPreferLatin); });
    // The caption only opens the product table while an entry is being edited and table mode is
    // on. An empty filter lists every product.
    connect(productCaption_, &QPushButton::clicked, this, [this] {
        if (group_->editing() && productTable_->isChecked())
            pickProduct(QString());
    });
    // Enter in the product box opens the picker filtered by the typed text. The key is then
    // cleared so Enter does not also move focus on.
    product_->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && group_->editing() && productTable_->isChecked()) {
            pickProduct(product_->text().trimmed());
            key = 0;
        }
    });

    // The default picker runs the goods menu modally for the current kind. A cancelled menu leaves
    // the name and points untouched.
    onPickProduct = [this](const QString& kind, const QString& filter, QString& name,
                           std::optional<std::int64_t>& pointsPerUnit) {
        FormNQGoodsMenu picker(kind, filter, this);
        if (picker.exec() != QDialog::Accepted)
            return false;
        name = picker.ProductName;
        pointsPerUnit = picker.PointsPerUnit;
        return true;
    };
}

FormNQBooks::~FormNQBooks() = default;

void FormNQBooks::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // A second showing keeps the open ledger and its position. Only the first showing opens the
    // ledger and reads the settings.
    if (ledger_.isOpen())
        return;
    if (!ShowTableError(OpenTableNQS(QString(), ledger_, true, false)))
        return;
    // NQS03 is keyed from the customer number, so the scope from Number to Number plus the top
    // date covers every date of this customer only. With Number "00123", the scope runs from
    // "00123" to "001239999.99.99".
    xb::Status s = ledger_.setOrder(QStringLiteral("NQS03"));
    if (s)
        s = ledger_.setScope(Number, Number + QStringLiteral("9999.99.99"));
    // The form opens on the last row in the tag's order.
    if (s)
        s = ledger_.goBottom();
    ShowTableError(s);
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
    // The check boxes are read after the layout is loaded. Both default to "Y" when the setting is
    // missing.
    grid_->loadLayout(kGridKey);
    korean_->setChecked(ReadStringSetting(kSection, QStringLiteral("HAN"), QStringLiteral("Y")) == QLatin1String("Y"));
    productTable_->setChecked(ReadStringSetting(kSection, QStringLiteral("TBL"), QStringLiteral("Y")) == QLatin1String("Y"));
    product_->setInputMethodHints(korean_->isChecked() ? Qt::ImhNone : Qt::ImhPreferLatin);
    applyProductCaption();
    countRows();
    showRow();
}

void FormNQBooks::done(int result)
{
    // The layout is saved only while the ledger is open; the check boxes are written in any case.
    if (ledger_.isOpen()) {
        grid_->saveLayout(kGridKey);
        ledger_.close();
    }
    // Remembered for the next showing; unkept, the boxes are as they were before.
    std::ignore = WriteStringSetting(kSection, QStringLiteral("HAN"), korean_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    std::ignore = WriteStringSetting(kSection, QStringLiteral("TBL"), productTable_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    PlacedDialog::done(result);
}

// The leading asterisk and the hand cursor mark the caption as clickable while the product table
// is in use.
void FormNQBooks::applyProductCaption()
{
    const bool table = productTable_->isChecked();
    productCaption_->setText(table ? QStringLiteral("*제 품 명") : QStringLiteral("제 품 명"));
    productCaption_->setCursor(table ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// The count is only updated while the ledger is open, so signals fired before opening or after
// closing do nothing.
void FormNQBooks::countRows()
{
    if (ledger_.isOpen())
        ShowRecordCount(rowCount_, ledger_, QStringLiteral("%1"));
}

void FormNQBooks::showRow()
{
    if (ledger_.isOpen())
        ShowTableError(group_->show(ledger_));
}

void FormNQBooks::stateChanged()
{
    const bool editing = group_->editing();
    // The combo box keeps its look; only the edits turn white for editing and light grey for
    // viewing.
    for (TxEdit* edit : {date_, time_, points_, product_, quantity_})
        edit->setColor(editing ? QColor(Qt::white) : QColor(0xEB, 0xEB, 0xEB));
}

void FormNQBooks::startNew()
{
    group_->setState(EntryGroup::State::New);
    // Clearing the picked record makes sure a product picked for an earlier entry is not carried
    // into this one.
    pickedRecord_ = 0;
    const QDateTime now = currentDateTime();
    date_->setText(now.date().toString(QStringLiteral("yyyy.MM.dd")));
    time_->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
    kind_->setCurrentText(QString::fromUtf8(kAccrual));
    points_->setText(QStringLiteral("0"));
    product_->setText(QString());
    // The defaults are now as date and time, an accrual of 0 points, and a quantity of 1.
    quantity_->setText(QStringLiteral("1"));
    kind_->setFocus();
    kind_->lineEdit()->selectAll();
}

void FormNQBooks::startChange()
{
    // beginChange decides whether the row may be changed; when it refuses, the form stays in
    // viewing.
    if (!group_->beginChange(ledger_))
        return;
    // The row is re-read before the snapshot is taken, so start_ matches the stored row rather
    // than an older display.
    showRow();
    group_->setState(EntryGroup::State::Change);
    pickedRecord_ = 0;
    // start_ is later passed to SavePointEntry with the new values.
    start_ = shown();
    kind_->setFocus();
}

PointEntry FormNQBooks::shown() const
{
    PointEntry entry;
    entry.date = date_->text();
    entry.time = time_->text();
    entry.kind = kind_->currentText().trimmed();
    // ValInt turns the formatted amounts back into numbers.
    entry.points = ValInt(points_->text());
    entry.product = product_->text().trimmed();
    entry.quantity = ValInt(quantity_->text());
    // Picked and not typed over since: the product is followed by its record.
    if (pickedRecord_ != 0 && entry.product == pickedName_)
        entry.productRecord = pickedRecord_;
    return entry;
}

void FormNQBooks::save()
{
    // Nothing is saved without an open customer table, the right for the current mode, and boxes
    // that pass their checks.
    if (!CustomerTable || !CustomerTable->isOpen() || !group_->checkRight() || !group_->checkBoxes())
        return;
    const PointEntry entry = shown();
    const PointSave mode = group_->state() == EntryGroup::State::New ? PointSave::New : PointSave::Change;
    const xb::Result<PointBooking> booked = SavePointEntry(*CustomerTable, ledger_, Number, entry, mode, &start_);
    if (!booked) {
        // A failed change whose ledger row turns out to be deleted leaves the entry through the
        // group. Any other failure shows the status message and keeps the boxes as typed.
        if (mode == PointSave::Change && ledger_.deleted())
            group_->leaveDeleted(ledger_);   // nothing booked: the row is gone
        else
            ShowMessageOK(messageOf(booked.status()));
        return;
    }
    // The booking stands; a stock that could not be recalculated is told, and is
    // put right by the stock window's recalculation.
    ShowTableError(booked->stock);
    // Back to viewing; the count and the row are refreshed so the grid shows the booked row.
    group_->setState(EntryGroup::State::Viewing);
    countRows();
    showRow();
}

void FormNQBooks::cancel()
{
    // The group restores the boxes; showRow then redraws them from the current ledger row.
    group_->cancelEntry();
    showRow();
}

void FormNQBooks::remove()
{
    // A row deleted at another seat is handled by stillThere, and no question is asked.
    if (!group_->stillThere(ledger_))
        return;
    // The question starts with the row's date and time so the user sees which row goes.
    if (!AskYesNo(ledger_.trimmed(QStringLiteral("NQS01")) + QStringLiteral(" / ") + ledger_.trimmed(QStringLiteral("NQS02"))
                  + QString::fromUtf8(kAskDeleteEntry)))
        return;
    ShowTableError(DeletePointEntry(ledger_));
    // After the delete, the ledger moves to the nearest row, so the grid and boxes stand on an
    // existing row.
    ShowTableError(ledger_.goNearest());
    countRows();
    showRow();
}

void FormNQBooks::pickProduct(const QString& filter)
{
    QString name;
    std::optional<std::int64_t> perUnit;
    // The current kind and the filter go to the picker. A refusal changes nothing in the boxes or
    // in the picked state.
    if (!onPickProduct(kind_->currentText().trimmed(), filter, name, perUnit))
        return;
    product_->setText(name.trimmed());
    QtTable products;
    // The record is looked up by the picked name. It stays 0 when the lookup fails or finds
    // nothing, and then shown() adds no record to the entry.
    const xb::Result<bool> found = FindProduct(products, name);
    pickedName_ = name.trimmed();
    pickedRecord_ = found && *found ? products.recNo() : 0;
    // The points come from the quantity box and the per-unit points, with zero used when the
    // picker gave none.
    const xb::Result<std::int64_t> points = PriceEntry(ValInt(quantity_->text()), perUnit.value_or(0));
    // When pricing fails, the product name stays filled in, but the points box keeps its old
    // value.
    if (!points) {
        ShowMessageOK(messageOf(points.status()));
        return;
    }
    points_->setText(QString::number(*points));
}

} // namespace nq
