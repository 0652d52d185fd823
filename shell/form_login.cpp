/*
 * Builds the login dialog over the slots read by LogIn. The dialog keeps these slots by reference,
 * so they must outlive it. Enter in the password box and the login button both call tryLogin,
 * which checks the pair, writes the current user and accepts only after that. LogIn skips all of
 * this when the login is off and refuses when no slot can log in.
 */
#include "shell/form_login.h"

#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/widgets/tx_edit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {

FormLogin::FormLogin(const LoginSlots& users, QWidget* parent)
    : QDialog(parent), slots_(users)
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral(" 로그인"));
    id_ = new TxEdit(this);
    id_->setObjectName(QStringLiteral("xEditID"));
    // Both boxes take at most 14 characters and ask the input method for Latin text.
    id_->setMaxLength(14);
    id_->setInputMethodHints(Qt::ImhLatinOnly);
    password_ = new TxEdit(this);
    password_->setObjectName(QStringLiteral("xEditPass"));
    password_->setMaxLength(14);
    password_->setEchoMode(QLineEdit::Password);
    password_->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhHiddenText);
    // Enter in the password box logs in; in the ID box it moves on, as in every box.
    password_->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            tryLogin();
        }
    });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("아 이 디"), id_);
    form->addRow(QStringLiteral("패스워드"), password_);
    auto* ok = new QPushButton(QStringLiteral("로그인[Enter]"), this);
    auto* cancel = new QPushButton(QStringLiteral("종료[Esc]"), this);
    connect(ok, &QPushButton::clicked, this, &FormLogin::tryLogin);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("아이디와 패스워드를 입력하십시오. ( 대소문자 구분 없음 )"), this));
    layout->addLayout(form);
    layout->addLayout(buttons);
    id_->setFocus();
}

void FormLogin::keyPressEvent(QKeyEvent* event)
{
    // Escape ends the dialog with a reject, which LogIn turns into false.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Returning here keeps QDialog from pressing its default button, the login button, on Enter in
    // the ID box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;   // Enter moves between the boxes; only the password box logs in
    QDialog::keyPressEvent(event);
}

void FormLogin::tryLogin()
{
    const LoginCheck check = CheckLogin(slots_, id_->text(), password_->text());
    // Cleared on every try, right or wrong, so a password never stays in the box.
    password_->clear();
    if (check.outcome != LoginOutcome::LoggedIn) {
        ShowMessageOK(QStringLiteral("아이디 또는 패스워드가 맞지 않습니다.\r확인 후 다시 입력하십시오."));
        // Focus returns to the ID with its text selected, so typing replaces it.
        id_->setFocus();
        id_->selectAll();
        return;
    }
    // The rights are read from what this writes: unwritten, they would be the
    // previous user's, so the log-in does not go on.
    if (const xb::Status written = WriteCurrentUser(slots_, check.slot); !written) {
        ShowMessageOK(QStringLiteral("사용자 정보를 기록하지 못해 로그인하지 않았습니다.\r\r") + messageOf(written));
        return;
    }
    // Set only after the user was written, so loggedInSlot stays 0 on any failure.
    slot_ = check.slot;
    accept();
}

bool LogIn()
{
    if (IsLoginOff())
        return true;
    QtTable table;
    xb::Result<LoginSlots> users = ReadLoginUsers(table);
    // Closed once the users are read, before the dialog waits for input.
    table.close();
    if (!users || !AnyoneCanLogIn(*users)) {
        // A read failure shows the table error first, then the same no-user message.
        if (!users)
            ShowTableError(users.status());
        ShowMessageOK(QStringLiteral("로그인할 수 있는 사용자가 없습니다.\r"
                                     "데이타폴더의 LOG/KVUSER.INI [PASS]에서 PassNoUse=Y로 로그인을 끄고\r"
                                     "사용자 등록에서 전산관리자의 아이디와 패스워드를 입력하십시오."));
        return false;
    }
    // users stays alive until exec returns, which FormLogin needs because it keeps only a
    // reference.
    FormLogin login(*users);
    return login.exec() == QDialog::Accepted;
}

} // namespace nq
