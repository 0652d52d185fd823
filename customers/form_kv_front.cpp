/*
 * Runs the consultation log: a grid over KVFRONT.DBF, an entry group beneath it for adding and
 * changing consultations, filter buttons for done, open, all, same customer and same phone, and a
 * pop-up menu for the customer jump, SMS, bulk delete, receipt, and Excel export and import. The
 * table opens on a show the program asks for and closes in done, which also writes the order, grid
 * layout, last counsellor, filter and width back to the settings. Table moves reach showRecord
 * through a deferred listener, and a three-second timer updates the clock and goes to the bottom
 * whenever the record count changes; both stand still while an entry is being edited. startNew and
 * startChange lead into beginEdit, and save and cancelOrClose lead back out through endEdit.
 */
#include "customers/form_kv_front.h"

#include "common/data/consultation_tables.h"
#include "common/data/locked_write.h"
#include "common/data/person_keys.h"
#include "common/data/selection_marks.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/windows/form_excel2_dbf.h"
#include "common/windows/form_kv_calendar.h"
#include "common/windows/tx_table.h"
#include "customers/kv_front_dialogs.h"
#include "customers/kv_prt3_f.h"
#include "customers/kv_prt3_l.h"
#include "owners/side_records.h"
#include "common/widgets/window_parts.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "xbase/expr.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {
namespace {

// The grid's columns, declared under the form and table name; kColumns.columns feeds the grid
// view.
const WindowColumns& kColumns = declareColumns({"FormKVFront", "KVFRONT.DBF", {
    {"KVFRONT01", "상담일자", 80}, {"KVFRONT02", "시간", 45}, {"KVFRONT03", "상 담 자", 70},
    {"KVFRONT04", "고객정보", 150}, {"KVFRONT10", "고객번호", 80}, {"KVFRONT05", "전화번호", 100},
    {"KVFRONT12", "휴대폰번호", 100}, {"KVFRONT06", "상담제목", 200}, {"KVFRONT77", "구분", 40},
    {"KVFRONT07", "처리일자", 80}, {"KVFRONT09", "처 리 자", 70}, {"KVFRONT08", "시간", 45},
    {"KVFRONT11", "기타사항1", 150}, {"KVFRONT13", "기타사항2", 150}, {"KVFRONT14", "기타사항3", 150},
    {"KVFRONT15", "기타사항4", 150}, {"KVFRONT16", "기타사항5", 150}}});

// The entry group in the order it is laid out: the consultation down the left
// column, from KVFRONT07 the handling and free fields down the right; a box whose
// look has no caption goes beside the one before. Counsellor, customer, title,
// handler and free fields show trimmed; dates, times, phones and the number as
// stored. Then the done mark and the memo beside the group.
const WindowFields& kFields = declareFields({"FormKVFront", "KVFRONT.DBF", {
    {"xEditKVFRONT01", "KVFRONT01", FieldShape::AsStored, {"*상담일시", "9999.99.99"}},
    {"xEditKVFRONT02", "KVFRONT02", FieldShape::AsStored, {"", "99:99"}},
    {"xEditKVFRONT03", "KVFRONT03", FieldShape::Trimmed, {"상 담 자", "", 10}},
    {"xEditKVFRONT04", "KVFRONT04", FieldShape::Trimmed, {"*고객정보", "", 30}},
    {"xEditKVFRONT10", "KVFRONT10", FieldShape::AsStored, {"고객번호", "", 10}},
    {"xEditKVFRONT05", "KVFRONT05", FieldShape::AsStored, {"전화번호", "####-#########"}},
    {"xEditKVFRONT12", "KVFRONT12", FieldShape::AsStored, {"휴대폰번호", "###-##########"}},
    {"xEditKVFRONT06", "KVFRONT06", FieldShape::Trimmed, {"*상담제목", "", 40}},
    {"xEditKVFRONT07", "KVFRONT07", FieldShape::AsStored, {"*처리일시", "9999.99.99"}},
    {"xEditKVFRONT08", "KVFRONT08", FieldShape::AsStored, {"", "99:99"}},
    {"xEditKVFRONT09", "KVFRONT09", FieldShape::Trimmed, {"*처 리 자", "", 10}},
    {"xEditKVFRONT11", "KVFRONT11", FieldShape::Trimmed, {"*기타사항1", "", 40}},
    {"xEditKVFRONT13", "KVFRONT13", FieldShape::Trimmed, {"*기타사항2", "", 40}},
    {"xEditKVFRONT14", "KVFRONT14", FieldShape::Trimmed, {"*기타사항3", "", 40}},
    {"xEditKVFRONT15", "KVFRONT15", FieldShape::Trimmed, {"*기타사항4", "", 40}},
    {"xEditKVFRONT16", "KVFRONT16", FieldShape::Trimmed, {"*기타사항5", "", 40}},
    {"CheckBoxKVFRONT77", "KVFRONT77", FieldShape::Check, QStringLiteral("완료"), QString()},
    {"MemoKVFRONT88", "KVFRONT88", FieldShape::Memo}}});

// The pick lists behind the starred text boxes (and Enter in them while blank).
const char* const kPicked[] = {"KVFRONT06", "KVFRONT09", "KVFRONT11", "KVFRONT13", "KVFRONT14", "KVFRONT15",
                               "KVFRONT16"};

const QColor kViewGrey(0xEB, 0xEB, 0xEB);
// The text a date box holds when empty under its 9999.99.99 mask; Enter on exactly this text opens
// the calendar.
const QString kEmptyDate = QStringLiteral("    .  .  ");
// One key serves the grid layout, the window position and the layout reset from the menu.
const QString kGridKey = QStringLiteral("KVFrontx2");

QString nowHHMM()
{
    return currentDateTime().toString(QStringLiteral("HH:mm"));
}

QString today()
{
    return currentDate().toString(QStringLiteral("yyyy.MM.dd"));
}

QString quoted(const QString& value)
{
    return QString::fromStdString(xb::quoteLiteral(value.toStdString()));
}

// Both the main Return key and the keypad Enter count.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}


} // namespace

