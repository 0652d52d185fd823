/*
 * Shows one customer of the NQM table in an entry pane beside its memo, with that customer's point
 * ledger rows (NQS) in the grid below. EntryGroup holds the Viewing, New and Change states, fills
 * the pane and writes it back. Every move ends in showRecord, which refreshes the pane, the ledger
 * scope, the memo text and the picture and document captions. Saves go through saveBound with a
 * callback that writes the search keys and the memo file, while checkBeforeWrite tests the number
 * again under the lock. LocateCustomer and NewFromCall arrive from a call and keep its caller text
 * in callerText_, which assignCall hands to the customer once it is saved.
 */
#include "customers/form_nq_point.h"

#include "customers/customer_form_settings.h"
#include "customers/customer_summary.h"
#include "customers/form_nq_books.h"
#include "customers/form_nq_point_all.h"
#include "customers/form_nq_point_dupe.h"
#include "customers/form_nq_point_seek.h"
#include "customers/form_nq_point_set.h"
#include "customers/form_nq_point_sort.h"
#include "customers/nq_prt01.h"
#include "owners/owner_numbers.h"
#include "owners/received_calls.h"
#include "owners/side_records.h"
#include "owners/side_windows.h"
#include "common/widgets/window_parts.h"

#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/locked_write.h"
#include "common/data/person_fields.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/data/tx_sms.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/routines_files.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/windows/tx_table.h"
#include "common/windows/tx_zip_code.h"
#include "platform/path_resolver.h"
#include "xbase/expr.h"

#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {
namespace {

// Settings section of this window: given to PlacedDialog, and the place where SORT is read in
// showEvent and written in done.
const QString kSection = QStringLiteral("NQPoint");
// Key under which the grid's column layout is loaded in showEvent and saved in done.
const QString kGridKey = QStringLiteral("NQPointX3");
// Background of the edit boxes and the memo while nothing is being entered (paintFields).
const QColor kViewingColor(0xEB, 0xEB, 0xEB);
// The colour of the phone field a jump matched (stored as the Windows value $F8E4D8).
const QColor kJumpPhoneColor = colorFromWindowsValue(0xF8E4D8);

// Grid columns over the NQS ledger; setCellBackground below paints the NQS01 cells of unselected
// rows yellow.
const WindowColumns& kColumns = declareColumns({"FormNQPoint", "NQS.DBF", {
    {"NQS01", "거래일자", 80}, {"NQS02", "거래시간", 70}, {"NQS04", "구분", 40},
    {"NQS05", "   포 인 트", 80, ColumnAlign::Right}, {"NQS11", "수량", 50, ColumnAlign::Right},
    {"NQS06", " 참 고 사 항", 160}, {"NQS12", "고 객 명", 100}}});

// The pane in the order it is laid out: the basics (two columns), the points
// (three), the work place (two), the number beside the memo, the two check boxes.
// Masked fields keep their blanks; the others are stored trimmed.
const WindowFields& kFields = declareFields({"FormNQPoint", "NQM.DBF", {
    {"xEditKVM07", "KVM07", FieldShape::AsStored, {"*등록일자", "9999.99.99"}},
    {"xEditKVM01", "KVM01", FieldShape::Trimmed, {"고객성명", "", 30}},
    {"xEditKVM02", "KVM02", FieldShape::Trimmed, {"고객정보", "", 14}},
    {"xEditKVM04", "KVM04", FieldShape::Trimmed, {"*고객분류", "", 10}},
    {"xEditNQM01", "NQM01", FieldShape::Trimmed, {"회원번호", "", 14}},
    {"xEditNQM05", "NQM05", FieldShape::AsStored, {"주민등록", "999999-9999999"}},
    // The remarks box takes what the field holds: 20 bytes.
    {"xEditNQM06", "NQM06", FieldShape::Trimmed, {"기타사항", "", 20}},
    {"xEditKVM27", "KVM27", FieldShape::AsStored, {"전화번호", "####-#########"}},
    {"xEditKVM12", "KVM12", FieldShape::AsStored, {"휴 대 폰", "###-##########"}},
    {"xEditKVM18", "KVM18", FieldShape::Trimmed, {"E - Mail", "", 34}},
    {"xEditNQM09", "NQM09", FieldShape::Trimmed, {"영문성명", "", 30}},
    {"xEditNQM08", "NQM08", FieldShape::AsStored, {"기타일자", "9999.99.99"}},
    {"xEditKVM31", "KVM31", FieldShape::AsStored, {"우편번호", "999-999"}},
    {"xEditKVM32", "KVM32", FieldShape::Trimmed, {"고객주소", "", 40}},
    {"xEditKVM33", "KVM33", FieldShape::Trimmed, {"", "", 40}},
    {"xEditNQM02", "NQM02", FieldShape::Amount, {"전체", "999,999,999"}},
    {"xEditNQM03", "NQM03", FieldShape::Amount, {"현재", "999,999,999"}},
    {"xEditNQM04", "NQM04", FieldShape::Integer, {"공제횟수", "999999"}},
    {"xEditKVM34", "KVM34", FieldShape::AsStored, {"전화번호", "####-#########"}},
    {"xEditNQM07", "NQM07", FieldShape::Trimmed, {"직업직장", "", 30}},
    {"xEditKVM05", "KVM05", FieldShape::AsStored, {"관리번호", "", kManagementNumberWidth}},
    // A blank choice shows ticked; a save writes "2"/"0" and "1"/"0".
    {"CheckBoxKVM39", "KVM39", FieldShape::CheckUnlessOff, "2", "0"},
    {"CheckBoxKVM49", "KVM49", FieldShape::CheckUnlessOff, "1", "0"}}});

// The three point fields that startNew sets to "0" for a new customer.
const QStringList kNumberFields = {QStringLiteral("NQM02"), QStringLiteral("NQM03"), QStringLiteral("NQM04")};
// Names of table orders 1 to 7, indexed by order - 1 in orderName; showEvent clamps a saved order
// into this range.
const QStringList kOrderNames = {QStringLiteral("관리번호순"), QStringLiteral("등록일자순"), QStringLiteral("고객분류순"),
                                 QStringLiteral("회원번호순"), QStringLiteral("고객성명순"), QStringLiteral("고객정보순"),
                                 QStringLiteral("현포인트순")};
// A ledger key no customer has: numbers hold no "Z" run that long before a date.
const QString kNoLedger = QStringLiteral("ZZZZZZZZZZZ");

// The main Return key and the keypad Enter both count as Enter.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Linear search of kFields by field name; a name that is not declared throws BindingError instead
// of yielding an empty definition.
const BindingDef& declared(const char* field)
{
    for (const BindingDef& def : kFields.bindings)
        if (def.field == QLatin1String(field))
            return def;
    throw BindingError(std::string("FormNQPoint declares no ") + field);
}


} // namespace

