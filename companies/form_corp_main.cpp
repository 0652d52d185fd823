/*
 * Runs the company entry window over KVC.DBF, with bound edit boxes in three groups, F-keys, side
 * buttons to related windows, and an EntryGroup that switches between viewing, new and change. The
 * tables open on the first show the program makes and close on done() or destruction. The sort
 * order is read from, and written back to, the CorpMain section. Every move ends in showRecord(),
 * which refills the boxes, post codes, mailing ticks, counter, memo, picture and document
 * captions, and clears the call key. Entries are gathered by entry() and written by SaveRecord.
 * LocateCompany and NewFromCall let another window jump to a company or start one from a call.
 */
#include "companies/form_corp_main.h"

#include "companies/form_corp_all.h"
#include "companies/form_corp_dupe.h"
#include "companies/form_corp_main_set.h"
#include "companies/form_corp_seek.h"
#include "companies/form_corp_sort.h"
#include "companies/form_kv_corp_member.h"
#include "companies/kv_prt21.h"
#include "owners/side_windows.h"

#include "common/data/event_log.h"
#include "common/data/person_fields.h"
#include "common/data/quick_search.h"
#include "common/data/road_address.h"
#include "common/data/table_open.h"
#include "common/data/tx_sms.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/routines_files.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/windows/form_kv_calendar.h"
#include "common/windows/tx_table.h"
#include "common/windows/tx_zip_code.h"
#include "platform/path_resolver.h"

#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {
namespace {

// Settings section for the window, holding only the last sort order, under the key SORT.
const QString kSection = QStringLiteral("CorpMain");
// Background of every box while viewing, and of the number box whenever the entry is not new.
const QColor kViewingColor = colorFromWindowsValue(15461355);
// The phone field a jump matched.
const QColor kJumpPhoneColor = colorFromWindowsValue(16311512);
// The date mask takes the same "yyyy.MM.dd" form that today() produces for a new entry.
const QString kDateMask = QStringLiteral("9999.99.99");
const QString kZipMask = QStringLiteral("###-###");
const QString kMobileMask = QStringLiteral("###-##########");
// The first four places hold the area code and the fifth its dash. zipEnter relies on this when it
// replaces an area code.
const QString kPhoneMask = QStringLiteral("####-#########");

// The three groups in the order they are laid out: the basics with the free fields
// (two columns), then the business site and the head office. Names, addresses and
// free fields are shown trimmed; the number, dates, post codes, phones and the
// class code as stored.
const WindowFields& kFields = declareFields({"FormCorpMain", "KVC.DBF", {
    {"xEditKVM07", "KVM07", FieldShape::AsStored, {"*구분일자", kDateMask}},
    {"xEditKVM04", "KVM04", FieldShape::Trimmed, {"*고객분류", "", 10}},
    {"xEditKVM01", "KVM01", FieldShape::Trimmed, {"업 체 명", "", 30}},
    {"xEditKVC06", "KVC06", FieldShape::AsStored, {" 구분코드", "", 2}},
    {"xEditKVC08", "KVC08", FieldShape::Trimmed, {" 대표자명", "", 18}},
    {"xEditKVM13", "KVM13", FieldShape::AsStored, {"휴대폰", kMobileMask}},
    {"xEditKVC18", "KVC18", FieldShape::Trimmed, {" 담당자명", "", 18}},
    {"xEditKVM12", "KVM12", FieldShape::AsStored, {"휴대폰", kMobileMask}},
    {"xEditKVC19", "KVC19", FieldShape::Trimmed, {"*직    책", "", 10}},
    {"xEditKVM18", "KVM18", FieldShape::Trimmed, {" E - Mail", "", 34}},
    {"xEditKVM40", "KVM40", FieldShape::Trimmed, {" HomePage", "", 34}},
    {"xEditKVC09", "KVC09", FieldShape::AsStored, {"개업일자", kDateMask}},
    {"xEditKVC12", "KVC12", FieldShape::Trimmed, {"년매출액", "", 18}},
    {"xEditKVC13", "KVC13", FieldShape::Trimmed, {"종업원수", "", 18}},
    {"xEditKVC41", "KVC41", FieldShape::Trimmed, {"기타 - 1", "", 30}},
    {"xEditKVC43", "KVC43", FieldShape::Trimmed, {"기타 - 2", "", 30}},
    {"xEditKVC42", "KVC42", FieldShape::Trimmed, {"기타 - 3", "", 30}},
    {"xEditKVC44", "KVC44", FieldShape::Trimmed, {"기타 - 4", "", 30}},
    {"xEditKVC20", "KVC20", FieldShape::Trimmed, {"비고 - 1", "", 40}},
    {"xEditKVC14", "KVC14", FieldShape::Trimmed, {"비고 - 2", "", 40}},
    {"xEditKVC15", "KVC15", FieldShape::Trimmed, {"비고 - 3", "", 40}},
    {"xEditKVM21", "KVM21", FieldShape::AsStored, {"우편번호", kZipMask, 7}},
    {"xEditKVM22", "KVM22", FieldShape::Trimmed, {"주    소", "", 40}},
    {"xEditKVM23", "KVM23", FieldShape::Trimmed, {"", "", 50}},
    {"xEditKVM27", "KVM27", FieldShape::AsStored, {"전화번호", kPhoneMask}},
    {"xEditKVM28", "KVM28", FieldShape::AsStored, {"팩스번호", kPhoneMask}},
    {"xEditKVM29", "KVM29", FieldShape::AsStored, {"기타전화", kPhoneMask}},
    {"xEditKVM31", "KVM31", FieldShape::AsStored, {"우편번호", kZipMask, 7}},
    {"xEditKVM32", "KVM32", FieldShape::Trimmed, {"주    소", "", 40}},
    {"xEditKVM33", "KVM33", FieldShape::Trimmed, {"", "", 50}},
    {"xEditKVM34", "KVM34", FieldShape::AsStored, {"전화번호", kPhoneMask}},
    {"xEditKVM35", "KVM35", FieldShape::AsStored, {"팩스번호", kPhoneMask}},
    {"xEditKVM36", "KVM36", FieldShape::AsStored, {"기타전화", kPhoneMask}},
    {"xEditKVM05", "KVM05", FieldShape::AsStored, {"관리번호", "", kManagementNumberWidth}},
    // A blank permission shows ticked.
    {"CheckBoxKVM49", "KVM49", FieldShape::CheckUnlessOff, "1", "0"},
    {"CheckBoxKVM80", "KVM80", FieldShape::Check, "Y", "N"},
    {"CheckBoxKVM90", "KVM90", FieldShape::Check, "Y", "N"}}});

// Indexed by the table's order minus one, so order 3 shows "관리번호순". Its size, nine, also bounds
// the stored order in showEvent.
const QStringList kOrderNames = {QStringLiteral("업체명순"),   QStringLiteral("고객분류순"), QStringLiteral("관리번호순"),
                                 QStringLiteral("구분코드순"), QStringLiteral("구분일자순"), QStringLiteral("D.M 우편순"),
                                 QStringLiteral("사업부순"),   QStringLiteral("본사순"),     QStringLiteral("기타사항순")};
// The phones a jump compares, in the order the first match wins.
constexpr const char* kJumpPhones[] = {"KVM13", "KVM12", "KVM27", "KVM28", "KVM29", "KVM34", "KVM35", "KVM36"};
// The mobiles get the "01" start of a new entry and the mobile-prefix selection.
constexpr const char* kMobiles[] = {"KVM12", "KVM13"};
// The six fixed phones of the two address groups get area-code selection and a minimum width.
constexpr const char* kPhones[] = {"KVM27", "KVM28", "KVM29", "KVM34", "KVM35", "KVM36"};

// The fields of one address group.
struct AddressGroup {
    const char* zip;
    const char* line1;
    const char* line2;
    const char* phones[3];
    // The road-name field lists of this group, with the flag and the shown and other forms, used
    // by roadSwitch.
    const AddressPair& pair;
};
const AddressGroup kSite{"KVM21", "KVM22", "KVM23", {"KVM27", "KVM28", "KVM29"}, kSiteAddress};
const AddressGroup kOffice{"KVM31", "KVM32", "KVM33", {"KVM34", "KVM35", "KVM36"}, kOfficeAddress};

bool isEnter(int key)
{
    // Enter on the main keyboard and on the keypad count the same.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
}

// A phone with fewer digits than a number has (the "01" a new entry starts with,
// an area code alone) is no phone to test for duplicates: it would match nearly
// every company.
bool phoneTooShort(const QString& text)
{
    // Seven digits is the cut-off: six or fewer are not tested, seven or more are.
    return DigitsOf(text).size() < 7;
}

} // namespace