FormKVFront::FormKVFront(QWidget* parent) : PlacedDialog(QString(), 90, 180, parent)
{
    setObjectName(QStringLiteral("FormKVFront"));
    setWindowTitle(QStringLiteral(" 상담관리"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    // Top bar: the clock, the five filter buttons, the record label and the navigator.
    clock_ = new QToolButton(this);
    clock_->setObjectName(QStringLiteral("SpeedButtonClock"));
    clock_->setText(QStringLiteral("행복한날"));
    clock_->setToolTip(QStringLiteral("시간이 멈추면 실시간 화면갱신이 멈춥니다."));
    const char* filterCaptions[] = {"상담완료 자료만", "상담진행 자료만", "전체자료", "동일한 고객번호", "동일한 전화번호"};
    auto* top = new QHBoxLayout;
    top->addWidget(clock_);
    // The buttons' indexes are meaningful: applyFilter checks the button whose index equals the
    // Filter value, and showSame checks index 3, so this caption order has to stay.
    for (int i = 0; i < 5; ++i) {
        filters_[i] = windowButton(QString::fromUtf8(filterCaptions[i]), this);
        filters_[i]->setCheckable(true);
        top->addWidget(filters_[i]);
    }
    top->addStretch();
    recNo_ = new QLabel(this);
    recNo_->setObjectName(QStringLiteral("LabelRecNo"));
    top->addWidget(recNo_);
    auto* navigator = new TableNavigator(table_, this);
    navigator_ = navigator;
    top->addWidget(navigator);

    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridKVFront"));

    // The entry group and the memo beside it.
    box_ = new QGroupBox(this);
    auto* fields = new QGridLayout(box_);
    // row starts at -1 so that the first captioned box lands on row 0; each captioned box moves
    // down a row, and an uncaptioned time box joins the row of the box before it.
    int row = -1;
    int column = 0;
    for (const BindingDef& def : kFields.bindings) {
        if (!def.control.startsWith(QLatin1String("xEdit")))
            continue;   // the done mark and the memo are laid out below
        // From the handling date onward the boxes start again at the top, in the pair of columns 4
        // and 5.
        if (def.field == QLatin1String(consult::DoneDate)) {
            row = -1;
            column = 4;
        }
        const QString field = def.field;
        // Captured per box: the customer caption opens the customer search, the two date captions
        // the calendar, and every other starred caption its pick list, each only while an entry is
        // being edited.
        std::function<void()> onCaption;   // a starred caption acts on its box while editing
        if (def.look.caption.startsWith(QLatin1Char('*'))) {
            if (field == QLatin1String(consult::Customer))
                onCaption = [this] {
                    if (group_->editing())
                        pickCustomer();
                };
            else if (field == QLatin1String(consult::Date) || field == QLatin1String(consult::DoneDate))
                onCaption = [this, field] {
                    if (group_->editing())
                        pickDate(box(field.toLatin1().constData()));
                };
            else
                onCaption = [this, field] {
                    if (group_->editing())
                        pickList(box(field.toLatin1().constData()), field);
                };
        }
        const EntryBox b = entryBox(def, box_, onCaption);
        // Boxes with a format mask (dates, times, phones) prefer Latin input.
        if (!def.look.format.isEmpty())
            b.edit->setInputMethodHints(Qt::ImhPreferLatin);
        if (b.caption) {
            ++row;
            fields->addWidget(b.caption, row, column);
            fields->addWidget(b.edit, row, column + 1);
        } else {
            // An uncaptioned box sits three columns to the right of its date, e.g. at column 3 on
            // the left side and column 7 on the right.
            fields->addWidget(b.edit, row, column + 3);
        }
        if (field == QLatin1String(consult::Customer))
            customerLabel_ = b.caption;
    }
    // The customer number can be neither typed nor focused; only clearEntry and pickCustomer fill
    // it.
    box(consult::Number)->setReadOnly(true);
    box(consult::Number)->setFocusPolicy(Qt::NoFocus);
    done_ = new QCheckBox(QStringLiteral("상담완료된 자료입니다"), box_);
    done_->setObjectName(QStringLiteral("CheckBoxKVFRONT77"));
    // The done mark spans columns 1 to 3 on row 7, below the left-hand boxes.
    fields->addWidget(done_, 7, 1, 1, 3);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("MemoKVFRONT88"));
    // Tab stays inside the memo as a character instead of moving focus.
    memo_->setTabChangesFocus(false);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* entry = new QHBoxLayout;
    entry->addWidget(box_, 3);
    entry->addWidget(memo_, 1);

    keys_ = new KeyMap(this, commandButton);
    new_ = keys_->add(Qt::Key_F2, QStringLiteral("신규[F2]"), [this] { startNew(); });
    change_ = keys_->add(Qt::Key_F3, QStringLiteral("수정[F3]"), [this] { startChange(); });
    delete_ = keys_->add(Qt::Key_F4, QStringLiteral("삭제[F4]"), [this] { remove(); });
    search_ = keys_->add(Qt::Key_F5, QStringLiteral("검색[F5]"), [this] { searchRecords(); });
    sort_ = keys_->add(Qt::Key_F6, QStringLiteral("정렬[F6]"), [this] { sortRecords(); });
    report_ = keys_->add(Qt::Key_F9, QStringLiteral("보고서[F9]"), [this] { printReport(); });
    scope_ = keys_->add(Qt::Key_F11, QStringLiteral("다중선택[F11]"), [this] { multiSelect(); });
    settings_ = windowButton(QStringLiteral("환경설정"), this);
    save_ = keys_->add(Qt::Key_F12, QStringLiteral("저장[F12]"), [this] { save(); });
    close_ = keys_->add(Qt::Key_Escape, QStringLiteral("취소/닫기[Esc]"), [this] { cancelOrClose(); });
    // F7 does nothing while an entry is open, so the customer jump cannot leave an unsaved
    // consultation.
    keys_->bind(Qt::Key_F7, [this] {
        if (!group_->editing())
            jumpToCustomer();
    });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {new_, change_, delete_, search_, sort_, report_, scope_, settings_, save_, close_})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    layout->addLayout(entry);
    resize(1154, 640);

    group_ = new EntryGroup(box_, this);
    // Each list button is tied to its right, so it stays disabled for a user who lacks that right.
    group_->addListButton(new_, CanAdd);
    group_->addListButton(change_, CanChange);
    group_->addListButton(delete_, CanDelete);
    group_->addListButton(report_, CanPrint);
    group_->addListButtons({search_, sort_, scope_, settings_});
    for (QPushButton* b : filters_)
        group_->addListButtons({b});
    group_->addEntryButtons({save_});
    group_->setBindings(FieldBindings::attach(this, kFields));
    // A customer picked for this entry is written under its lock, as it was picked: one
    // renumbered or deleted meanwhile refuses the save. A customer the entry did not
    // pick is the row's as stored (a renumbering moves it along).
    group_->setSaveHold([this](const std::function<xb::Status()>& save) {
        if (customer_.number.trimmed().isEmpty() ||
            ManagementNumber(box(consult::Number)->text()) != customer_.paddedNumber())
            return save();
        return WriteForOwner(customer_, save);
    });
    // The time boxes stand beside their date, under its caption: named for a refusal.
    findChild<TxEdit*>(QStringLiteral("xEditKVFRONT02"))->setAccessibleName(QStringLiteral("상담시간"));
    findChild<TxEdit*>(QStringLiteral("xEditKVFRONT08"))->setAccessibleName(QStringLiteral("처리시간"));
    // A move made by the group itself, such as a save that lands on another row, refreshes the
    // boxes and the count.
    connect(group_, &EntryGroup::moved, this, &FormKVFront::showRecord);

    menu_ = new QMenu(this);
    jump_ = menu_->addAction(QStringLiteral("&1. 고객정보로 이동 - 고객번호가 있는 고객에 한하여 상세정보로 이동합니다"));
    jump_->setShortcut(Qt::Key_F7);
    smsOne_ = menu_->addAction(QStringLiteral("&3. 개별문자 - 문자메세지(SMS)를 현재 위치의 한명에게만 전송합니다."));
    smsGroup_ = menu_->addAction(QStringLiteral("&4. 단체문자 - 문자메세지(SMS)를 화면상의 전체를 대상으로 전송합니다."));
    bulkDelete_ = menu_->addAction(QStringLiteral("&5. 일괄삭제 - 상담일자를 지정하여 일괄삭제를 합니다"));
    receipt_ = menu_->addAction(QStringLiteral("&6. SRP350 - 현재위치의 상담내역을 영수증프린터(SRP-350)로 출력합니다"));
    excelSave_ = menu_->addAction(QStringLiteral("&7. 엑셀저장하기 - 외부 엑셀파일로 저장합니다"));
    excelLoad_ = menu_->addAction(QStringLiteral("&8. 엑셀가져오기 - 외부 엑셀파일을 불러옵니다"));
    QAction* font = menu_->addAction(QStringLiteral("&a. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
    QAction* reset =
        menu_->addAction(QStringLiteral("&b. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
    // The pop-up opens at the click position, mapped from the viewport to screen coordinates.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->exec(grid_->viewport()->mapToGlobal(at)); });
    connect(jump_, &QAction::triggered, this, &FormKVFront::jumpToCustomer);
    connect(smsOne_, &QAction::triggered, this, &FormKVFront::sendOne);
    connect(smsGroup_, &QAction::triggered, this, &FormKVFront::sendGroup);
    connect(bulkDelete_, &QAction::triggered, this, &FormKVFront::bulkDelete);
    connect(receipt_, &QAction::triggered, this, &FormKVFront::printReceipt);
    connect(excelSave_, &QAction::triggered, this, &FormKVFront::exportExcel);
    connect(excelLoad_, &QAction::triggered, this, &FormKVFront::importExcel);
    connect(font, &QAction::triggered, grid_, &TableGridView::chooseFont);
    // A reset takes effect on the next showing, as its caption says; a failure is shown as a table
    // error.
    connect(reset, &QAction::triggered, this, [] { ShowTableError(ResetGridLayout(kGridKey)); });

    connect(settings_, &QPushButton::clicked, this, &FormKVFront::settings);
    connect(filters_[0], &QPushButton::clicked, this, [this] { applyFilter(Filter::Done); });
    connect(filters_[1], &QPushButton::clicked, this, [this] { applyFilter(Filter::Open); });
    connect(filters_[2], &QPushButton::clicked, this, [this] { applyFilter(Filter::All); });
    connect(filters_[3], &QPushButton::clicked, this, &FormKVFront::sameCustomer);
    connect(filters_[4], &QPushButton::clicked, this, &FormKVFront::samePhone);
    // A stopped clock turns red, and clockTick skips both the time and the record-count check
    // until it is clicked again.
    connect(clock_, &QToolButton::clicked, this, [this] {
        clockStopped_ = !clockStopped_;
        clock_->setStyleSheet(clockStopped_ ? QStringLiteral("color: red") : QStringLiteral("color: black"));
    });
    connect(grid_, &TableGridView::recordChanged, this, [this] {
        if (!group_->editing())
            showRecord();
    });
    // The count follows the rows the grid read again (after a save that moved a
    // consultation out of the condition, an add, a delete).
    connect(grid_->gridModel(), &TableGridModel::currentRowChanged, this, &FormKVFront::showRecNo);
    connect(navigator, &TableNavigator::moved, this, [this] {
        if (!group_->editing())
            showRecord();
    });
    // A double click acts like the change button, so it obeys that button's right and state.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] {
        if (change_->isEnabled())
            change_->click();
    });

    // Every move of the data set (the grid, the navigator, the clock, a search) shows
    // its record once the event loop comes back, unless an entry is going on.
    table_.addListener([this](QtTable::Change change) {
        if ((change != QtTable::Change::Moved && change != QtTable::Change::Reshaped) || showPending_)
            return;
        showPending_ = true;
        QTimer::singleShot(0, this, [this] {
            showPending_ = false;
            if (!group_->editing() && table_.isOpen() && !table_.controlsDisabled())
                showRecord();
        });
    });

    timer_ = new QTimer(this);
    // Every 3000 ms, or three seconds.
    timer_->setInterval(3000);
    connect(timer_, &QTimer::timeout, this, &FormKVFront::clockTick);

    // Enter in an empty date box opens the calendar; in a blank pick-list box the
    // list; in a blank customer box the customer search.
    for (const char* field : {"KVFRONT01", "KVFRONT07"}) {
        TxEdit* e = box(field);
        e->setOnKeyDown([this, e](int& key, Qt::KeyboardModifiers) {
            if (isEnter(key) && e->text() == kEmptyDate) {
                // Setting key to 0 swallows the Enter, so the box does not act on it after the
                // picker closes.
                key = 0;
                pickDate(e);
            }
        });
    }
    for (const char* field : kPicked) {
        TxEdit* e = box(field);
        e->setOnKeyDown([this, e, list = QString::fromLatin1(field)](int& key, Qt::KeyboardModifiers) {
            if (isEnter(key) && e->text().trimmed().isEmpty()) {
                key = 0;
                pickList(e, list);
            }
        });
    }
    box(consult::Customer)->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        // Only when the customer search hook is set; without it Enter acts as usual.
        if (isEnter(key) && box(consult::Customer)->text().trimmed().isEmpty() && SearchCustomer) {
            key = 0;
            pickCustomer();
        }
    });
    // Entering the mobile selects the number after its prefix "01".
    box(consult::Mobile)->setPhonePrefix(TxEdit::PhonePrefix::Mobile);
    // The handling date and time are stamped when the handler box is left during an entry with a
    // handler named and the done date below "0000.00.00"; the blank mask "    .  .  " qualifies
    // because a space sorts before '0'.
    connect(box(consult::Handler), &TxEdit::exited, this, [this] {
        if (group_->editing() && !box(consult::Handler)->text().trimmed().isEmpty() &&
            box(consult::DoneDate)->text() < QStringLiteral("0000.00.00"))
            stampHandled();
    });
    // Starts in viewing state; the timer stays off because the window is not yet visible.
    endEdit();
}