// Only builds and wires the window; no table is opened until showEvent, which is why startNew,
// step and showRecord check table_.isOpen().
FormNQPoint::FormNQPoint(QWidget* parent) : PlacedDialog(kSection, 110, 170, parent)
{
    setObjectName(QStringLiteral("FormNQPoint"));
    setWindowTitle(QStringLiteral(" 포인트관리"));
    side_ = std::make_unique<SideWindows>(this);
    // Gives the side windows the NQM opener, the number field and FillCustomerDMRecord for the
    // master table.
    side_->Master = {OpenTableNQM, person::Number, FillCustomerDMRecord};
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Modeless: LocateCustomer and NewFromCall can reach the window while other windows stay
    // usable.
    setModal(false);

    // The declared boxes from `first` to `last`, in rows of `columns` captioned boxes.
    auto addRows = [this](QGroupBox* box, const char* first, const char* last, int columns) {
        // `in` turns true at `first` and stays true, and the loop breaks after `last`; i counts
        // the boxes placed, so box i goes to row i / columns, caption column (i % columns) * 2,
        // edit one column right. With 2 columns, box 5 lands in row 2, caption column 2, edit
        // column 3.
        auto* layout = new QGridLayout(box);
        int i = 0;
        bool in = false;
        for (const BindingDef& def : kFields.bindings) {
            in = in || def.field == QLatin1String(first);
            if (!in)
                continue;
            std::function<void()> onCaption;
            // Only the category caption does something when clicked: it opens the category pick
            // list.
            if (def.field == QLatin1String(person::Category))
                onCaption = [this] { pickCategory(); };
            const EntryBox b = entryBox(def, box, onCaption);
            // Labels are kept by field so that applySettings can rename them later.
            if (b.caption)
                captions_[def.field] = b.caption;
            edits_[def.field] = b.edit;
            const int row = i / columns;
            const int col = (i % columns) * 2;
            if (b.caption)
                layout->addWidget(b.caption, row, col);
            layout->addWidget(b.edit, row, col + 1);
            ++i;
            if (def.field == QLatin1String(last))
                break;
        }
        return layout;
    };

    basics_ = new QGroupBox(this);
    // The basics take the rows from row 0; the two check boxes fill row 8 beneath them, each
    // spanning a caption and an edit column.
    QGridLayout* basicsLayout = addRows(basics_, person::Registered, person::AddressDetail, 2);
    dm_ = new QCheckBox(QStringLiteral("D.M 발송"), basics_);
    dm_->setObjectName(QStringLiteral("CheckBoxKVM39"));
    sms_ = new QCheckBox(QStringLiteral("문자발송"), basics_);
    sms_->setObjectName(QStringLiteral("CheckBoxKVM49"));
    basicsLayout->addWidget(dm_, 8, 0, 1, 2);
    basicsLayout->addWidget(sms_, 8, 2, 1, 2);
    auto* points = new QGroupBox(QStringLiteral("포인트정보"), this);
    // The three point fields, NQM02 to NQM04, fill one row of three.
    addRows(points, "NQM02", "NQM04", 3);
    auto* work = new QGroupBox(QStringLiteral("직장정보"), this);
    addRows(work, person::Phone2, "NQM07", 2);

    // The number box sits apart in the row above the memo, so it is entered into edits_ by hand.
    const EntryBox numberEntry = entryBox(declared(person::Number), this);
    TxEdit* number = numberEntry.edit;
    edits_[person::Number] = number;
    // Member number and English name are forced to upper case as typed; textEdited is not emitted
    // by setText, so this never loops, and the comparison skips setText when nothing would change.
    for (const char* upper : {"NQM01", "NQM09"})
        connect(edits_[upper], &QLineEdit::textEdited, this, [edit = edits_[upper]](const QString& text) {
            if (text != text.toUpper())
                edit->setText(text.toUpper());
        });
    // E-mail is forced to lower case the same way.
    connect(edits_[person::Email], &QLineEdit::textEdited, this, [edit = edits_[person::Email]](const QString& text) {
        if (text != text.toLower())
            edit->setText(text.toLower());
    });

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("MemoNQM"));
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("LabelCount"));
    sortTitle_ = new QLabel(QStringLiteral("정렬순서"), this);
    sortTitle_->setObjectName(QStringLiteral("LabelSortTitle"));
    sortName_ = new QLabel(this);
    sortName_->setObjectName(QStringLiteral("LabelSortName"));

    // The grid shows ledger_, the point rows, while the navigator below moves table_, the
    // customers.
    grid_ = new TableGridView(ledger_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridNQS"));
    // NQS01 cells of unselected rows are yellow; every other cell keeps the grid's default
    // background.
    grid_->setCellBackground([](const QString& field, const QString&, bool selected) {
        return field == u"NQS01" && !selected ? QColor(Qt::yellow) : QColor();
    });
    auto* navigator = new TableNavigator(table_, this);

    // Each key added here returns the button it makes; those buttons are handed to the entry group
    // further down.
    keys_ = new KeyMap(this, commandButton);
    new_ = keys_->add(Qt::Key_F2, QStringLiteral("신규고객[F2]"), [this] { startNew(); });
    change_ = keys_->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startChange(); });
    delete_ = keys_->add(Qt::Key_F4, QStringLiteral("고객삭제[F4]"), [this] { remove(); });
    auto* find = keys_->add(Qt::Key_F5, QStringLiteral("고객검색[F5]"), [this] { search(); });
    auto* sort = keys_->add(Qt::Key_F6, QStringLiteral("정렬순서[F6]"), [this] { chooseOrder(); });
    auto* all = keys_->add(Qt::Key_F7, QStringLiteral("전체보기[F7]"), [this] { showAll(); });
    auto* books = keys_->add(Qt::Key_F10, QStringLiteral("포인트 적립,공제[F10]"), [this] { bookPoints(); });
    memoButton_ = windowButton(QStringLiteral("메모장"), this);
    family_ = windowButton(QStringLiteral("가족사항"), this);
    picture_ = windowButton(QStringLiteral("그림참조"), this);
    picture_->setObjectName(QStringLiteral("ButtonPicture"));
    auto* days = windowButton(QStringLiteral("기념관리"), this);
    auto* sms = windowButton(QStringLiteral("개별문자"), this);
    settings_ = windowButton(QStringLiteral("환경설정"), this);
    related_ = windowButton(QStringLiteral("관계인자료"), this);
    card_ = windowButton(QStringLiteral("신상카드"), this);
    documents_ = windowButton(QStringLiteral("문서파일"), this);
    documents_->setObjectName(QStringLiteral("ButtonDocuments"));
    auto* calls = windowButton(QStringLiteral("수신내역"), this);
    save_ = keys_->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { save(); });
    // Escape serves both cancel_, an entry button of the group, and close, a list button of the
    // group.
    cancel_ = keys_->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { cancel(); });
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("완료[Esc]"), [this] { reject(); });
    // PageUp and PageDown step through customers; step ignores them while a customer is being
    // entered.
    keys_->bind(Qt::Key_PageUp, [this] { step(-1); });
    keys_->bind(Qt::Key_PageDown, [this] { step(1); });

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {memoButton_, family_, picture_, days, sms, settings_, related_, card_, documents_, calls})
        side->addWidget(b);
    side->addStretch();
    auto* sortBox = new QVBoxLayout;
    sortBox->addWidget(sortTitle_);
    sortBox->addWidget(sortName_);
    auto* right = new QVBoxLayout;
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(numberEntry.caption);
    numberRow->addWidget(number);
    right->addLayout(numberRow);
    right->addWidget(memo_, 1);
    right->addLayout(sortBox);
    auto* pane = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(basics_);
    left->addWidget(points);
    left->addWidget(work);
    pane->addLayout(left, 3);
    pane->addLayout(right, 2);
    // The side buttons form a column to the right of the pane.
    pane->addLayout(side);
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(navigator);
    navigation->addWidget(counter_);
    navigation->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {new_, change_, delete_, find, sort, all, books, save_, cancel_, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pane);
    layout->addWidget(grid_, 1);
    layout->addLayout(navigation);
    layout->addLayout(buttons);
    resize(1000, 720);

    // Enter and Tab walk the pane in its order from the number (where a new customer
    // starts) through the basics, the check boxes, the points and the work place;
    // the memo comes last, so that nothing typed field after field lands in it.
    QWidget* previous = number;
    // Links the last widget to `next` in the tab order, then makes `next` the last.
    const auto chain = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    // Walks the bindings in their declared order, so Tab follows kFields; the two check boxes are
    // chained just before NQM02, the first point field.
    for (const BindingDef& def : kFields.bindings) {
        if (def.field == QLatin1String("NQM02"))   // the check boxes close the basics
            for (QWidget* check : {static_cast<QWidget*>(dm_), static_cast<QWidget*>(sms_)})
                chain(check);
        // Bindings without an edit box (the check boxes) give null from value() and are skipped,
        // as is the number box, where the chain starts.
        if (TxEdit* e = edits_.value(def.field); e && e != number)
            chain(e);
    }
    chain(memo_);

    group_ = new EntryGroup(basics_, this);
    group_->setCaptions(QStringLiteral("조회"), QStringLiteral("입력"), QStringLiteral("수정"));
    // New, change and delete each need their own right; memo, family, picture and document buttons
    // need the change right, settings the admin right and the card the print right.
    group_->addListButton(new_, CanAdd);
    group_->addListButton(change_, CanChange);
    group_->addListButton(delete_, CanDelete);
    group_->addListButtons({find, sort, all, books, days, sms, calls, close});
    for (QPushButton* b : {memoButton_, family_, picture_, documents_})
        group_->addListButton(b, CanChange);
    group_->addListButton(settings_, CanAdmin);
    group_->addListButton(card_, CanPrint);
    group_->addEntryButtons({save_, cancel_});
    // dm_ and sms_ carry the widget names that kFields lists for KVM39 and KVM49.
    group_->setBindings(FieldBindings::attach(this, kFields));
    group_->addValueFields({memo_});
    // Under the hold: a new number still free, a changed customer neither deleted nor renumbered.
    group_->setCheck([this](QtTable& t) { return checkBeforeWrite(t); });
    // Every state change repaints the pane; every move the group reports is shown through
    // showRecord.
    connect(group_, &EntryGroup::stateChanged, this, &FormNQPoint::stateChanged);
    connect(group_, &EntryGroup::moved, this, &FormNQPoint::showRecord);

    // Alt+M reaches memoKey, which acts only while entering.
    auto* memoKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_M), this);
    connect(memoKey, &QShortcut::activated, this, &FormNQPoint::memoKey);

    connect(memoButton_, &QPushButton::clicked, this, &FormNQPoint::openMemo);
    connect(family_, &QPushButton::clicked, this, &FormNQPoint::openFamily);
    connect(picture_, &QPushButton::clicked, this, &FormNQPoint::openPicture);
    connect(days, &QPushButton::clicked, this, &FormNQPoint::openAnniversaries);
    connect(sms, &QPushButton::clicked, this, &FormNQPoint::sendSms);
    connect(settings_, &QPushButton::clicked, this, &FormNQPoint::openSettings);
    connect(related_, &QPushButton::clicked, this, &FormNQPoint::openRelated);
    connect(card_, &QPushButton::clicked, this, &FormNQPoint::printCard);
    connect(documents_, &QPushButton::clicked, this, &FormNQPoint::openDocuments);
    connect(calls, &QPushButton::clicked, this, &FormNQPoint::openCalls);
    connect(navigator, &TableNavigator::moved, this, &FormNQPoint::showRecord);

    // Field keys.
    edits_[person::Category]->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        // On an empty category while entering, Enter opens the pick list; setting key to 0 stops
        // the Enter there.
        if (isEnter(key) && group_->editing() && edits_[person::Category]->text().trimmed().isEmpty()) {
            key = 0;
            pickCategory();
        }
    });
    for (const char* name : {person::Name, person::Information})
        edits_[name]->setOnKeyDown([this, field = QString::fromLatin1(name)](int& key, Qt::KeyboardModifiers) {
            // Names are checked for duplicates only for a new customer; the Enter is left as it
            // is, so the key goes on as usual after the check.
            if (isEnter(key) && group_->state() == EntryGroup::State::New)
                checkDuplicateName(field, edits_[field]);
        });
    for (const char* name : {person::Phone1, person::Phone2, person::Mobile})
        edits_[name]->setOnKeyDown([this, edit = edits_[name]](int& key, Qt::KeyboardModifiers) {
            // The two phones and the mobile are checked the same way, again only for a new
            // customer.
            if (isEnter(key) && group_->state() == EntryGroup::State::New)
                checkDuplicatePhone(edit);
        });
    edits_[person::Address]->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        // Enter in the address looks the address up by its text and stops the key there.
        if (isEnter(key) && group_->editing()) {
            key = 0;
            lookupAddress(false);
        }
    });
    edits_[person::PostCode]->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        // Enter in the post code looks up by code only while the address is still empty; otherwise
        // the key passes on.
        if (isEnter(key) && group_->editing() && edits_[person::Address]->text().trimmed().isEmpty()) {
            key = 0;
            lookupAddress(true);
        }
    });
    // Entering a phone selects the number after its area code (or mobile prefix).
    for (const char* phone : {person::Phone1, person::Phone2})
        edits_[phone]->setPhonePrefix(TxEdit::PhonePrefix::AreaCode);
    edits_[person::Mobile]->setPhonePrefix(TxEdit::PhonePrefix::Mobile);
    // Leaving the number box of a new customer puts the typed text into ManagementNumber form.
    connect(number, &TxEdit::exited, this, [this, number] {
        if (group_->state() == EntryGroup::State::New)
            number->setText(ManagementNumber(number->text()));
    });
}