// A non-modal tool window that stays on top, so the caller can keep working while this window
// stays above it.
FormCorpMain::FormCorpMain(QWidget* parent) : PlacedDialog(QStringLiteral("KVCorpMain"), 100, 12, parent)
{
    setObjectName(QStringLiteral("FormCorpMain"));
    setWindowTitle(QStringLiteral(" 업체 자료관리"));
    setWindowFlag(Qt::Tool);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    side_ = std::make_unique<SideWindows>(this);
    // Side windows work from the company table opened by OpenTableKVC and keyed by the company
    // number.
    side_->Master = {OpenTableKVC, person::Number, {}};

    // The box lambda finds the field's declaration, builds its caption and edit, and records both
    // for lookup by field name. Clicks on the date, category and title captions are wired to their
    // pickers. A field kFields does not declare throws, so a misspelt name fails as the window is
    // built.
    auto box = [this](const char* field, QWidget* parent) {
        for (const BindingDef& def : kFields.bindings)
            if (def.field == QLatin1String(field)) {
                std::function<void()> onCaption;
                if (def.field == u"KVM07")
                    onCaption = [this] { pickDate(); };
                else if (def.field == u"KVM04")
                    onCaption = [this] { pickCategory(); };
                else if (def.field == u"KVC19")
                    onCaption = [this] { pickTitle(); };
                const EntryBox b = entryBox(def, parent, onCaption);
                edits_[def.field] = b.edit;
                if (b.caption)
                    captions_[def.field] = b.caption;
                return b;
            }
        throw BindingError(std::string("FormCorpMain declares no ") + field);
    };
    // Lays fields out left to right, `columns` caption-and-edit pairs per row, starting at
    // firstRow, and returns the first free row. For example, the 21 basic fields in 2 columns fill
    // rows 0 to 10 and return 11.
    auto rows = [&](QGridLayout* grid, QWidget* parent, std::initializer_list<const char*> fields, int columns, int firstRow) {
        int i = 0;
        for (const char* f : fields) {
            const EntryBox b = box(f, parent);
            const int row = firstRow + i / columns;
            const int col = (i % columns) * 2;
            if (b.caption)
                grid->addWidget(b.caption, row, col);
            grid->addWidget(b.edit, row, col + 1);
            ++i;
        }
        return firstRow + (i + columns - 1) / columns;
    };

    base_ = new QGroupBox(this);
    base_->setObjectName(QStringLiteral("GroupBoxBase"));
    auto* baseGrid = new QGridLayout(base_);
    rows(baseGrid, base_,
         {"KVM07", "KVM04", "KVM01", "KVC06", "KVC08", "KVM13", "KVC18", "KVM12", "KVC19", "KVM18", "KVM40", "KVC09",
          "KVC12", "KVC13", "KVC41", "KVC43", "KVC42", "KVC44", "KVC20", "KVC14", "KVC15"},
         2, 0);

    auto addressBox = [&](const QString& title, const QString& name, const AddressGroup& g, QCheckBox*& road,
                          const char* roadName, QCheckBox*& mail, const char* mailName) {
        auto* group = new QGroupBox(title, this);
        group->setObjectName(name);
        auto* grid = new QGridLayout(group);
        rows(grid, group, {g.zip}, 1, 0);
        road = new QCheckBox(QStringLiteral("도로명"), group);
        road->setObjectName(QString::fromLatin1(roadName));
        mail = new QCheckBox(QStringLiteral("D.M 발송"), group);
        mail->setObjectName(QString::fromLatin1(mailName));
        grid->addWidget(road, 0, 2);
        grid->addWidget(mail, 0, 3);
        rows(grid, group, {g.line1}, 1, 1);
        const EntryBox line2 = box(g.line2, group);
        grid->addWidget(line2.edit, 2, 1, 1, 3);
        grid->addWidget(edits_[g.line1], 1, 1, 1, 3);
        rows(grid, group, {g.phones[0], g.phones[1], g.phones[2]}, 3, 3);
        return std::pair{group, grid};
    };
    auto [site, siteGrid] = addressBox(QStringLiteral("사업부주소"), QStringLiteral("GroupBoxSite"), kSite, siteRoad_,
                                       "CheckBoxKVM80", siteMail_, "CheckBoxDMSite");
    // The SMS permission tick sits only in the site group's first row, under the object name
    // kFields declares for KVM49.
    sms_ = new QCheckBox(QStringLiteral("문자발송"), site);
    sms_->setObjectName(QStringLiteral("CheckBoxKVM49"));
    siteGrid->addWidget(sms_, 0, 4);
    auto [office, officeGrid] = addressBox(QStringLiteral("본사주소"), QStringLiteral("GroupBoxOffice"), kOffice,
                                           officeRoad_, "CheckBoxKVM90", officeMail_, "CheckBoxDMOffice");
    // The office grid needs nothing after the shared layout.
    Q_UNUSED(officeGrid);

    const EntryBox number = box("KVM05", this);
    auto* lastNo = new QHBoxLayout;
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("MemoKVC"));
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("LabelCount"));
    sortTitle_ = new QLabel(QStringLiteral("정렬순서"), this);
    sortTitle_->setObjectName(QStringLiteral("LabelSortTitle"));
    sortName_ = new QLabel(this);
    sortName_->setObjectName(QStringLiteral("LabelSortName"));
    lastNo->addWidget(number.caption);
    lastNo->addWidget(number.edit);
    lastNo->addWidget(sortTitle_);
    lastNo->addWidget(sortName_);
    auto* navigator = new TableNavigator(table_, this);

    keys_ = new KeyMap(this, commandButton);
    new_ = keys_->add(Qt::Key_F2, QStringLiteral("신규등록[F2]"), [this] { startNew(); });
    auto* change = keys_->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startChange(); });
    auto* del = keys_->add(Qt::Key_F4, QStringLiteral("삭제[F4]"), [this] { remove(); });
    auto* seek = keys_->add(Qt::Key_F5, QStringLiteral("자료검색[F5]"), [this] { search(); });
    auto* sort = keys_->add(Qt::Key_F6, QStringLiteral("정렬[F6]"), [this] { chooseOrder(); });
    auto* all = keys_->add(Qt::Key_F7, QStringLiteral("전체[F7]"), [this] { showAll(); });
    auto* print = keys_->add(Qt::Key_F9, QStringLiteral("출력[F9]"), [this] { printCard(); });
    // The lambdas name this-> because the local buttons save and cancel hide the member functions
    // of the same names.
    auto* save = keys_->add(Qt::Key_F12, QStringLiteral("저장[F12]"), [this] { this->save(); });
    auto* cancel = keys_->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { this->cancel(); });
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("완료[Esc]"), [this] { reject(); });
    // One record back or on, only while a new company could be begun.
    keys_->bind(Qt::Key_PageUp, [this] {
        if (new_->isEnabled())
            step(-1);
    });
    keys_->bind(Qt::Key_PageDown, [this] {
        if (new_->isEnabled())
            step(1);
    });
    new_->setObjectName(QStringLiteral("SpeedButtonNew"));
    change->setObjectName(QStringLiteral("SpeedButtonRep"));
    del->setObjectName(QStringLiteral("SpeedButtonDel"));
    seek->setObjectName(QStringLiteral("SpeedButtonSeek"));
    sort->setObjectName(QStringLiteral("SpeedButtonSort"));
    all->setObjectName(QStringLiteral("SpeedButtonAll"));
    print->setObjectName(QStringLiteral("SpeedButtonPRT"));
    save->setObjectName(QStringLiteral("BitBtnSaveOk"));
    cancel->setObjectName(QStringLiteral("BitBtnSaveCancel"));
    close->setObjectName(QStringLiteral("BitBtnExit"));

    // Builds a side button that calls a member with no arguments when clicked.
    auto sideButton = [this](const char* caption, const char* name, void (FormCorpMain::*action)()) {
        QPushButton* b = windowButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    auto* memoButton = sideButton("메 모 장", "SpeedButtonMEM", &FormCorpMain::openMemo);
    picture_ = sideButton("그림참조", "SpeedButtonIMG", &FormCorpMain::openPicture);
    auto* employees = sideButton("사원정보", "SpeedButtonSAW", &FormCorpMain::openEmployees);
    ledger_ = sideButton("거래내역", "SpeedButtonLST", &FormCorpMain::openLedger);
    equipment_ = sideButton("기타내역", "SpeedButtonCOM", &FormCorpMain::openEquipment);
    serials_ = sideButton("일련번호", "SpeedButtonMOD", &FormCorpMain::openSerials);
    auto* related = sideButton("관계인자료", "SpeedButtonREL", &FormCorpMain::openRelated);
    auto* sms = sideButton("개별문자", "SpeedButtonSMS", &FormCorpMain::sendSms);
    auto* settings = sideButton("환경설정", "SpeedButtonSET", &FormCorpMain::openSettings);
    documents_ = sideButton("문서파일", "SpeedButtonDOC", &FormCorpMain::openDocuments);
    auto* calls = sideButton("수신내역", "SpeedButtonTEL", &FormCorpMain::openCalls);
    auto* mail = sideButton("e-메일전송", "SpeedButtonMAL", &FormCorpMain::sendMail);
    auto* business = sideButton("사업자정보", "SpeedButtonSAP", &FormCorpMain::openBusiness);
    as_ = sideButton("A/S현황", "SpeedButtonASD", &FormCorpMain::showAS);
    // These four act only through On… hooks set from outside, and their enable tests below require
    // the hook. The tooltip tells the user the function is not installed.
    const QString notYet = QStringLiteral("이 기능은 아직 설치되지 않았습니다.");
    for (QPushButton* b : {ledger_, equipment_, serials_, as_})
        b->setToolTip(notYet);

    auto* sideColumn = new QVBoxLayout;
    for (QPushButton* b : {memoButton, picture_, employees, ledger_, equipment_, serials_, related, sms, settings,
                           documents_, calls, mail, business, as_})
        sideColumn->addWidget(b);
    sideColumn->addStretch();
    // The basics on the left; the addresses, the number and the memo beside them.
    auto* middle = new QVBoxLayout;
    middle->addWidget(site);
    middle->addWidget(office);
    middle->addLayout(lastNo);
    middle->addWidget(memo_, 1);
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(navigator);
    navigation->addWidget(counter_);
    navigation->addStretch();
    base_->setMinimumWidth(480);
    auto* left = new QVBoxLayout;
    left->addWidget(base_);
    left->addLayout(navigation);
    left->addStretch();
    auto* pane = new QHBoxLayout;
    pane->addLayout(left, 5);
    pane->addLayout(middle, 5);
    pane->addLayout(sideColumn);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {new_, change, del, seek, sort, all, print, save, cancel, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pane, 1);
    layout->addLayout(buttons);
    resize(1300, 600);

    // Buttons given a right or hook test depend on it. The settings button needs CanAdmin, and the
    // picture, memo, employees, related and documents buttons need CanChange.
    group_ = new EntryGroup(base_, this);
    group_->setCaptions(QStringLiteral("조회"), QStringLiteral("입력"), QStringLiteral("수정"));
    group_->addListButton(new_, CanAdd);
    group_->addListButton(change, CanChange);
    group_->addListButton(del, CanDelete);
    group_->addListButtons({seek, sort, all, sms, calls, mail, business, close});
    group_->addListButton(print, CanPrint);
    for (QPushButton* b : {memoButton, picture_, employees, related, documents_})
        group_->addListButton(b, CanChange);
    group_->addListButton(settings, CanAdmin);
    // The hook tests read the members each time, so a hook set later counts once the group
    // re-applies its state in hooksChanged.
    group_->addListButton(ledger_, [this] { return bool(OnShowLedger); });
    group_->addListButton(equipment_, [this] { return OnShowEquipment && CanChange(); });
    group_->addListButton(serials_, [this] { return OnShowSerials && CanChange(); });
    group_->addListButton(as_, [this] { return bool(OnShowAS); });
    group_->addEntryButtons({save, cancel});
    group_->setBindings(FieldBindings::attach(this, kFields));
    group_->addValueFields({siteMail_, officeMail_, memo_});
    connect(group_, &EntryGroup::stateChanged, this, &FormCorpMain::stateChanged);
    // The group and the navigator both report moves to showRecord, so a record reached either way
    // refreshes the whole pane.
    connect(group_, &EntryGroup::moved, this, &FormCorpMain::showRecord);
    connect(navigator, &TableNavigator::moved, this, &FormCorpMain::showRecord);

    // Alt+M is caught anywhere in the window, but memoKey acts only while editing.
    auto* memoShortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_M), this);
    connect(memoShortcut, &QShortcut::activated, this, &FormCorpMain::memoKey);

    // Field keys and aids.
    auto onEnter = [this](const char* field, std::function<bool()> act) {
        // Enter is swallowed, by setting the key to 0, only while editing and when the action
        // handled it. Returning false lets Enter move on as usual.
        edits_[field]->setOnKeyDown([this, act](int& key, Qt::KeyboardModifiers) {
            if (isEnter(key) && group_->editing() && act())
                key = 0;
        });
    };
    onEnter("KVM07", [this] {
        // A date box with no digits opens the calendar on Enter. A box with any digit lets Enter
        // move on.
        if (!DigitsOf(edits_["KVM07"]->text()).isEmpty())
            return false;
        pickDate();
        return true;
    });
    onEnter("KVM04", [this] {
        // A blank category, or below a blank title, opens its pick list on Enter instead of moving
        // on.
        if (!IsBlank(edits_["KVM04"]->text()))
            return false;
        pickCategory();
        return true;
    });
    onEnter("KVC19", [this] {
        if (!IsBlank(edits_["KVC19"]->text()))
            return false;
        pickTitle();
        return true;
    });
    // The duplicate test of a new entry; the key moves on afterwards.
    for (const char* f : {"KVM01", "KVM13", "KVM12", "KVM27", "KVM29", "KVM28", "KVM34", "KVM36", "KVM35"})
        onEnter(f, [this, field = QString::fromLatin1(f)] {
            TxEdit* edit = edits_[field];
            const bool phone = field != u"KVM01";
            // The test runs only in a new entry, and only when the field's switch in the settings
            // is on. It never runs for a blank box or a phone under seven digits. Enter always
            // moves on afterwards, since the action returns false.
            if (group_->state() == EntryGroup::State::New && settings_.testsDuplicates(field) &&
                !IsBlank(edit->text()) && !(phone && phoneTooShort(edit->text())))
                checkDuplicate(edit->text());
            return false;
        });
    for (const AddressGroup* g : {&kSite, &kOffice}) {
        const bool office = g == &kOffice;
        onEnter(g->zip, [this, g, office] {
            if (!IsBlank(edits_[g->line1]->text()))
                return false;
            zipEnter(office);
            return true;
        });
        onEnter(g->line1, [this, office] {
            addressEnter(office);
            return true;
        });
        TxEdit* line2 = edits_[g->line2];
        connect(line2, &TxEdit::entered, this, [this, line2] {
            if (!group_->editing() || !line2->text().trimmed().startsWith(u'('))
                return;
            QMetaObject::invokeMethod(line2, [line2] { line2->setSelection(0, 1); }, Qt::QueuedConnection);
        });
    }
    connect(siteRoad_, &QCheckBox::clicked, this, [this] { roadSwitch(false); });
    connect(officeRoad_, &QCheckBox::clicked, this, [this] { roadSwitch(true); });
    // Entering a phone selects the number after the mobile prefix or the area code.
    for (const char* f : kMobiles)
        edits_[f]->setPhonePrefix(TxEdit::PhonePrefix::Mobile);
    for (const char* f : kPhones) {
        edits_[f]->setPhonePrefix(TxEdit::PhonePrefix::AreaCode);
        // The whole number readable, area code included: never narrower than the
        // box's own width for its mask, which a wider font needs.
        edits_[f]->setMinimumWidth(std::max(110, edits_[f]->minimumWidth()));
    }
    TxEdit* numberBox = number.edit;
    // Leaving the number box of a new entry rewrites it through ManagementNumber. That is the same
    // form LocateCompany seeks a number by.
    connect(numberBox, &TxEdit::exited, this, [this, numberBox] {
        if (group_->state() == EntryGroup::State::New)
            numberBox->setText(ManagementNumber(numberBox->text()));
    });
    auto forceCase = [this](const char* field, bool upper) {
        TxEdit* edit = edits_[field];
        // Only typing triggers this, since setText does not emit textEdited. The rewrite therefore
        // cannot loop, and values set by code keep their case.
        connect(edit, &QLineEdit::textEdited, this, [edit, upper](const QString& text) {
            const QString cased = upper ? text.toUpper() : text.toLower();
            if (cased != text)
                edit->setText(cased);
        });
    };
    forceCase("KVC06", true);
    forceCase("KVM18", false);
    forceCase("KVM40", false);
    // These boxes take digits or Latin text. applySettings sets the free fields' hints from the
    // settings instead.
    for (const char* f : {"KVM07", "KVC06", "KVM13", "KVM12", "KVM18", "KVM40", "KVM21", "KVM31", "KVM27", "KVM28",
                          "KVM29", "KVM34", "KVM35", "KVM36", "KVM05"})
        edits_[f]->setInputMethodHints(Qt::ImhPreferLatin);
    // Settings apply before the first state, so captions, colours and hints are right even before
    // the tables open. showEvent applies them again.
    applySettings();
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
}