FormKVFront::~FormKVFront() = default;

// Looks the box up by the object name "xEdit" plus the field, e.g. "xEditKVFRONT05" for KVFRONT05;
// callers rely on every field passed having such a box.
TxEdit* FormKVFront::box(const char* field) const
{
    return findChild<TxEdit*>(QStringLiteral("xEdit") + QString::fromLatin1(field));
}

// Kept for the next clearEntry, which puts the call's number, name and phone into a new
// consultation.
void FormKVFront::SetNewConsultation(const QString& number, const QString& name, const QString& phone)
{
    newNumber_ = number;
    newName_ = name;
    newPhone_ = phone;
    // The customer the call named, as stored when the call was taken.
    callCustomer_ = Owner{OwnerKind::Customer, number};
    PinOwner(callCustomer_);
}

// The report layout and width come from the separate front INI; the width written in done comes
// back here.
void FormKVFront::LoadSettings()
{
    const IniFile ini(settingsFile(QString::fromLatin1(kKVFrontIni)));
    const QString section = QString::fromLatin1(kKVFrontIniSection);
    reportLayout_ = ini.readString(section, QStringLiteral("RFORM"), QStringLiteral("1"));
    bool ok = false;
    // A missing or non-numeric WIDTH falls back to the minimum; any other value is clamped, so one
    // above the maximum opens at the maximum.
    int width = ini.readString(section, QStringLiteral("WIDTH"), QString::number(kKVFrontMinWidth)).trimmed().toInt(&ok);
    if (!ok)
        width = kKVFrontMinWidth;
    resize(std::clamp(width, kKVFrontMinWidth, kKVFrontMaxWidth), height());
}

