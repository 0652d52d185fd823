/*
 * Edits the login users and two login switches in a dialog with one row per login slot, holding a
 * name, ID, password and a button for each right. The constructor reads the slots into slots_, the
 * working copy, and into read_, the copy as read, and it remembers both switches as read. Flag
 * buttons change slots_ immediately, while names, IDs and passwords are taken from the edits only
 * in confirm. confirm hashes the passwords, writes the users against read_, and then writes only
 * the switches changed here. It accepts only when every write succeeded, and done closes the
 * table.
 */
#include "common/windows/form_kv_pass21.h"

#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nq {
namespace {

// field is the prefix of each cell's object name; heading and hint are UTF-8 text for the column
// heading and the tooltips.
struct FlagColumn {
    const char* field;
    const char* heading;
    const char* hint;
};

// The cells in screen order: add, change, delete, print, money books, transfers,
// administrator, state.
const FlagColumn kFlagColumns[FormKVPass21::kFlags] = {
    {"UserAdd", "입력\n권한", "신규로 자료를 추가하는 작업이 가능한지 지정합니다."},
    {"UserRep", "수정\n권한", "기존 자료를 수정하는 작업이 가능한지 지정합니다."},
    {"UserDel", "삭제\n권한", "자료를 삭제하는 작업이 가능한지 지정합니다."},
    {"UserPrt", "보고서\n출  력", "보고서를 출력하는 작업이 가능한지 지정합니다."},
    {"UserCos", "금 전\n관 리", "금전관리 작업이 가능한지 지정합니다."},
    {"UserCMS", "자 동\n이 체", "자동이체 작업이 가능한지 지정합니다."},
    {"UserSup", "관리자\n기  능", "관리자 기능을 사용할 수 있는지 지정합니다."},
    {"UserEna", "사용\n중지", "현재 위치의 사용자에 대하여 로그인 자체를 금지합니다."},
};

QString slotName(const char* kind, int slot)
{
    // Appends the slot as two digits, so ("UserAdd", 3) gives UserAdd03, the object name of slot
    // 3's add-right cell.
    return QStringLiteral("%1%2").arg(QString::fromLatin1(kind)).arg(slot, 2, 10, QLatin1Char('0'));
}

} // namespace

QString* FormKVPass21::flagOf(UserRec& user, int flag)
{
    // The order here must match kFlagColumns, since one flag index picks both the column and the
    // field; flag must be in 0..kFlags-1.
    QString* flags[kFlags] = {&user.UserAdd, &user.UserRep, &user.UserDel, &user.UserPrt,
                              &user.UserCos, &user.UserCMS, &user.UserSup, &user.UserEna};
    return flags[flag];
}