FormCorpMain::~FormCorpMain()
{
    closeTables();
}

void FormCorpMain::hooksChanged()
{
    // Setting the state it already has makes the group apply it again, so changed On… hooks reach
    // the buttons whose tests read them.
    group_->setState(group_->state());
}

bool FormCorpMain::busy() const
{
    // Busy while a new or changed company is being entered.
    return group_->editing();
}

bool FormCorpMain::openTables()
{
    const QString folder = GetDataFolder();
    // Opening order is documents (ordered by KVDOC01), then the event log, then companies. Any
    // failure closes all three, so the window never runs with only some tables open.
    if (!ShowTableError(OpenTableKVDOC(folder, docs_, false, false)) ||
        !ShowTableError(docs_.setOrder(QStringLiteral("KVDOC01"))) || !ShowTableError(OpenEventLog(folder, log_, true)) ||
        !ShowTableError(OpenTableKVC(folder, table_, true, false))) {
        closeTables();
        return false;
    }
    return true;
}

void FormCorpMain::closeTables()
{
    docs_.close();
    log_.close();
    table_.close();
}

void FormCorpMain::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // An open table marks the window as set up, so a later show after a hide keeps the record and
    // the order.
    if (event->spontaneous() || table_.isOpen())
        return;
    // Reset on each opening; LocateCompany sets it again when it brings the window up.
    OpenedByJump = false;
    applyFormColor(this);
    if (!openTables())
        return;
    applySettings();
    // A missing key reads as "1" and a non-number gives 0. The clamp turns 0 into 1 and anything
    // above nine into 9.
    const int order = ReadStringSetting(kSection, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
    ShowTableError(table_.setOrder(std::clamp(order, 1, int(kOrderNames.size()))));
    // The window opens on the last record of the chosen order.
    ShowTableError(table_.goBottom());
    group_->setState(EntryGroup::State::Viewing);
    showRecord();
}