void FormKVFront::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // An open table means the window is already set up: a second show neither reopens nor resets
    // the filter.
    if (table_.isOpen() || event->spontaneous())
        return;
    applyFormColor(this);
    grid_->setFixedColor(GetFormColor());
    if (!ShowTableError(OpenTableKVFRONT(GetDataFolder(), table_, false, false)))
        return;
    const QString section = QString::fromLatin1(kKVFrontSection);
    // The stored order is clamped to 1..6: "9" gives 6, and text that is not a number gives toInt
    // 0 and so order 1.
    ShowTableError(table_.setOrder(std::clamp(ReadStringSetting(section, QStringLiteral("SORT"), QStringLiteral("1")).toInt(), 1, 6)));
    baseCount_ = 0;
    // clockTick compares against this count to notice rows that other seats add.
    knownCount_ = table_.recordCount();
    ShowTableError(table_.goBottom());
    const QString front = ReadStringSetting(section, QStringLiteral("FRONT77"), QStringLiteral("ALL"));
    // "ALL" shows everything, "YES" the done consultations, and any other value, the "NOT" that
    // done writes among them, the open ones.
    applyFilter(front == u"ALL" ? Filter::All : front == u"YES" ? Filter::Done : Filter::Open);
    grid_->loadLayout(kGridKey);
    xReadPosition(this, kGridKey, 90, 180);
    markSortColumn();
    lastCounsellor_ = ReadStringSetting(section, QStringLiteral("Name"), QStringLiteral("_")).trimmed();
    // "_" is the settings' mark for no value: offered as it stands, an untouched new
    // consultation would store it as its counsellor.
    if (lastCounsellor_ == u"_")
        lastCounsellor_.clear();
    updateCustomerLabel();
    const QDate day = currentDate();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday; % 7 turns Sunday into 0, so the string
    // starts with 일 and Monday, 1, picks 월.
    clockPrefix_ = QStringLiteral("【 ") + day.toString(QStringLiteral("yyyy.MM.dd")) + QLatin1Char('/') +
                   QStringLiteral("일월화수목금토").at(day.dayOfWeek() % 7) + QStringLiteral(" 】 ");
    LoadSettings();
    endEdit();
}