FormKVPass21::FormKVPass21(QWidget* parent)
    : PlacedDialog({}, 0, 0, parent)
{
    setObjectName(QStringLiteral("FormKVPass21"));
    setWindowTitle(QStringLiteral(" 로그인 - 사용자 등록(ID/Password)"));
    // The dialog is kept above other windows while it is open.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* rowsWidget = new QWidget;
    auto* grid = new QGridLayout(rowsWidget);
    grid->setVerticalSpacing(1);
    const QStringList headings = {"No", "사용자명", "아이디", "패스워드"};
    // The first four columns are No, name, ID and password; the flag columns start at grid column
    // 4.
    for (int c = 0; c < headings.size(); ++c)
        grid->addWidget(new QLabel(headings[c], rowsWidget), 0, c, Qt::AlignCenter);
    for (int f = 0; f < kFlags; ++f) {
        auto* heading = new QLabel(QString::fromUtf8(kFlagColumns[f].heading), rowsWidget);
        heading->setAlignment(Qt::AlignCenter);
        heading->setToolTip(QString::fromUtf8(kFlagColumns[f].hint));
        grid->addWidget(heading, 0, 4 + f);
    }
    // Slot n sits in grid row n, because row 0 holds the headings, and at index n-1 in both rows_
    // and slots_.
    for (int n = 1; n <= kLoginSlots; ++n) {
        Row& row = rows_[std::size_t(n - 1)];
        grid->addWidget(new QLabel(QString::number(n), rowsWidget), n, 0, Qt::AlignRight);
        row.name = new TxEdit(rowsWidget);
        row.name->setObjectName(slotName("xEditUserName", n));
        row.name->setMaxLength(10);
        row.id = new TxEdit(rowsWidget);
        row.id->setObjectName(slotName("xEditUserID", n));
        row.id->setMaxLength(14);
        // The ID and password edits hint at Latin input, matching the note shown below that Korean
        // is not supported.
        row.id->setInputMethodHints(Qt::ImhLatinOnly);
        row.password = new TxEdit(rowsWidget);
        row.password->setObjectName(slotName("xEditUserPass", n));
        row.password->setMaxLength(14);
        // The password is masked and is never filled in from the stored value; showSlots only sets
        // a placeholder.
        row.password->setEchoMode(QLineEdit::Password);
        row.password->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhHiddenText);
        grid->addWidget(row.name, n, 1);
        grid->addWidget(row.id, n, 2);
        grid->addWidget(row.password, n, 3);
        // Slot 1's name cannot be edited; its flags also ignore clicks and are not coloured.
        if (n == 1)
            row.name->setReadOnly(true);
        for (int f = 0; f < kFlags; ++f) {
            auto* cell = new QPushButton(rowsWidget);
            cell->setObjectName(slotName(kFlagColumns[f].field, n));
            cell->setFlat(true);
            // Flag cells take no focus, so Tab moves only between the edits; each click toggles
            // flag f of slot n.
            cell->setFocusPolicy(Qt::NoFocus);
            cell->setToolTip(QString::fromUtf8(kFlagColumns[f].hint));
            cell->setFixedWidth(52);
            connect(cell, &QPushButton::clicked, this, [this, n, f] { toggle(n, f); });
            row.flags[std::size_t(f)] = cell;
            grid->addWidget(cell, n, 4 + f);
        }
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(rowsWidget);
    scroll->setWidgetResizable(true);

    passNoUse_ = new QCheckBox(
        QStringLiteral("1. 로그인 기능을 사용하지 않습니다 ( 위에서 설정한 권한기능이 무시됩니다 )"), this);
    passNoUse_->setObjectName(QStringLiteral("CheckBoxPassNoUse"));
    seekLog_ = new QCheckBox(
        QStringLiteral("2. 고객검색을 하면 로그파일을 기록합니다  ( 시스템점검의 작업이력에서 조회 )"), this);
    seekLog_->setObjectName(QStringLiteral("CheckBoxSeekLogOk"));
    auto* keys = new KeyMap(this);
    save_ = keys->add(Qt::Key_F12, QStringLiteral("확인[F12]"), [this] { confirm(); });
    auto* cancel = keys->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(passNoUse_);
    layout->addWidget(seekLog_);
    layout->addWidget(new QLabel(QStringLiteral("아이디와 패스워드는 알파벳과 숫자만 가능하며 한글은 지원되지않으며 "
                                                "대소문자를 구분하지 않습니다."),
                                 this));
    layout->addWidget(
        new QLabel(QStringLiteral("전산관리자 아이디와 패스워드를 생략하면 로그인기능이 정상적으로 동작하지 않습니다."), this));
    layout->addLayout(buttons);
    resize(980, 640);

    // Saving needs administrator rights, and the button is disabled again below when the users
    // cannot be read; confirm checks this button.
    save_->setEnabled(CanAdmin());
    // The switches are kept as read so that confirm can tell which ones the user changed.
    passNoUseRead_ = ReadPassNoUse() == u"Y";
    seekLogRead_ = ReadSeekLogOk() == u"Y";
    passNoUse_->setChecked(passNoUseRead_);
    seekLog_->setChecked(seekLogRead_);
    xb::Result<LoginSlots> read = ReadLoginUsers(table_);
    // On a read error the save stays disabled; on success both slots_ and read_ start from the
    // stored users.
    if (!ShowTableError(read.status()))
        save_->setEnabled(false);
    else
        slots_ = read_ = *read;
    showSlots();
}

void FormKVPass21::showSlots()
{
    for (int n = 1; n <= kLoginSlots; ++n) {
        const UserRec& user = slots_[std::size_t(n - 1)];
        Row& row = rows_[std::size_t(n - 1)];
        row.name->setText(user.UserName);
        row.id->setText(user.UserID);
        // The password edit always starts empty; the placeholder only says that a value is stored,
        // and an empty edit at confirm keeps it.
        row.password->clear();
        row.password->setPlaceholderText(user.UserPass.isEmpty() ? QString() : QStringLiteral("(저장됨)"));
        for (int f = 0; f < kFlags; ++f)
            paintFlag(n, f);
    }
}