void FormCorpMain::done(int result)
{
    // Closing while a company is entered is a cancel: asked, and "no" keeps the entry.
    if (!group_->askCancel())
        return;
    if (table_.isOpen()) {
        // Remembered for the next showing; unkept, it opens in the earlier order.
        std::ignore = WriteStringSetting(kSection, QStringLiteral("SORT"), QString::number(std::max(table_.order(), 1)));
        closeTables();
    }
    // After a jump, the window that asked for it is brought back to the front.
    if (CallerForm && CallerForm->isVisible()) {
        CallerForm->raise();
        CallerForm->activateWindow();
    }
    PlacedDialog::done(result);
}

void FormCorpMain::applySettings()
{
    // Reloaded from the file each time. Captions change only on the labels of the renamable
    // fields.
    settings_ = LoadSettings();
    for (const CorpCaptionKey& k : CorpCaptionKeys()) {
        const QString field = QString::fromLatin1(k.field);
        // Fields without a caption label keep no renamed text.
        if (QLabel* label = captions_.value(field))
            label->setText(settings_.caption(field));
        // Korean or Latin input: a hint to the input method, which is all a program
        // can ask of it here.
        if (k.hasInputMode)
            edits_[field]->setInputMethodHints(settings_.koreanInput(field) ? Qt::ImhNone : Qt::ImhPreferLatin);
    }
    for (const CorpDuplicateSwitch& d : CorpDuplicateSwitches())
        if (QLabel* label = captions_.value(QString::fromLatin1(d.field))) {
            QPalette p = label->palette();
            // Red marks a field whose duplicate test is on, and black one whose test is off.
            p.setColor(QPalette::WindowText, settings_.duplicates.value(QString::fromLatin1(d.key)) ? Qt::red : Qt::black);
            label->setPalette(p);
        }
    // Both post codes are shown again because NOZIP may have changed.
    for (const bool office : {false, true})
        putZip(office, edits_[(office ? kOffice : kSite).zip]->text());
}