// The starred caption and pointing cursor appear only when the customer search hook is set,
// matching what a click on the caption can do.
void FormKVFront::updateCustomerLabel()
{
    if (SearchCustomer) {
        customerLabel_->setText(QStringLiteral("*고객정보"));
        customerLabel_->setCursor(Qt::PointingHandCursor);
    } else {
        customerLabel_->setText(QStringLiteral(" 고객정보"));
        customerLabel_->setCursor(Qt::ArrowCursor);
    }
}

void FormKVFront::done(int result)
{
    if (table_.isOpen()) {
        timer_->stop();
        // An unfinished entry is dropped, not saved.
        if (group_->editing())
            group_->setState(EntryGroup::State::Viewing);
        // What the window remembers for its next showing: unkept, it shows as it did
        // before, and a message as it closes would help nobody.
        const QString section = QString::fromLatin1(kKVFrontSection);
        // An order of 0 (none set) is stored as 1, the value showEvent would clamp it to anyway.
        std::ignore = WriteStringSetting(section, QStringLiteral("SORT"), QString::number(std::max(table_.order(), 1)));
        grid_->saveLayout(kGridKey);
        // Closing makes the next show open the table afresh and apply the stored settings again.
        table_.close();
        std::ignore = WriteStringSetting(section, QStringLiteral("Name"), lastCounsellor_);
        std::ignore = xWritePosition(this, kGridKey);
        // A scope or same-customer view, with none of these buttons checked, is stored as "NOT".
        std::ignore = WriteStringSetting(section, QStringLiteral("FRONT77"),
                                         filters_[2]->isChecked()   ? QStringLiteral("ALL")
                                         : filters_[0]->isChecked() ? QStringLiteral("YES")
                                                                    : QStringLiteral("NOT"));
    }
    // Likewise its width.
    std::ignore = ensureSettingsFolder();
    // Written even when the table never opened, so the width always follows the window.
    std::ignore = IniFile(settingsFile(QString::fromLatin1(kKVFrontIni)))
                      .writeString(QString::fromLatin1(kKVFrontIniSection), QStringLiteral("WIDTH"), QString::number(width()));
    PlacedDialog::done(result);
}

void FormKVFront::clockTick()
{
    if (group_->editing() || clockStopped_ || !table_.isOpen())
        return;
    clock_->setText(clockPrefix_ + currentDateTime().toString(QStringLiteral("HH:mm:ss")));
    const std::uint32_t count = table_.recordCount();
    // A change in the record count, typically from another seat adding a consultation, moves to
    // the bottom so the newest row shows.
    if (count != knownCount_) {
        knownCount_ = count;
        ShowTableError(table_.goBottom());
        showRecord();
    }
}

void FormKVFront::showRecNo()
{
    // A condition in force shows its count, also 0: an empty range is not "all".
    if (!baseFilter_.isEmpty())
        recNo_->setText(QString::number(CountInRange(table_, baseCount_)));
    else if (table_.isOpen())
        recNo_->setText(QStringLiteral("%1 / %2").arg(table_.liveRecNo()).arg(table_.liveRecordCount()));
    else
        recNo_->clear();
}

void FormKVFront::showRecord()
{
    showRecNo();
    ShowTableError(group_->show(table_));
}

// Used for a new consultation: the call's number, name and phone set by SetNewConsultation, the
// current date and time, and the last counsellor saved.
void FormKVFront::clearEntry()
{
    group_->bindings().clear();
    box(consult::Date)->setText(today());
    box(consult::Time)->setText(nowHHMM());
    box(consult::Counsellor)->setText(lastCounsellor_.trimmed());
    box(consult::Customer)->setText(newName_.trimmed());
    box(consult::Number)->setText(newNumber_);
    // A new entry for the call's customer is therefore saved under that customer's lock, through
    // the save hold.
    customer_ = callCustomer_;
    box(consult::Mobile)->setText(QStringLiteral("01"));
    box(consult::Phone)->setText(QString());
    // A phone beginning "01" goes to the mobile box and any other non-empty one to the phone box:
    // "01012345678" to the mobile, "0212345678" to the phone.
    if (newPhone_.startsWith(QStringLiteral("01")))
        box(consult::Mobile)->setText(PhoneForBox(*box(consult::Mobile), newPhone_));
    else if (!newPhone_.isEmpty())
        box(consult::Phone)->setText(PhoneForBox(*box(consult::Phone), newPhone_));
}