FormNQPoint::~FormNQPoint() = default;

// Opens the document index, event log, customers and ledger in turn; the first failure is shown,
// everything is closed, including tables not yet opened, and false is returned. The NQS03 order is
// the one the ledger scope in showLedgerOf runs on.
bool FormNQPoint::openTables()
{
    const QString folder = GetDataFolder();
    if (!ShowTableError(OpenTableKVDOC(folder, docs_, false, false)) ||
        !ShowTableError(docs_.setOrder(QStringLiteral("KVDOC01"))) ||
        !ShowTableError(OpenEventLog(folder, log_, true)) || !ShowTableError(OpenTableNQM(folder, table_, true, false)) ||
        !ShowTableError(OpenTableNQS(folder, ledger_, false, false)) ||
        !ShowTableError(ledger_.setOrder(QStringLiteral("NQS03")))) {
        closeTables();
        return false;
    }
    return true;
}

void FormNQPoint::closeTables()
{
    docs_.close();
    log_.close();
    table_.close();
    ledger_.close();
}

// Only a non-spontaneous show while the tables are closed opens them, so restoring from the task
// bar or showing again while open changes nothing.
void FormNQPoint::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (event->spontaneous() || table_.isOpen())
        return;
    OpenedByJump = false;
    // The grid reads the ledger once, scoped on the customer shown, not the whole
    // ledger around its first row as it is opened and ordered.
    TableWalk opening(ledger_);
    if (!openTables())
        return;
    applySettings();
    // The saved order defaults to "1" and is clamped to 1..7: a stored "9" gives 7, a non-number
    // gives toInt() 0 and so 1.
    const int order = ReadStringSetting(kSection, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
    ShowTableError(table_.setOrder(std::clamp(order, 1, int(kOrderNames.size()))));
    // Starts on the last record of that order.
    ShowTableError(table_.goBottom());
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
    grid_->loadLayout(kGridKey);
    showRecord();
}