void FormCorpMain::putZip(bool office, const QString& zip)
{
    // The box types the dash of a lot-number code ("###-###") for the user, unless
    // NOZIP says not to. A code of another form (a five-digit road-name code) is
    // shown and kept as it is (masked_value.h); an empty box of a road-name address
    // waits for such a code.
    const bool empty = QString(zip).remove(QLatin1Char('-')).trimmed().isEmpty();
    const bool road = (office ? officeRoad_ : siteRoad_)->isChecked();
    // An empty mask means no mask. The code goes without "###-###" when NOZIP is set, or when the
    // box is empty and the road-name tick is on.
    ShowPostCode(*edits_[(office ? kOffice : kSite).zip], zip, settings_.noZip || (empty && road) ? QString() : kZipMask);
}

bool FormCorpMain::hasRecord() const
{
    // A position before the first record counts as no record, as well as one past the last.
    return table_.isOpen() && !table_.eof() && !table_.bof();
}

QString FormCorpMain::storedNumber() const
{
    return hasRecord() ? table_.text(person::Number) : QString();
}

QString FormCorpMain::storedName() const
{
    return hasRecord() ? table_.trimmed(person::Name) : QString();
}

QString FormCorpMain::orderName() const
{
    const int order = table_.isOpen() ? table_.order() : 1;
    // An order outside one to nine shows no name.
    return order >= 1 && order <= kOrderNames.size() ? kOrderNames[order - 1] : QString();
}

void FormCorpMain::paintFields(bool editing)
{
    for (TxEdit* edit : std::as_const(edits_))
        edit->setColor(editing ? QColor(Qt::white) : kViewingColor);
    // The number can be typed only in a new entry; in a change it is fixed.
    edits_[person::Number]->setReadOnly(group_->state() != EntryGroup::State::New);
    if (group_->state() != EntryGroup::State::New)
        edits_[person::Number]->setColor(kViewingColor);
    QPalette palette = memo_->palette();
    // The memo is white on blue while editing, and blue text on the window colour while viewing.
    palette.setColor(QPalette::Base, editing ? QColor(Qt::blue) : palette.color(QPalette::Window));
    palette.setColor(QPalette::Text, editing ? QColor(Qt::white) : QColor(Qt::blue));
    memo_->setPalette(palette);
}

void FormCorpMain::stateChanged()
{
    paintFields(group_->editing());
}

void FormCorpMain::showRecord()
{
    if (!table_.isOpen())
        return;
    paintFields(group_->editing());
    // The group copies the current record into the bound boxes.
    ShowTableError(group_->show(table_));
    const bool none = !hasRecord();
    // Each post code in the form of its box, from the record as stored.
    for (const bool office : {false, true}) {
        const char* zip = (office ? kOffice : kSite).zip;
        // With no record, or in a new entry, the box's own text is shown again. Otherwise the
        // stored code is re-shown in the box's current form.
        putZip(office, none || group_->state() == EntryGroup::State::New ? edits_[zip]->text()
                                                                          : table_.text(QString::fromLatin1(zip)));
    }
    if (!group_->editing()) {
        // The mailing choice is "1" for site, "2" for office and "3" for both; any other value
        // ticks neither. It is set only while viewing, so ticks the user changed survive a refresh
        // during entry.
        const QString mailing = none ? QString() : table_.trimmed(person::LabelChoice);
        siteMail_->setChecked(mailing == u"1" || mailing == u"3");
        officeMail_->setChecked(mailing == u"2" || mailing == u"3");
    }
    // With no record, the counter shows 0 over the live total, for example "0 / 12".
    counter_->setText(QStringLiteral("%1 / %2").arg(none ? 0 : table_.liveRecNo()).arg(table_.liveRecordCount()));
    const Owner owner{OwnerKind::Company, storedNumber()};
    if (none)
        memo_->clear();
    else
        LoadMemoFile(*memo_, joinPath(GetDataFolder(), owner.memoFile()));
    sortTitle_->setText(QStringLiteral("정렬순서"));
    sortName_->setText(orderName());
    // The picture caption changes when the company's picture file exists.
    const bool hasPicture = !none && QFileInfo::exists(resolvePath(joinPath(GetDataFolder(), owner.pictureFile())));
    picture_->setText(hasPicture ? QStringLiteral("그림있음") : QStringLiteral("그림참조"));
    bool hasDocuments = false;
    if (!none && docs_.isOpen()) {
        const xb::Result<bool> found = docs_.seek(owner.key());
        // A seek alone is not trusted: the row must carry exactly this key and a positive KVDOC02
        // for the documents caption to change.
        hasDocuments = found.ok() && *found && !docs_.eof() && docs_.text(QStringLiteral("KVDOC01")) == owner.key() &&
                       docs_.integer(QStringLiteral("KVDOC02")) > 0;
    }
    documents_->setText(hasDocuments ? QStringLiteral("문서있음") : QStringLiteral("문서파일"));
    // AddPic opens the picture with every record shown, but only when the picture button is
    // enabled.
    if (settings_.addPic && !none && picture_->isEnabled())
        openPicture();
    // Every refresh drops the call key. startChange and LocateCompany set it again after calling
    // here.
    CallKey.clear();
}