void FormKVFront::beginEdit()
{
    // The clock check and the deferred show must not move the table under an open entry.
    timer_->stop();
    memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: white; background: blue; }"));
    // These menu actions must not run on the table during an entry; endEdit enables them again
    // according to the rights.
    for (QAction* a : {bulkDelete_, receipt_, excelSave_, excelLoad_})
        a->setEnabled(false);
    for (TxEdit* e : box_->findChildren<TxEdit*>())
        e->setColor(Qt::white);
    box(consult::Number)->setReadOnly(true);
    TxEdit* date = box(consult::Date);
    date->setFocus();
    date->selectAll();
}

void FormKVFront::endEdit()
{
    group_->setState(EntryGroup::State::Viewing);
    if (isVisible() && table_.isOpen())
        timer_->start();
    memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: blue; }"));
    // Each menu action comes back only for a user who holds its right.
    bulkDelete_->setEnabled(CanDelete());
    excelSave_->setEnabled(CanPrint());
    receipt_->setEnabled(CanPrint());
    excelLoad_->setEnabled(CanChange());
    smsGroup_->setEnabled(CanPrint());
    for (TxEdit* e : box_->findChildren<TxEdit*>())
        e->setColor(kViewGrey);
    showRecord();
    grid_->setFocus();
}

void FormKVFront::startNew()
{
    // Cleared first, because clearEntry copies the call's customer in and a stale pick from an
    // earlier entry must not decide the lock.
    customer_ = {};
    group_->setState(EntryGroup::State::New);
    clearEntry();
    beginEdit();
}

void FormKVFront::startChange()
{
    // What another seat saved since this one read the record is what is changed.
    if (!group_->beginChange(table_))
        return;
    // customer_ is cleared so the save runs plainly unless a customer is picked during this
    // change.
    customer_ = {};
    showRecord();
    group_->setState(EntryGroup::State::Change);
    beginEdit();
}

void FormKVFront::save()
{
    if (!group_->editing() || !table_.isOpen())
        return;
    // Before the row is written, the hook marks it saved and stores its search key, computed from
    // the row's own fields.
    const bool saved = group_->saveBound(table_, nullptr, [](QtTable& t) {
        if (xb::Status s = t.setText(consult::Saved, QStringLiteral("good")); !s)
            return s;
        return t.setText(consult::SearchKey, ConsultationSearchKey(t));
    });
    if (!saved) {
        // A consultation deleted elsewhere cannot be saved: the group is back on the list.
        if (!group_->editing())
            endEdit();
        return;
    }
    // Remembered as the counsellor of the next new consultation, and written to the settings in
    // done.
    lastCounsellor_ = box(consult::Counsellor)->text();
    // Counts this seat's own add, so clockTick does not take it for a row from elsewhere.
    knownCount_ = table_.recordCount();
    endEdit();
}

void FormKVFront::cancelOrClose()
{
    if (group_->editing()) {
        group_->cancelEntry();
        endEdit();
    } else {
        reject();
    }
}

void FormKVFront::remove()
{
    // eof means the table has no current record, as with an empty range.
    if (!table_.isOpen() || table_.eof()) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    // stillThere is checked before the question, so a row deleted elsewhere is never offered for
    // deletion.
    if (!group_->stillThere(table_) || !AskYesNo(QStringLiteral("확실히 삭제하겠습니까 ?")))
        return;
    ShowTableError(DeleteLocked(table_));
    showRecord();
}

void FormKVFront::applyFilter(Filter filter)
{
    if (!table_.isOpen())
        return;
    WaitCursor wait;
    const QString mark = quoted(QString::fromUtf8(consult::DoneMark));
    // Done and open compare KVFRONT77 with the quoted done mark; All clears the condition.
    baseFilter_ = filter == Filter::Done ? QStringLiteral("KVFRONT77 = ") + mark
                  : filter == Filter::Open ? QStringLiteral("KVFRONT77 <> ") + mark
                                           : QString();
    baseCount_ = 0;
    if (baseFilter_.isEmpty()) {
        table_.clearFilter();
    } else {
        const SearchOutcome r = FilterAndCount(table_, baseFilter_);
        if (!ShowTableError(r.status))
            return;
        baseCount_ = r.count;
    }
    ShowTableError(table_.goBottom());
    for (int i = 0; i < 5; ++i)
        filters_[i]->setChecked(i == static_cast<int>(filter));
    showRecord();
}

void FormKVFront::backToAll(const QString& message)
{
    ShowMessageOK(message);
    // recNo 0 means there was no record; otherwise the same record is found again in the full
    // list.
    const std::uint32_t record = table_.recNo();
    applyFilter(Filter::All);
    if (record != 0)
        ShowTableError(table_.go(record));
    showRecord();
}

// The same customer or phone: a filter of its own, over the base filter's place;
// the base filter and count stay as they were.
void FormKVFront::sameCustomer()
{
    if (!table_.isOpen())
        return;
    const QString number = box(consult::Number)->text();
    if (number.trimmed().isEmpty()) {
        backToAll(QStringLiteral("현재 위치의 고객번호가 공백이므로 동일한 고객번호의\r이전 상담자료를 찾을수 가 없습니다\r"
                                 "고객번호가 있는 위치에서만 이 작업을 할 수 있습니다."));
        return;
    }
    // The number, as ManagementNumber gives it, is compared with every row's KVFRONT10.
    showSame(quoted(ManagementNumber(number)) + QStringLiteral(" = KVFRONT10"),
             QStringLiteral("동일한 고객번호의 이전 상담자료를 찾을 수 가 없습니다."));
}