// On close, the order and grid layout are stored and the tables closed, then the window that
// jumped here is brought forward if it is still visible.
void FormNQPoint::done(int result)
{
    // Closing while a customer is entered is a cancel: asked, and "no" keeps the entry.
    if (!group_->askCancel())
        return;
    if (table_.isOpen()) {
        // Remembered for the next showing; unkept, it opens in the earlier order.
        std::ignore = WriteStringSetting(kSection, QStringLiteral("SORT"), QString::number(std::max(table_.order(), 1)));
        grid_->saveLayout(kGridKey);
        closeTables();
    }
    if (JumpOwner && JumpOwner->isVisible()) {
        JumpOwner->raise();
        JumpOwner->activateWindow();
    }
    PlacedDialog::done(result);
}

// Takes the memo and picture switches from the settings and renames each caption that has a label
// here; caption keys without a label are skipped.
void FormNQPoint::applySettings()
{
    const CustomerFormSettings s = ApplySettings();
    goMemo_ = s.memoOnTop;
    addPic_ = s.withPicture;
    for (const CustomerCaptionKey& key : CustomerCaptionKeys()) {
        const QString field = QString::fromLatin1(key.field);
        if (QLabel* label = captions_.value(field))
            label->setText(s.caption(field));
    }
}

QString FormNQPoint::orderName() const
{
    // A closed table counts as order 1; an order outside 1..7 gives an empty name.
    const int order = table_.isOpen() ? table_.order() : 1;
    return order >= 1 && order <= kOrderNames.size() ? kOrderNames[order - 1] : QString();
}

QString FormNQPoint::shownNumber() const
{
    // Empty while the table is closed or past its end.
    return table_.isOpen() && !table_.eof() ? table_.text(person::Number) : QString();
}

// White boxes and a blue memo while entering, the grey viewing colour otherwise; the number can be
// typed only for a new customer, never in Change.
void FormNQPoint::paintFields(bool editing)
{
    for (TxEdit* edit : std::as_const(edits_))
        edit->setColor(editing ? QColor(Qt::white) : kViewingColor);
    dm_->setEnabled(editing);
    sms_->setEnabled(editing);
    QPalette palette = memo_->palette();
    palette.setColor(QPalette::Base, editing ? QColor(Qt::blue) : kViewingColor);
    palette.setColor(QPalette::Text, editing ? QColor(Qt::white) : QColor(Qt::black));
    memo_->setPalette(palette);
    edits_[person::Number]->setReadOnly(group_->state() != EntryGroup::State::New);
}