void FormCorpMain::step(int move)
{
    // Paging is ignored while editing, so an entry is never shown over another record.
    if (group_->editing() || !table_.isOpen())
        return;
    // Paging moves one record in the current order and then redraws the pane.
    ShowTableError(StepTable(table_, move < 0 ? TableStep::Prior : TableStep::Next));
    showRecord();
}

CompanyEntry FormCorpMain::entry() const
{
    CompanyEntry e;
    const FieldBindings& bindings = group_->bindings();
    const FieldBindings::Values values = bindings.values();
    // Values pair with kFields by position. The loop stops at the shorter list, so neither is read
    // past its end.
    for (int i = 0; i < kFields.bindings.size() && i < int(values.size()); ++i)
        e.fields.insert(kFields.bindings[i].field, values[size_t(i)]);
    e.siteMail = siteMail_->isChecked();
    e.officeMail = officeMail_->isChecked();
    e.smsAllowed = sms_->isChecked();
    e.siteRoad = siteRoad_->isChecked();
    e.officeRoad = officeRoad_->isChecked();
    e.memo = memo_->toPlainText().split(u'\n');
    // Splitting an empty memo gives one empty line, so an empty memo is stored as no lines at all.
    if (memo_->toPlainText().isEmpty())
        e.memo.clear();
    e.callKey = CallKey;
    return e;
}

void FormCorpMain::startNew()
{
    if (!table_.isOpen() || group_->editing())
        return;
    // A new company begun by hand is no company of the call shown before.
    CallKey.clear();
    // The road-name ticks survive the clear, so a run of road-name entries keeps the setting.
    const bool siteRoad = siteRoad_->isChecked();
    const bool officeRoad = officeRoad_->isChecked();
    group_->setState(EntryGroup::State::New);
    group_->bindings().clear();
    memo_->clear();
    // Both mobiles start with "01", which phoneTooShort keeps out of the duplicate test.
    for (const char* f : kMobiles)
        edits_[f]->setText(QStringLiteral("01"));
    // The default mailing choice for new companies: 1 ticks the site, 2 the office and 3 both.
    const int found = ReadFoundChoice(kEventCompany);
    siteMail_->setChecked(found == 1 || found == 3);
    officeMail_->setChecked(found == 2 || found == 3);
    sms_->setChecked(true);
    siteRoad_->setChecked(siteRoad);
    officeRoad_->setChecked(officeRoad);
    for (const bool office : {false, true})
        putZip(office, QString());
    paintFields(true);
    // A proposed number fills the box, and the last number used shows where the sort name stood.
    // On failure the number box stays empty.
    const xb::Result<NumberProposal> proposal = SuggestOwnerNumber(table_, OwnerKind::Company);
    if (ShowTableError(proposal.status())) {
        sortTitle_->setText(QStringLiteral("LastNo"));
        sortName_->setText(proposal->lastNumber.trimmed());
        edits_[person::Number]->setText(proposal->number);
    }
    // A new company is dated today.
    edits_[person::Registered]->setText(today());
    edits_[person::Number]->setFocus();
}

void FormCorpMain::startChange()
{
    if (!hasRecord() || group_->editing())
        return;
    // What another seat saved since this record was shown comes into the pane.
    if (!group_->beginChange(table_))
        return;
    const QString callKey = CallKey;   // a change of the company a call led to keeps the call
    showRecord();
    CallKey = callKey;
    group_->setState(EntryGroup::State::Change);
    // A snapshot of the entry as the change begins. save() passes it to SaveRecord as the state
    // the change started from.
    editStart_ = std::make_unique<CompanyEntry>(entry());
    edits_[person::Registered]->setFocus();
}

bool FormCorpMain::save()
{
    // Not editing counts as saved, so LocateCompany and NewFromCall go ahead.
    if (!group_->editing())
        return true;
    const bool adding = group_->state() == EntryGroup::State::New;
    if (!adding && !hasRecord())
        return false;
    // A date that is no day, a phone that is no number, is told before the questions
    // of a new number.
    if (!group_->checkBoxes())
        return false;
    CompanyEntry e = entry();
    // Only changes carry the snapshot; a new entry has none.
    if (!adding)
        e.since = editStart_.get();
    const bool saved = SaveRecord(*group_, table_, log_, e);
    if (!saved) {
        if (adding) {
            // The number may have been given anew before the user stopped.
            edits_[person::Number]->setText(e.fields.value(QString::fromLatin1(person::Number)));
            return false;
        }
        // Renumbered elsewhere (the check said so): back to viewing. (A company
        // deleted elsewhere the group has left already.)
        if (group_->editing() && table_.text(person::Number) != e.value(person::Number)) {
            group_->setState(EntryGroup::State::Viewing);
            showRecord();
        }
        return false;
    }
    // The snapshot belongs to one change and is dropped once it is written.
    editStart_.reset();
    showRecord();
    return true;
}

void FormCorpMain::cancel()
{
    // A "no" to the cancel question keeps the entry and its snapshot.
    if (!group_->editing() || !group_->askCancel())
        return;
    // After a cancel, showRecord puts the stored record back into the boxes.
    editStart_.reset();
    showRecord();
}

void FormCorpMain::remove()
{
    if (!table_.isOpen())
        return;
    DeleteCompany(table_, log_);
    // Deleting the last record leaves the table at its end, so it goes back to the new last
    // record.
    if (table_.eof())
        ShowTableError(table_.goBottom());
    showRecord();
}

void FormCorpMain::search()
{
    const CorpChoice chosen = SeekCompany(QString(), this);
    // Record numbers are used as they come from the search, so the current order does not matter.
    if (chosen.chosen && table_.isOpen())
        ShowTableError(table_.go(chosen.RecordNo));
    showRecord();
}

void FormCorpMain::chooseOrder()
{
    if (!table_.isOpen())
        return;
    FormCorpSort sort(table_, this);
    sort.exec();
    showRecord();
}

void FormCorpMain::showAll()
{
    if (!table_.isOpen())
        return;
    FormCorpAll all(table_, this);
    all.exec();
    // The shared set can come back at its end, so it is moved to the last record before showing.
    if (table_.eof())
        ShowTableError(table_.goBottom());
    showRecord();
}

void FormCorpMain::printCard()
{
    if (!hasRecord())
        return;
    KVPrt21 card;
    card.DataSet = &table_;
    card.FromList = false;
    card.PrintCompanyCard(QStringLiteral("업체카드 인쇄"));
    showRecord();
    // This window is brought back to the front after the print dialog.
    activateWindow();
}