void FormKVPass21::paintFlag(int slot, int flag)
{
    UserRec& user = slots_[std::size_t(slot - 1)];
    QPushButton* cell = rows_[std::size_t(slot - 1)].flags[std::size_t(flag)];
    // Slot 1 shows its value but keeps the default colour.
    const QString value = *flagOf(user, flag);
    cell->setText(value);
    if (slot == 1)
        return;
    // A granted or active value is blue, and anything else is red, including an empty value.
    const bool on = value == QString::fromUtf16(kGranted) || value == QString::fromUtf16(kActive);
    QPalette p = cell->palette();
    p.setColor(QPalette::ButtonText, on ? QColor(Qt::blue) : QColor(Qt::red));
    cell->setPalette(p);
}

void FormKVPass21::toggle(int slot, int flag)
{
    if (slot == 1)
        return;   // the administrator keeps every right
    QString& value = *flagOf(slots_[std::size_t(slot - 1)], flag);
    // The last flag, the state, switches between active and stopped, and the others switch between
    // granted and denied. Any other value, such as an empty one, becomes active or granted on the
    // first click.
    if (flag == kFlags - 1)
        value = value == QString::fromUtf16(kActive) ? QString::fromUtf16(kStopped) : QString::fromUtf16(kActive);
    else
        value = value == QString::fromUtf16(kGranted) ? QString::fromUtf16(kDenied) : QString::fromUtf16(kGranted);
    paintFlag(slot, flag);
}

void FormKVPass21::confirm()
{
    // Nothing is saved while the save button is disabled, whichever way confirm was reached.
    if (!save_->isEnabled())
        return;
    // Changes go into a copy, so a refused save leaves slots_ and the screen as they were.
    LoginSlots edited = slots_;
    std::array<bool, kLoginSlots> typed{};
    for (int i = 0; i < kLoginSlots; ++i) {
        UserRec& user = edited[std::size_t(i)];
        const Row& row = rows_[std::size_t(i)];
        user.UserName = row.name->text().trimmed();
        user.UserID = row.id->text().trimmed();
        const QString password = row.password->text().trimmed();
        // An empty password edit keeps the stored value; only a typed one replaces it.
        typed[std::size_t(i)] = !password.isEmpty();
        if (typed[std::size_t(i)])
            user.UserPass = password;
    }
    {
        // Typed passwords, and old ones still kept in clear, are stored as hashes.
        WaitCursor wait;
        for (int i = 0; i < kLoginSlots; ++i) {
            QString& pass = edited[std::size_t(i)].UserPass;
            // A value that is already hashed and not retyped is left as it is, so it is never
            // hashed twice.
            if (typed[std::size_t(i)] || (!pass.isEmpty() && !IsPasswordHash(pass)))
                pass = HashPassword(pass);
        }
    }
    // The users first, judged as they will be stored with what another PC stored
    // meanwhile and the login as it will be (this window's switch where it was
    // changed here, else as another PC may have left it): a save refused leaves the
    // switches as they are too.
    const bool loginOff = passNoUse_->isChecked() != passNoUseRead_ ? passNoUse_->isChecked() : ReadPassNoUse() == u"Y";
    // The users are written before the switches; a refused write shows its error and keeps the
    // dialog open with nothing else written.
    if (!ShowTableError(WriteLoginUsers(table_, edited, &read_, !loginOff)))
        return;
    // After the write both copies hold what was stored, so a later save in this dialog compares
    // against it.
    slots_ = read_ = edited;
    // A switch is written only when it was changed here: one another PC changed
    // meanwhile (a security setting) must not flip back by a save of the users.
    // Switches that were not written would leave the log-in other than the dialog
    // shows: the user is told, and the dialog stays open.
    xb::Status switches;
    if (passNoUse_->isChecked() != passNoUseRead_)
        switches = WritePassNoUse(passNoUse_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    // passNoUseRead_ follows a successful write, so pressing save again after a seek-log failure
    // does not write the login switch a second time.
    if (switches)
        passNoUseRead_ = passNoUse_->isChecked();
    // The seek-log switch is tried only while switches still tests true, and only when it was
    // changed here.
    if (switches && seekLog_->isChecked() != seekLogRead_)
        switches = WriteSeekLogOk(seekLog_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    // The users are already saved when this fails; the error is shown and the dialog stays open.
    if (!ShowTableError(switches))
        return;
    accept();
}

void FormKVPass21::done(int result)
{
    // The table is closed however the dialog ends, whether by accept or by cancel.
    table_.close();
    PlacedDialog::done(result);
}

} // namespace nq