void FormNQPoint::showRecord()
{
    if (!table_.isOpen())
        return;
    paintFields(false);
    // Counter text as live record number over live count, e.g. "3 / 120".
    counter_->setText(QStringLiteral("%1 / %2").arg(table_.liveRecNo()).arg(table_.liveRecordCount()));
    // The group fills the pane from the current record, or empties it at the end of the table.
    ShowTableError(group_->show(table_));
    const bool none = table_.eof();
    if (!group_->editing())
        showPostCode(none ? QString() : table_.text(person::PostCode));
    if (none) {   // no customer: both boxes ticked, as for a blank choice
        dm_->setChecked(true);
        sms_->setChecked(true);
    }

    // No customer gives an empty number, which showLedgerOf turns into a scope on kNoLedger, so
    // the grid shows no rows.
    showLedgerOf(none ? QString() : shownNumber());

    if (none)
        memo_->clear();
    else
        LoadMemoFile(*memo_, joinPath(GetDataFolder(), owner().memoFile()));
    sortTitle_->setText(QStringLiteral("정렬순서"));
    sortName_->setText(orderName());

    // Picture and document captions say whether this customer has a picture file and a document
    // count above zero.
    const bool hasPicture = !none && QFileInfo::exists(resolvePath(joinPath(GetDataFolder(), owner().pictureFile())));
    picture_->setText(hasPicture ? QStringLiteral("그림있음") : QStringLiteral("그림참조"));
    bool hasDocuments = false;
    if (!none && docs_.isOpen()) {
        const xb::Result<bool> found = docs_.seek(owner().key());
        // The seek may stop on the nearest key, so the row must hold exactly this customer's key.
        hasDocuments = found.ok() && *found && !docs_.eof() && docs_.text(QStringLiteral("KVDOC01")) == owner().key() &&
                       docs_.integer(QStringLiteral("KVDOC02")) > 0;
    }
    documents_->setText(hasDocuments ? QStringLiteral("문서있음") : QStringLiteral("문서파일"));
    // With the picture switch on, every customer shown opens its picture window.
    if (addPic_ && !none)
        openPicture();
    // Each showing forgets the call text; LocateCustomer sets it after its showRecord, and saveNew
    // uses it through assignCall before showing the saved record.
    callerText_.clear();

    // The memo file is no field: what the box shows now tells whether it was changed.
    baseMemo_ = memo_->toPlainText();
}

// The scope runs from the number to the number followed by "9999.99.99", e.g. "A" to
// "A9999.99.99", and goBottom puts the ledger on its last row in that range; a failing scope skips
// goBottom and the status goes to scoping.end.
void FormNQPoint::showLedgerOf(const QString& number)
{
    // The grid reads the ledger once both are done: read in between (a scope does
    // not move the ledger) it would take the row the ledger still stood on, the
    // last customer's, for one of this customer's.
    TableWalk scoping(ledger_, AfterWalk::StayThere);
    xb::Status s = number.isEmpty() ? ledger_.setScope(kNoLedger, kNoLedger)
                                    : ledger_.setScope(number, number + "9999.99.99");
    if (s)
        s = ledger_.goBottom();
    ShowTableError(scoping.end(s));
}

// The grid is blocked while entering; related_ is enabled in every state.
void FormNQPoint::stateChanged()
{
    const bool editing = group_->editing();
    grid_->setEnabled(!editing);
    paintFields(editing);
    related_->setEnabled(true);
}

void FormNQPoint::step(int move)
{
    if (group_->editing() || !table_.isOpen())
        return;
    // A negative move steps back; zero or positive steps forward.
    ShowTableError(StepTable(table_, move < 0 ? TableStep::Prior : TableStep::Next));
    showRecord();
}