SideOwner FormCorpMain::sideOwner() const
{
    // The number comes from the stored record, and the name from the box, trimmed.
    return {Owner{OwnerKind::Company, storedNumber()}, edits_[person::Name]->text().trimmed(), {}, {}};
}

void FormCorpMain::openMemo()
{
    if (!hasRecord())
        return;
    side_->openMemo(sideOwner(), {memo_->width(), memo_->font().pointSize(), settings_.goMemo});
    showRecord();
}

void FormCorpMain::openPicture()
{
    if (!hasRecord())
        return;
    SideOwner o = sideOwner();
    // These side windows take the number from the box rather than from the stored record.
    o.owner.number = edits_[person::Number]->text();
    // Uses the site address when the site mailing tick is on, and the office address otherwise.
    const AddressGroup& g = siteMail_->isChecked() ? kSite : kOffice;
    o.address1 = edits_[g.line1]->text().trimmed();
    o.address2 = edits_[g.line2]->text().trimmed();
    // The picture window is handed over on each call, so one set after construction is still used.
    side_->PictureWindow = PictureWindow;
    side_->openPicture(o);
}

void FormCorpMain::openEmployees()
{
    if (!hasRecord())
        return;
    FormKVCorpMember members(this);
    members.CompanyNo = table_.text(person::Number);
    members.CompanyName = table_.trimmed(person::Name);
    // Unlike openPicture, the test here is on the office tick: the office address when it is on,
    // the site address otherwise. All values come from the stored record, not the boxes.
    const bool office = officeMail_->isChecked();
    const AddressGroup& g = office ? kOffice : kSite;
    members.Zip = table_.text(QString::fromLatin1(g.zip));
    members.Address1 = table_.trimmed(QString::fromLatin1(g.line1));
    members.Address2 = table_.trimmed(QString::fromLatin1(g.line2));
    // The first two phones of the group are passed on as the telephone and the fax.
    members.Tel = table_.text(QString::fromLatin1(g.phones[0]));
    members.Fax = table_.text(QString::fromLatin1(g.phones[1]));
    members.exec();
}

void FormCorpMain::openLedger()
{
    if (OnShowLedger && hasRecord())
        OnShowLedger(this, storedNumber(), storedName());
}

void FormCorpMain::openEquipment()
{
    // Equipment is keyed by the related-persons key of the company rather than by the bare number.
    if (OnShowEquipment && hasRecord())
        OnShowEquipment(this, RelatedPersonsKey(OwnerKind::Company, storedNumber()), storedName());
}

void FormCorpMain::openSerials()
{
    if (OnShowSerials && hasRecord())
        OnShowSerials(this, storedNumber(), storedName());
}

void FormCorpMain::openRelated()
{
    if (hasRecord())
        side_->openRelated(sideOwner());
}

void FormCorpMain::sendSms()
{
    TxSMS job;
    // The message goes in mode "P" to the contact person, at the mobile box's number. It needs no
    // record, so blank boxes are sent as they stand.
    job.Mode = QStringLiteral("P");
    job.DataSet = &table_;
    job.Name = edits_["KVC18"]->text().trimmed();
    job.Phone = edits_[person::Mobile]->text().trimmed();
    job.Message = QString();
    moduleHooks().sendSms(job);
}

void FormCorpMain::openSettings()
{
    FormCorpMainSet set(this);
    // Settings are re-applied only on OK. The record is redrawn either way.
    if (set.exec() == QDialog::Accepted)
        applySettings();
    showRecord();
}

void FormCorpMain::openDocuments()
{
    if (!hasRecord())
        return;
    SideOwner o = sideOwner();
    o.owner.number = edits_[person::Number]->text();
    side_->openDocuments(o);
    showRecord();
}

void FormCorpMain::openCalls()
{
    if (!hasRecord())
        return;
    SideOwner o = sideOwner();
    o.owner.number = edits_[person::Number]->text();
    side_->openCalls(o);
}

void FormCorpMain::sendMail()
{
    MailRequest request;
    // Like the SMS, mail goes in mode "P" with the name and e-mail from the boxes, and needs no
    // record.
    request.mode = QStringLiteral("P");
    request.name = edits_[person::Name]->text().trimmed();
    request.email = edits_[person::Email]->text().trimmed();
    moduleHooks().sendMail(request);
}

void FormCorpMain::openBusiness()
{
    if (!hasRecord())
        return;
    SideOwner o = sideOwner();
    o.owner.number = edits_[person::Number]->text();
    // Business details always use the site address, whatever the mailing ticks say.
    o.address1 = edits_["KVM22"]->text().trimmed();
    o.address2 = edits_["KVM23"]->text().trimmed();
    side_->openBusiness(o, {edits_["KVC08"]->text().trimmed(), edits_["KVC18"]->text().trimmed(),
                            edits_[person::Mobile]->text().trimmed(), edits_[person::Email]->text().trimmed()});
}

void FormCorpMain::showAS()
{
    if (OnShowAS && hasRecord())
        OnShowAS(edits_[person::Number]->text(), edits_[person::Name]->text().trimmed());
}

void FormCorpMain::memoKey()
{
    // A memo line opens only while editing, with GoMemo deciding how.
    if (group_->editing())
        OpenMemoLine(*memo_, settings_.goMemo);
}

void FormCorpMain::pickDate()
{
    if (!group_->editing())
        return;
    // The calendar starts from the box's current date; a cancelled pick leaves it unchanged.
    QString date = edits_[person::Registered]->text();
    if (PickDate(date, this))
        edits_[person::Registered]->setText(date);
}

void FormCorpMain::pickCategory()
{
    if (!group_->editing())
        return;
    TxTable pick;
    if (pick.PickValue(QStringLiteral("KVM04"), this))
        edits_[person::Category]->setText(pick.Value);
}

void FormCorpMain::pickTitle()
{
    if (!group_->editing())
        return;
    TxTable pick;
    if (pick.PickValue(QStringLiteral("KVM26"), this))
        edits_["KVC19"]->setText(SubStrPadded(pick.Value, 1, 10).trimmed());
}

void FormCorpMain::checkDuplicate(const QString& value)
{
    // Stripped the same way as FormCorpDupe does. Stripping again there changes nothing.
    QString words = value;
    words.remove(u' ');
    words.remove(u'-');
    if (words.isEmpty() || !table_.isOpen())
        return;
    // Counted on a data set of its own: the window's table stays where it stands.
    QtTable matches;
    if (!ShowTableError(OpenTableKVC(GetDataFolder(), matches, false, false)))
        return;
    const SearchOutcome counted = FilterAndCount(matches, ContainsFilter(person::NamesSearchKey, words));
    // Only the count is needed here, so the second set closes at once.
    matches.close();
    // With no matches, or on an error, no list opens and the entry goes on.
    if (!ShowTableError(counted.status) || counted.count <= 0)
        return;
    FormCorpDupe dupe(words, this);
    if (dupe.exec() != QDialog::Accepted || dupe.ChosenRecNo == 0)
        return;
    // Going to a duplicate gives up the new entry. A "no" keeps the entry and stays put.
    if (!group_->askCancel())
        return;
    ShowTableError(table_.go(dupe.ChosenRecNo));
    showRecord();
}