// More than the current record: the last of them, shown as the same-customer filter
// (a search returns to all records first); else the message and all records.
void FormKVFront::showSame(const QString& filter, const QString& alone)
{
    const SearchOutcome r = FilterAndCount(table_, filter);
    if (!ShowTableError(r.status))
        return;
    // A count of 1 or less is only the current consultation, or nothing, so there is no earlier
    // one to show.
    if (r.count <= 1) {
        backToAll(alone);
        return;
    }
    ShowTableError(table_.goBottom());
    // Index 3 is checked for a phone match too, so searchRecords clears either one before
    // searching.
    for (int i = 0; i < 5; ++i)
        filters_[i]->setChecked(i == 3);
    showRecord();
}

void FormKVFront::samePhone()
{
    if (!table_.isOpen())
        return;
    // The phone box when it holds a number, else the mobile box: an empty phone must
    // not match every consultation saved without one.
    auto digits = [](const QString& text) {
        int n = 0;
        for (QChar c : text)
            n += c.isDigit() ? 1 : 0;
        return n;
    };
    QString phone = box(consult::Phone)->text();
    if (digits(phone) < 7)
        phone = box(consult::Mobile)->text();
    if (digits(phone) < 7) {
        backToAll(QStringLiteral("현재 위치의 전화번호가 비정상적이므로 동일한 전화번호의\r이전 상담자료를 찾을수 가 없습니다\r"
                                 "전화번호나 휴대폰번호가 7자리 이상인 위치에서만 이 작업을 할 수 있습니다."));
        return;
    }
    // As stored: the engine's "=" fails when the left side runs out first.
    const QString p = quoted(PadRight(phone, 14));
    showSame(QStringLiteral("( %1 = KVFRONT05 ) .or. ( %1 = KVFRONT12 )").arg(p),
             QStringLiteral("동일한 전화번호의 이전 상담자료를 찾을 수 가 없습니다."));
}

void FormKVFront::searchRecords()
{
    if (!table_.isOpen())
        return;
    // The search works on the base filter, so a same-customer or same-phone view is cleared first.
    if (filters_[3]->isChecked())
        applyFilter(Filter::All);
    // The dialog is given baseFilter_, so it finds only rows inside the current done, open or
    // scope condition.
    QuickSearchDialog dialog(KVFrontSeekSetup(baseFilter_), this);
    if (dialog.exec() == QDialog::Accepted && dialog.chosenRecord() != 0) {
        ShowTableError(table_.goInView(dialog.chosenRecord()));
        showRecord();
    }
}

void FormKVFront::sortRecords()
{
    if (!table_.isOpen())
        return;
    SortDialog dialog(table_, KVFrontSortItems(), QStringLiteral("KVFrontSort"), 320, 370, this);
    dialog.exec();
    markSortColumn();
    showRecord();
}

// Orders 1 to 6 each map to one field, whose cells turn yellow; any other order highlights none,
// and a selected cell keeps the view's colour.
void FormKVFront::markSortColumn()
{
    static const char* const kOrderFields[] = {"KVFRONT01", "KVFRONT03", "KVFRONT10", "KVFRONT04", "KVFRONT09",
                                               "KVFRONT77"};
    const int order = table_.isOpen() ? table_.order() : 1;
    const QString field = order >= 1 && order <= 6 ? QString::fromLatin1(kOrderFields[order - 1]) : QString();
    grid_->setCellBackground([field](const QString& f, const QString&, bool selected) {
        if (selected)
            return QColor();
        return f == field ? QColor(Qt::yellow) : QColor(Qt::white);
    });
}