// Does nothing while the table is closed, so NewFromCall tests editing() afterwards.
void FormNQPoint::startNew()
{
    if (!table_.isOpen())
        return;
    group_->setState(EntryGroup::State::New);
    // bindings().clear() empties the check boxes too, so the D.M state is taken before and put
    // back after.
    const bool dm = dm_->isChecked();   // "D.M 발송" keeps its state
    group_->bindings().clear();
    showPostCode(QString());
    dm_->setChecked(dm);
    // Defaults of a new customer: mobile prefix "01", points "0", SMS ticked, empty memo.
    edits_[person::Mobile]->setText(QStringLiteral("01"));
    for (const QString& f : kNumberFields)
        edits_[f]->setText(QStringLiteral("0"));
    memo_->clear();
    sms_->setChecked(true);
    paintFields(true);

    // The proposal: after the last number in number order, past numbers under which
    // a deleted customer's side records still lie.
    const xb::Result<NumberProposal> proposal = SuggestOwnerNumber(table_, OwnerKind::Customer);
    // The sort captions show "LastNo" and the last number until the next showRecord; if the
    // proposal fails, the error is shown and the number box stays as the clear left it.
    if (ShowTableError(proposal.status())) {
        sortTitle_->setText(QStringLiteral("LastNo"));
        sortName_->setText(proposal->lastNumber.trimmed());
        edits_[person::Number]->setText(proposal->number);
    }

    // A new customer has no ledger rows yet.
    showLedgerOf(QString());
    edits_[person::Registered]->setText(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    edits_[person::Number]->setFocus();
}

void FormNQPoint::startChange()
{
    // What another seat saved since this record was shown comes into the pane.
    if (!group_->beginChange(table_))
        return;
    // The fresh values are shown while still viewing; only then does the group switch to Change.
    showRecord();
    group_->setState(EntryGroup::State::Change);
    edits_[person::Registered]->setFocus();
}

// Returns true when nothing is being entered, so LocateCustomer and NewFromCall carry on.
bool FormNQPoint::save()
{
    if (!group_->editing())
        return true;
    // A date that is no day, a phone that is no number, is told before the questions
    // of a new number.
    if (!group_->checkBoxes())
        return false;
    return group_->state() == EntryGroup::State::New ? saveNew() : saveChange();
}

// Both search keys are built from table_'s current field texts; if the first write fails, the
// second is not tried.
xb::Status FormNQPoint::writeSearchKeys()
{
    const FieldValues values = [this](const char* field) { return table_.text(QString::fromLatin1(field)); };
    if (xb::Status s = table_.setText(person::NamesSearchKey, CustomerKVM65(values)); !s)
        return s;
    return table_.setText(person::AddressSearchKey, CustomerKVM66(values, true));
}

xb::Status FormNQPoint::saveMergedMemo(const QString& number)
{
    QStringList typed = MemoLines(*memo_);
    // An empty base memo gives no lines rather than the one empty line split() would make.
    const QStringList shown = baseMemo_.isEmpty() ? QStringList() : baseMemo_.split(u'\n');
    return SaveMergedMemo(joinPath(GetDataFolder(), MemoFile(OwnerKind::Customer, number)), {shown, OpenedLine::None},
                          typed, QStringLiteral("메모"));
}

xb::Status FormNQPoint::writeNewMemo(const QString& number)
{
    return SaveNewRecordMemo(MemoLines(*memo_), joinPath(GetDataFolder(), MemoFile(OwnerKind::Customer, number)));
}

namespace {

// Whether a customer has the number, or a renumbering still moves side records
// away from it: such a number cannot be given to a new customer.
xb::Result<bool> customerNumberTaken(QtTable& customers, const QString& number)
{
    const xb::Result<bool> found = customers.seek(number);
    if (!found)
        return found.status();
    if (*found && !customers.eof() && customers.text(person::Number) == number)
        return true;
    return NumberAwaitsMove(OwnerKind::Customer, number);
}

} // namespace

xb::Status FormNQPoint::checkBeforeWrite(QtTable& t)
{
    // A new customer is checked on a table of its own, so table_'s record and order are left as
    // they are.
    if (group_->state() == EntryGroup::State::New) {
        // Tested again under the append lock: another seat may have stored the
        // number since, and none can store it now until this record is in.
        QtTable numbers;
        if (xb::Status s = OpenTableNQM(GetDataFolder(), numbers, false, false); !s)
            return s;
        if (xb::Status s = numbers.setOrder(person::Number); !s)
            return s;
        const xb::Result<bool> taken = customerNumberTaken(numbers, ManagementNumber(edits_[person::Number]->text()));
        if (!taken)
            return taken.status();
        // numberTaken_ lets saveNew tell a taken number from any other failed save.
        numberTaken_ = *taken;
        // No words here: the window asks for the next number once the table is let go.
        return *taken ? xb::Status::failure(xb::ErrorKind::BadInput, {}) : xb::Status();
    }
    // The lock read the record again: a customer renumbered on another seat since
    // F3 is not written again (the group leaves one deleted there).
    if (t.text(person::Number) != edits_[person::Number]->text())
        return xb::Status::failure(xb::ErrorKind::NotFound, kOwnerGone);
    return {};
}

// Loops until the customer is saved, an error is shown or the user says no: a free number is
// saved; a taken one, whether found now or under the lock, leads to the question and, on yes, the
// next proposed number.
bool FormNQPoint::saveNew()
{
    TxEdit* numberBox = edits_[person::Number];
    QtTable check;
    if (!ShowTableError(OpenTableNQM(GetDataFolder(), check, false, false)) ||
        !ShowTableError(check.setOrder(person::Number)))
        return false;
    // Audit entry: written to log_ under kEventCustomer, keyed by the number field.
    const EventRecord audit{&log_, kEventCustomer, person::Number};
    for (;;) {
        const QString number = ManagementNumber(numberBox->text());
        numberBox->setText(number);
        const xb::Result<bool> used = customerNumberTaken(check, number);
        if (!ShowTableError(used.status()))
            return false;
        if (!*used) {
            // A typed number under which a deleted customer's records still lie:
            // they become this customer's only when the user says so.
            const xb::Result<QString> question = InheritingQuestion(Owner{OwnerKind::Customer, number});
            if (!ShowTableError(question.status()))
                return false;
            if (!question->isEmpty() && !AskYesNo(*question)) {
                numberBox->setFocus();
                return false;
            }
            // Cleared before the save, so a failure that did not come from checkBeforeWrite is not
            // read as a taken number.
            numberTaken_ = false;
            bool saved = false;
            {
                WaitCursor hourglass;
                // The memo file within the save: one it cannot write leaves no customer
                // without the memo typed for it.
                saved = group_->saveBound(table_, &audit, [this](QtTable& t) {
                    if (xb::Status s = writeSearchKeys(); !s)
                        return s;
                    return writeNewMemo(t.text(person::Number));
                });
            }
            if (saved)
                break;
            // Any other failed save ends here; the group has already shown why.
            if (!numberTaken_)
                return false;
        }
        if (!AskYesNo(QString::fromUtf8(kDuplicateNumberQuestion))) {
            numberBox->setFocus();
            return false;
        }
        // The next proposal is read from the separate check table, not from table_.
        const xb::Result<NumberProposal> next = SuggestOwnerNumber(check, OwnerKind::Customer);
        if (!ShowTableError(next.status()))
            return false;
        numberBox->setText(next->number);
    }
    // The call goes to the customer before showRecord clears callerText_.
    assignCall();
    showRecord();
    return true;
}

// The owner carries the saved record's number and record number; the name is "name/information",
// e.g. "A/B", and the address joins its two parts with a space.
void FormNQPoint::assignCall()
{
    // The customer saved after a call owns that call's row, named as the caller-ID
    // lookup names a customer.
    const Owner owner{OwnerKind::Customer, table_.text(person::Number), table_.recNo()};   // the record saved
    const QString name = table_.trimmed(person::Name) + "/" + table_.trimmed(person::Information);
    const QString address = table_.trimmed(person::Address) + " " + table_.trimmed(person::AddressDetail);
    ShowTableError(AssignCallToOwner(callerText_, owner, name, address));
}

bool FormNQPoint::saveChange()
{
    // Past the end there is no record to change.
    if (table_.eof())
        return false;
    const EventRecord audit{&log_, kEventCustomer, person::Number};
    bool saved = false;
    {
        WaitCursor hourglass;
        // A memo changed here is laid onto the memo as another PC may have saved it
        // meanwhile; where both changed the same lines nothing is saved (told, the
        // text stays on screen).
        const bool memoChanged = memo_->toPlainText() != baseMemo_;
        // The memo file is written last, while the customer's lock it was merged
        // under is held: no other PC's memo save comes between; one that fails
        // leaves the record unsaved too.
        saved = group_->saveBound(table_, &audit, [this, memoChanged](QtTable& t) {
            if (xb::Status s = writeSearchKeys(); !s)
                return s;
            return memoChanged ? saveMergedMemo(t.text(person::Number)) : xb::Status();
        });
    }
    if (!saved) {
        // Renumbered elsewhere (the check said so): back to viewing. (A customer
        // deleted elsewhere the group has left already.)
        if (group_->editing() && table_.text(person::Number) != edits_[person::Number]->text()) {
            group_->setState(EntryGroup::State::Viewing);
            showRecord();
        }
        return false;
    }
    assignCall();
    showRecord();
    return true;
}

// Answering no to the cancel question keeps the entry; otherwise showRecord brings back the stored
// values.
void FormNQPoint::cancel()
{
    if (!group_->editing() || !group_->askCancel())
        return;
    showRecord();
}

void FormNQPoint::remove()
{
    // Nothing is deleted unless the record is still there and the user agrees.
    if (!group_->stillThere(table_) || !AskYesNo(FormNQPointAll::kDeleteQuestion))
        return;
    {
        WaitCursor hourglass;
        ShowTableError(DeleteOwnerWithSideRecords(table_, OwnerKind::Customer, log_));
    }
    // After the delete, the table stands on the nearest remaining record.
    ShowTableError(table_.goNearest());
    showRecord();
}

void FormNQPoint::search()
{
    // The pane is shown again even when no customer was chosen.
    const CustomerChoice chosen = QuickSearchCustomer(false, QString(), this);
    if (chosen.chosen)
        ShowTableError(table_.go(chosen.recordNo));
    showRecord();
}

void FormNQPoint::chooseOrder()
{
    // The sort dialog sets table_'s order; showRecord then shows its name.
    FormNQPointSort sort(table_, this);
    sort.exec();
    showRecord();
}

void FormNQPoint::showAll()
{
    // The list window works on table_ and the log; if it leaves the table past its end, the last
    // record is taken.
    FormNQPointAll all(table_, log_, this);
    all.exec();
    if (table_.eof())
        ShowTableError(table_.goBottom());
    showRecord();
}

void FormNQPoint::bookPoints()
{
    // Points are booked only for a customer being shown.
    if (table_.eof())
        return;
    FormNQBooks books(this);
    books.Number = shownNumber();
    books.CustomerTable = &table_;
    books.exec();
    // Reread so that whatever the booking window wrote through CustomerTable shows in the pane.
    ShowTableError(table_.reread());
    showRecord();
}

SideOwner FormNQPoint::sideOwner() const
{
    return {owner(), table_.trimmed(person::Name), table_.trimmed(person::Address),
            table_.trimmed(person::AddressDetail)};
}

void FormNQPoint::openMemo()
{
    if (table_.eof())
        return;
    // The memo window gets the memo box's width, font size and the memo switch; showRecord then
    // reloads the memo file it may have changed.
    side_->openMemo(sideOwner(), {memo_->width(), memo_->font().pointSize(), goMemo_});
    showRecord();
}

void FormNQPoint::openFamily()
{
    if (!table_.eof())
        side_->openFamily(sideOwner());
}

void FormNQPoint::openPicture()
{
    if (table_.eof())
        return;
    // The picture window this window holds is passed on before opening.
    side_->PictureWindow = PictureWindow;
    side_->openPicture(sideOwner());
}

void FormNQPoint::openAnniversaries()
{
    if (!table_.eof())
        side_->openAnniversaries(sideOwner());
}

void FormNQPoint::sendSms()
{
    // Works with no customer too: name and phone are then empty.
    TxSMS job;
    job.Mode = QStringLiteral("P");
    job.DataSet = &table_;
    job.Name = table_.eof() ? QString() : table_.trimmed(person::Name);
    job.Phone = table_.eof() ? QString() : table_.trimmed(person::Mobile);
    job.Message = QString();
    moduleHooks().sendSms(job);
}

void FormNQPoint::openSettings()
{
    FormNQPointSet set(this);
    // New settings take effect only when the dialog is accepted.
    if (set.exec() == QDialog::Accepted)
        applySettings();
}

void FormNQPoint::openRelated()
{
    if (!table_.eof())
        side_->openRelated(sideOwner());
}

void FormNQPoint::printCard()
{
    // Prints the card of the record table_ stands on; showRecord refreshes the pane afterwards.
    if (table_.eof())
        return;
    NQPrt01 card;
    card.DataSet = &table_;
    card.AllowRange = 0;
    card.Print(QStringLiteral("고객카드 인쇄"));
    showRecord();
}

void FormNQPoint::openDocuments()
{
    if (table_.eof())
        return;
    // The pane is shown again afterwards, so the document caption follows what was added or
    // removed.
    side_->openDocuments(sideOwner());
    showRecord();
}

void FormNQPoint::openCalls()
{
    if (!table_.eof())
        side_->openCalls(sideOwner());
}

void FormNQPoint::memoKey()
{
    if (group_->editing())
        OpenMemoLine(*memo_, goMemo_);
}

void FormNQPoint::pickCategory()
{
    // The pick list is offered only while entering; a cancelled pick leaves the box unchanged.
    if (!group_->editing())
        return;
    TxTable pick;
    if (pick.PickValue(QStringLiteral("KVM04"), this))
        edits_[person::Category]->setText(pick.Value);
}

// Spaces are removed and the text is sought in the order named by the field itself; the old order
// and record, or the end, are restored before any dialog. Only a Moved result with a record number
// other than 0 leaves the new entry, and only if the user agrees to cancel it.
void FormNQPoint::checkDuplicateName(const QString& field, TxEdit* edit)
{
    QString text = edit->text();
    text.remove(u' ');
    if (text.isEmpty() || !table_.isOpen())
        return;
    const int order = table_.order();
    const std::uint32_t recNo = table_.recNo();
    const bool atEnd = table_.eof();
    bool found = false;
    if (table_.setOrder(field).ok()) {
        const xb::Result<bool> seek = table_.seek(text);
        found = seek.ok() && *seek;
    }
    ShowTableError(table_.setOrder(order));
    ShowTableError(atEnd ? table_.goBottom() : table_.go(recNo));
    if (!found)
        return;
    FormNQPointDupe dupe(text, this);
    if (dupe.exec() != FormNQPointDupe::Moved || dupe.recordNo() == 0)
        return;
    if (!group_->askCancel())
        return;
    ShowTableError(table_.go(dupe.recordNo()));
    showRecord();
}

// Spaces and dashes are removed; up to six characters are ignored, e.g. "123-456" becomes "123456"
// and is skipped, while "010-1234" becomes "0101234" and is checked.
void FormNQPoint::checkDuplicatePhone(TxEdit* edit)
{
    QString text = edit->text();
    text.remove(u' ');
    text.remove(u'-');
    if (text.size() <= 6 || !table_.isOpen())
        return;
    QtTable matches;
    if (!ShowTableError(OpenTableNQM(GetDataFolder(), matches, false, false)))
        return;
    // The typed text enters the filter only as a quoted literal.
    if (!ShowTableError(matches.setFilter(QString::fromStdString(xb::quoteLiteral(text.toStdString())) + QStringLiteral(" $ KVM65"))) ||
        !ShowTableError(matches.goTop()) || matches.eof())
        return;
    auto v = [&matches](const char* f) { return matches.trimmed(QString::fromLatin1(f)); };
    ShowMessageOK(QStringLiteral("이미 존재하는 전화번호/휴대폰번호입니다.\r\r관리번호: ") + v(person::Number) + "\r" +
                  QStringLiteral("회원번호: ") + v("NQM01") + "\r" + QStringLiteral("고객성명: ") + v(person::Name) + "\r" +
                  QStringLiteral("고객정보: ") + v(person::Information) + "\r" + QStringLiteral("전화번호: ") +
                  v(person::Phone1) + "\r" +
                  QStringLiteral("전화번호: ") + v(person::Phone2) + "\r\r");
}

void FormNQPoint::showPostCode(const QString& code)
{
    // A six-digit code through the box's mask, a five-digit one as it is stored.
    ShowPostCode(*edits_[person::PostCode], code, declared(person::PostCode).look.format);
}

// A found address fills the post code and both address lines, and puts the area code before what
// each phone box holds from character 5 on; the phone mask "####-" takes five characters, so the
// part after the dash stays.
void FormNQPoint::lookupAddress(bool byZip)
{
    TxZipCode zip;
    const bool found = byZip ? zip.LookupZip(edits_[person::PostCode]->text(), edits_[person::Address]->text(),
                                             edits_[person::AddressDetail]->text(), false, this)
                             : zip.SeekAddress(edits_[person::Address]->text(), edits_[person::AddressDetail]->text(),
                                               false, this);
    if (!found)
        return;
    showPostCode(zip.Zip);
    edits_[person::Address]->setText(zip.Address1);
    edits_[person::AddressDetail]->setText(zip.Address2);
    for (const char* phone : {person::Phone1, person::Phone2})
        edits_[phone]->setText(zip.AreaCode.trimmed() + QLatin1Char('-') + edits_[phone]->text().mid(5));
    // A lookup by code puts the cursor at the end of the address; a lookup by address moves on to
    // the detail line.
    if (byZip) {
        edits_[person::Address]->setFocus();
        edits_[person::Address]->end(false);
    } else {
        edits_[person::AddressDetail]->setFocus();
    }
}

// Compares digits only, first with Phone1, then with the mobile; Phone2 is never marked.
void FormNQPoint::markPhone(const QString& phone)
{
    const QString digits = DigitsOf(phone);
    if (digits.isEmpty())
        return;
    if (digits == DigitsOf(table_.text(person::Phone1)))
        edits_[person::Phone1]->setColor(kJumpPhoneColor);
    else if (digits == DigitsOf(table_.text(person::Mobile)))
        edits_[person::Mobile]->setColor(kJumpPhoneColor);
}

void FormNQPoint::LocateCustomer(QWidget* owner, const QString& phone, const QString& number, const QString& callerText)
{
    // The jump is recorded before anything else; an entry that cannot be saved stops the jump.
    OpenedByJump = true;
    JumpOwner = owner;
    if (group_->editing() && !save())
        return;
    if (!table_.isOpen())
        return;
    const int order = table_.order();
    const std::uint32_t recNo = table_.recNo();
    const bool atEnd = table_.eof();
    bool found = false;
    // The customer is sought by number; if not found, the table goes back to where it stood, or to
    // its end.
    if (ShowTableError(table_.setOrder(person::Number))) {
        const xb::Result<bool> seek = table_.seek(ManagementNumber(number));
        found = seek.ok() && *seek && !table_.eof() && table_.text(person::Number) == ManagementNumber(number);
        if (!found)
            ShowTableError(atEnd ? table_.goBottom() : table_.go(recNo));
    }
    // The order comes back without moving off the record found.
    const std::uint32_t shown = table_.recNo();
    const bool shownAtEnd = table_.eof();
    ShowTableError(table_.setOrder(order));
    ShowTableError(shownAtEnd ? table_.goBottom() : table_.go(shown));
    showRecord();
    // Set after showRecord, which clears it.
    callerText_ = callerText;
    if (found && !phone.trimmed().isEmpty())
        markPhone(phone);
}

void FormNQPoint::NewFromCall(const QString& phone, const QString& callerText)
{
    if (group_->editing() && !save())
        return;
    // The companion's 신규 is no key of this window: the right is asked here.
    if (!CheckWriteRight(WriteRight::Add))
        return;
    startNew();
    if (!group_->editing())
        return;
    // A phone starting "01" goes to the mobile box, any other to the first phone.
    TxEdit* box = edits_[phone.startsWith(QStringLiteral("01")) ? person::Mobile : person::Phone1];
    box->setText(PhoneForBox(*box, phone));
    callerText_ = callerText;
}

} // namespace nq