void FormCorpMain::fillAddress(bool office, const QString& zip, const QString& address1, const QString& address2)
{
    const AddressGroup& g = office ? kOffice : kSite;
    // The code goes through putZip so it takes the current box form.
    putZip(office, zip);
    edits_[g.line1]->setText(address1);
    edits_[g.line2]->setText(address2);
}

void FormCorpMain::zipEnter(bool office)
{
    const AddressGroup& g = office ? kOffice : kSite;
    QCheckBox* road = office ? officeRoad_ : siteRoad_;
    TxZipCode zip;
    // The lookup gets the current road-name tick and sets it to the form it returned.
    if (!zip.LookupZip(edits_[g.zip]->text(), edits_[g.line1]->text(), edits_[g.line2]->text(), road->isChecked(), this))
        return;
    road->setChecked(zip.RoadName);
    fillAddress(office, zip.Zip, zip.Address1, zip.Address2);
    for (const char* phone : g.phones)
        edits_[phone]->setText(zip.AreaCode + QLatin1Char('-') + edits_[phone]->text().mid(5));
    edits_[g.line1]->setFocus();
    edits_[g.line1]->end(false);
}

void FormCorpMain::addressEnter(bool office)
{
    const AddressGroup& g = office ? kOffice : kSite;
    TxEdit* line1 = edits_[g.line1];
    if (!IsBlank(line1->text()) && edits_[g.zip]->text().trimmed() != u"-") {
        focusNextChild();
        return;
    }
    QCheckBox* road = office ? officeRoad_ : siteRoad_;
    TxZipCode zip;
    if (zip.SeekAddress(line1->text(), edits_[g.line2]->text(), road->isChecked(), this)) {
        road->setChecked(zip.RoadName);
        fillAddress(office, zip.Zip, zip.Address1, zip.Address2);
        for (const char* phone : g.phones)
            edits_[phone]->setText(zip.AreaCode + QLatin1Char('-') + edits_[phone]->text().mid(5));
    }
    TxEdit* line2 = edits_[g.line2];
    line2->setFocus();
    line2->setSelection(0, 1);
}

void FormCorpMain::roadSwitch(bool office)
{
    if (!group_->editing())
        return;
    const AddressGroup& g = office ? kOffice : kSite;
    const AddressPair& pair = g.pair;
    QCheckBox* road = office ? officeRoad_ : siteRoad_;
    // Changing means editing a stored record; a new entry never counts.
    const bool changing = group_->state() == EntryGroup::State::Change && hasRecord();
    auto stored = [this](const char* f) { return table_.text(QString::fromLatin1(f)); };
    auto showStored = [&](const char* const fields[3]) {
        fillAddress(office, stored(fields[0]), stored(fields[1]).trimmed(), stored(fields[2]).trimmed());
    };
    if (changing && stored(pair.flag).trimmed() == u"Y") {
        // Both forms are kept: the switch only shows the other one.
        showStored(road->isChecked() ? pair.shown : pair.other);
    } else if (road->isChecked() && !IsBlank(edits_[g.line1]->text())) {
        QString address1, postCode, address2;
        const QString address = edits_[g.line1]->text().trimmed() + QLatin1Char(' ') + edits_[g.line2]->text().trimmed();
        if (ConvertToRoadAddress(programFolder(), address, address1, postCode, address2))
            fillAddress(office, postCode, address1, address2);
    } else if (changing) {
        showStored(pair.shown);
    } else if (IsBlank(edits_[g.zip]->text().remove(QLatin1Char('-')))) {
        putZip(office, QString());   // an empty box takes the codes of the form chosen
    }
    road->setFocus();
    // Focus goes to the tick and then on, so typing resumes after it.
    focusNextChild();
}

void FormCorpMain::markPhone(const QString& phone)
{
    // Compared by digits only, so "02-123-4567" matches a box holding "021234567".
    const QString digits = DigitsOf(phone);
    if (digits.isEmpty())
        return;
    // Only the first match in kJumpPhones order is coloured.
    for (const char* f : kJumpPhones)
        if (DigitsOf(edits_[f]->text()) == digits) {
            edits_[f]->setColor(kJumpPhoneColor);
            return;
        }
}

void FormCorpMain::LocateCompany(QWidget* callerForm, const QString& phone, const QString& number, const QString& callKey)
{
    OpenedByJump = true;
    CallerForm = callerForm;
    // An entry that is not saved (the new-number question declined, a lock refused)
    // stays, and the jump does not happen: moving on would show the record found in
    // the entry's state, and the next save would write it as a copy.
    if (group_->editing() && !save() && group_->editing()) {
        ShowMessageOK(QString::fromUtf8(kCorpJumpStopped));
        return;
    }
    if (!table_.isOpen())
        return;
    // The order, the record and the end state are kept so the window can return to them.
    const int order = table_.order();
    const std::uint32_t recNo = table_.recNo();
    const bool atEnd = table_.eof();
    bool found = false;
    if (ShowTableError(table_.setOrder(person::Number))) {
        const QString key = ManagementNumber(number);
        const xb::Result<bool> seek = table_.seek(key);
        // Found only when the seek lands on a record whose number equals the ManagementNumber form
        // exactly.
        found = seek.ok() && *seek && !table_.eof() && table_.text(person::Number) == key;
        if (!found)
            ShowTableError(atEnd ? table_.goBottom() : table_.go(recNo));
    }
    // The order comes back without moving off the record shown.
    const std::uint32_t shown = table_.recNo();
    const bool shownAtEnd = table_.eof();
    ShowTableError(table_.setOrder(order));
    ShowTableError(shownAtEnd ? table_.goBottom() : table_.go(shown));
    showRecord();
    // The call belongs to the company asked for, never to the one that stayed.
    if (found)
        CallKey = callKey;
    // Marked after showRecord, whose paintFields would otherwise reset the colour.
    if (!IsBlank(phone))
        markPhone(phone);
}

void FormCorpMain::NewFromCall(const QString& phone, const QString& callKey)
{
    // As with a jump: an entry that is not saved stays, and nothing of it is lost.
    if (group_->editing() && !save() && group_->editing()) {
        ShowMessageOK(QString::fromUtf8(kCorpNewCallStopped));
        return;
    }
    // The companion's 신규 is no key of this window: the right is asked here.
    if (!CheckWriteRight(WriteRight::Add))
        return;
    startNew();
    // startNew may not begin, for example with the table closed; then no phone or call key is set.
    if (!group_->editing())
        return;
    // A phone starting with "01" goes to the mobile box, any other to the first phone box, fitted
    // to that box's form.
    TxEdit* box = edits_[phone.startsWith(QStringLiteral("01")) ? person::Mobile : person::Phone1];
    box->setText(PhoneForBox(*box, phone));
    // Set after startNew, which clears the call key.
    CallKey = callKey;
}

} // namespace nq