void FormKVFront::multiSelect()
{
    if (!table_.isOpen())
        return;
    ConditionDialog dialog(KVFrontScopeSetup(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The scope is applied over the whole table, and after a failed filter the window goes back to
    // everything.
    applyFilter(Filter::All);
    const QString expression = KVFrontScopeExpression();
    SearchOutcome r;
    {
        WaitCursor wait;
        r = FilterAndCount(table_, expression);
    }
    if (!ShowTableError(r.status)) {
        applyFilter(Filter::All);
        return;
    }
    baseFilter_ = expression;
    baseCount_ = r.count;
    // None of the filter buttons describes a scope, so all of them are unchecked.
    for (QPushButton* b : filters_)
        b->setChecked(false);
    ShowTableError(table_.goBottom());
    showRecord();
    // The first number counts every live record and the second only the chosen ones.
    ShowMessageOK(QStringLiteral("전체 %1개중에\r\r%2개의 자료가 선택되었습니다.\r").arg(table_.liveRecordCount()).arg(baseCount_));
    grid_->setFocus();
}

void FormKVFront::settings()
{
    FormKVFrontSet dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        LoadSettings();
}

void FormKVFront::jumpToCustomer()
{
    // Needs the hook, a current record and a customer number on it.
    if (!OnJumpToRecord || !table_.isOpen() || table_.eof() || table_.trimmed(consult::Number).isEmpty())
        return;
    OnJumpToRecord(this, QString(), table_.text(consult::Number), QString(), QString(), QString());
}

void FormKVFront::printReport()
{
    if (!table_.isOpen() || !CanPrint())
        return;
    KVPrt3F report;
    report.DataSet = &table_;
    report.ReportForm = reportLayout_;
    if (OnGuestAddress) {
        // Adapts the address hook to the report: the administrative and detail parts become its
        // two address lines, and they stay unset when the lookup fails.
        report.OnGuestAddress = [this](const QString& number, GuestData& guest) {
            aGuestData address;
            if (OnGuestAddress(number, address)) {
                guest.address1 = address.administrative;
                guest.address2 = address.detail;
            }
        };
    }
    report.Print(QStringLiteral("상담관리대장"));
    showRecord();
}

void FormKVFront::printReceipt()
{
    if (!table_.isOpen() || table_.eof() || !CanPrint())
        return;
    KVPrt3L receipt;
    receipt.DataSet = &table_;
    receipt.Print(QStringLiteral("라벨출력"));
    showRecord();
}

void FormKVFront::sendOne()
{
    if (!table_.isOpen() || table_.eof())
        return;
    TxSMS job;
    // Mode P sends to the current row's name and mobile values.
    job.Mode = QStringLiteral("P");
    job.DataSet = &table_;
    job.Name = table_.text(consult::Customer);
    job.Phone = table_.text(consult::Mobile);
    moduleHooks().sendSms(job);
}

void FormKVFront::sendGroup()
{
    if (!table_.isOpen() || !CanPrint())
        return;
    TxSMS job;
    job.Mode = QStringLiteral("A");
    job.DataSet = &table_;
    // Mode A is given the field names rather than values, with the whole data set.
    job.Name = QString::fromLatin1(consult::Customer);
    job.Phone = QString::fromLatin1(consult::Mobile);
    moduleHooks().sendSms(job);
}

void FormKVFront::bulkDelete()
{
    if (!table_.isOpen() || !CanDelete())
        return;
    // The dialog receives the current condition along with the table.
    FormKVFrontComp dialog(table_, baseFilter_, this, this);
    dialog.exec();
    showRecord();
}

void FormKVFront::exportExcel()
{
    if (!table_.isOpen() || !CanPrint())
        return;
    FormDBF2Excel excel(this);
    excel.Mode = QStringLiteral("DBF");
    excel.DataSet = &table_;
    excel.FormKey = QStringLiteral("KVFront");
    excel.ColumnPairs = {{"KVFRONT01", "상담일자"},  {"KVFRONT02", "상담시간"},  {"KVFRONT03", "상 담 자"},
                         {"KVFRONT10", "고객번호"},  {"KVFRONT04", "고객정보"},  {"KVFRONT05", "전화번호"},
                         {"KVFRONT12", "휴 대 폰"},  {"KVFRONT06", "상담제목"},  {"KVFRONT11", "기타사항1"},
                         {"KVFRONT13", "기타사항2"}, {"KVFRONT14", "기타사항3"}, {"KVFRONT15", "기타사항4"},
                         {"KVFRONT16", "기타사항5"}, {"KVFRONT07", "처리일자"},  {"KVFRONT08", "처리시간"},
                         {"KVFRONT09", "처 리 자"},  {"KVFRONT77", "구분"},      {"KVFRONT88", "상담내용"}};
    excel.exec();
}

void FormKVFront::importExcel()
{
    if (!table_.isOpen() || !CanChange())
        return;
    // The rows are sought and added in number order; the list's views read it once,
    // afterwards, and it gets its order back.
    TableWalk walk(table_);
    // Set to KVFRONT01 for the import; walk.end below restores the earlier order.
    ShowTableError(table_.setOrder(QStringLiteral("KVFRONT01")));
    KVFrontImport import(table_);
    FormExcel2DBF excel(this);
    excel.Title = QStringLiteral(" 엑셀포맷을 지원합니다.");
    excel.Table = &table_;
    excel.ReadColumns = 18;   // A to R
    excel.OnImportRow = [&import](const QString& policy, const ImportCells& cells, QString& result) {
        import.importRow(policy, cells, result);
    };
    excel.OnAllowInit = [] { return KVFrontImport::allowInit(); };
    excel.exec();
    // Afterwards the window goes to the bottom and takes the new count, so clockTick does not
    // treat the imported rows as new arrivals.
    ShowTableError(walk.end());
    if (table_.isOpen()) {
        ShowTableError(table_.goBottom());
        knownCount_ = table_.recordCount();
    }
    showRecord();
}

void FormKVFront::pickCustomer()
{
    if (!SearchCustomer)
        return;
    const CustomerChoice c = SearchCustomer(false, QString(), this);
    if (!c.chosen)
        return;
    // Stored as the name and, when present, "/" plus the information.
    QString name = c.name.trimmed();
    if (!c.information.trimmed().isEmpty())
        name += QLatin1Char('/') + c.information.trimmed();
    box(consult::Customer)->setText(name);
    box(consult::Number)->setText(c.number);
    // The picked number is pinned, so the save hold writes under this customer's lock.
    pinCustomer(c.number);
    box(consult::Phone)->setText(PhoneForBox(*box(consult::Phone), c.phone));
    box(consult::Mobile)->setText(PhoneForBox(*box(consult::Mobile), c.mobile));
    // Focus moves on to the title, the next required box.
    box(consult::Title)->setFocus();
}

void FormKVFront::pinCustomer(const QString& number)
{
    customer_ = Owner{OwnerKind::Customer, number};
    PinOwner(customer_);
}

void FormKVFront::pickDate(TxEdit* e)
{
    QString date = e->text();
    // A cancelled calendar leaves the box unchanged.
    if (PickDate(date, this))
        e->setText(date);
}

void FormKVFront::pickList(TxEdit* e, const QString& list)
{
    TxTable pick;
    if (!pick.PickValue(list, this))
        return;
    e->setText(pick.Value);
    // Picking a handler from the list stamps the handling time, just as leaving a filled handler
    // box does.
    if (list == QLatin1String(consult::Handler))
        stampHandled();
}

void FormKVFront::stampHandled()
{
    // Overwrites any handling date and time already in the boxes with the current ones.
    box(consult::DoneDate)->setText(today());
    box(consult::DoneTime)->setText(nowHHMM());
}

} // namespace nq
