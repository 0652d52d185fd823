/*
 * Edits the mail account stored for this PC in five boxes and lets the user test it by sending the
 * memo's text to the address box. The boxes show example values from the default account beside
 * them, but their own text comes from LoadMailAccount each time the window is shown. boxes()
 * collects the current texts. reject() saves them, and the SMTP test sends them as they stand.
 * Every close goes through reject(), so each close saves and ends with Accepted, except while a
 * test send is running, when closing is ignored.
 */
#include "messaging/form_kv_mail_help.h"

#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "platform/shell_service.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace nq {
namespace {

// The object name is converted as Latin-1, which suits the plain ASCII names passed here.
TxEdit* box(QWidget* parent, const char* name)
{
    auto* e = new TxEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The row is created without a parent; QFormLayout::addRow reparents it. Zero margins keep the
// edit aligned with rows that have no label beside them.
QWidget* withExample(TxEdit* edit, const QString& example)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(edit);
    h->addWidget(new QLabel(example, row));
    return row;
}

} // namespace

FormKVMailHelp::FormKVMailHelp(QWidget* parent)
    : PlacedDialog(QString(), 0, 0, parent)
{
    setWindowTitle(QStringLiteral(" 이메일 회원가입 및 이용안내"));
    // Used only for the example labels beside the boxes, never as box contents.
    const MailAccount d = defaultMailAccount();
    auto* layout = new QVBoxLayout(this);
    auto* page = new QGroupBox(QStringLiteral(" 1.회원가입 및 로그인 "), this);
    auto* pageLayout = new QVBoxLayout(page);
    for (const char* line : {"프로그램내에서 이메일을 보내기 위해서는 메일 계정이 필요합니다.",
                             "네이버, 코리아닷컴, 한메일, 네이트 등에서 회원가입을 하면 계정이 만들어집니다.",
                             "위의 사이트들은 외부에서 메일을 보내기 위한 기능이 제한되어있습니다.",
                             "POP3, SMTP를 제공하는 메일계정이 있어야 합니다.", "자체 메일서버가 있는 경우도 가능합니다."})
        pageLayout->addWidget(new QLabel(QString::fromUtf8(line), page));

    auto* form = new QFormLayout;
    site_ = box(page, "xEditMail_Site");
    port_ = box(page, "xEditMail_Port");
    user_ = box(page, "xEditMail_User");
    pass_ = box(page, "xEditMail_Pass");
    addr_ = box(page, "xEditMail_Addr");
    pass_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("SMTP 서 버 명"), withExample(site_, QStringLiteral("예) ") + d.site));
    form->addRow(QStringLiteral("SMTP 포트번호"), withExample(port_, QStringLiteral("예) 25")));
    form->addRow(QStringLiteral("회원 아 이 디"), withExample(user_, QStringLiteral("예) ") + d.user));
    form->addRow(QStringLiteral("회원 비밀번호"), withExample(pass_, QStringLiteral("예) ") + d.pass));
    form->addRow(QStringLiteral("나의 메일주소"), withExample(addr_, QStringLiteral("예) ") + d.addr));
    pageLayout->addLayout(form);
    // editingFinished comes when the box loses focus or Enter is pressed, which is when userLeft()
    // may copy the user name into an empty address.
    connect(user_, &QLineEdit::editingFinished, this, [this] { userLeft(); });

    pageLayout->addWidget(new QLabel(testSubject(), page));
    memo_ = new QPlainTextEdit(page);
    memo_->setObjectName(QStringLiteral("MemoTest"));
    pageLayout->addWidget(memo_);
    auto* tests = new QHBoxLayout;
    auto* smtp = new QPushButton(QStringLiteral("SMTP 방식"), page);
    smtp->setToolTip(QStringLiteral("SMTP, POP3 기능을 사용하여 직접 전송합니다"));
    auto* outlook = new QPushButton(QStringLiteral("아웃룩(OutLook) 방식"), page);
    outlook->setToolTip(QStringLiteral("아웃룩(OutLook)의 메일보내기 창을 열어서 전송합니다"));
    tests->addWidget(smtp);
    tests->addWidget(outlook);
    pageLayout->addLayout(tests);
    layout->addWidget(page);
    // Both tests take the boxes as they stand, so an edit can be tried before it is saved by
    // closing.
    connect(smtp, &QPushButton::clicked, this, [this] { sendTest(); });
    connect(outlook, &QPushButton::clicked, this, [this] { openMailProgram(); });

    auto* row = new QHBoxLayout;
    auto* keys = new KeyMap(this);
    auto* help = keys->add(Qt::Key_F1, QStringLiteral("도움말[F1]"),
                           [] { OpenHelpPage(QStringLiteral("u_cow124"), QStringLiteral("u")); });
    auto* ok = new QPushButton(QStringLiteral("확인[Esc]"), this);
    row->addStretch();
    row->addWidget(help);
    row->addWidget(ok);
    layout->addLayout(row);
    // The OK button goes through reject(), so it saves exactly as Esc does.
    connect(ok, &QPushButton::clicked, this, [this] { reject(); });
}

QString FormKVMailHelp::testSubject()
{
    return QStringLiteral("나의 메일주소로 메모장의 내용을 보내봅니다");
}

void FormKVMailHelp::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    std::ignore = ensureSettingsFolder();   // the account is read with its defaults either way
    // Runs on every show event, so text typed but not yet saved is replaced by the stored account
    // whenever the window is shown again.
    const MailAccount a = LoadMailAccount();
    site_->setText(a.site);
    port_->setText(a.port);
    user_->setText(a.user);
    pass_->setText(a.pass);
    addr_->setText(a.addr);
}

MailAccount FormKVMailHelp::boxes() const
{
    return {site_->text(), port_->text(), user_->text(), pass_->text(), addr_->text()};
}

void FormKVMailHelp::reject()
{
    // A close that arrives while sendTest() runs inside runBusy is dropped, so the dialog stays
    // alive under the running send.
    if (busy())
        return;
    // A failed save shows its message, but the dialog still ends with Accepted, so a caller that
    // reloads the account gets whatever is actually stored.
    if (const xb::Status saved = SaveMailAccount(boxes()); !saved)
        ShowMessageOK(QStringLiteral("메일 계정을 저장할 수 없습니다.\r\r") + messageOf(saved));
    done(QDialog::Accepted);
}

// At the default provider the user name is the address itself.
void FormKVMailHelp::userLeft()
{
    // Both conditions must hold. For example, with the address empty and the server name
    // containing the provider word in any case, user "kim" gives the address "kim". A filled
    // address is never overwritten.
    if (addr_->text().trimmed().isEmpty() && site_->text().contains(defaultMailProviderWord(), Qt::CaseInsensitive))
        addr_->setText(user_->text());
}

void FormKVMailHelp::sendTest()
{
    QString failure;
    // The empty list names no buttons to disable; the dialog's busy state alone keeps reject()
    // from closing it during the send.
    runBusy({}, [&] {
        WaitCursor wait;
        // Lets the wait cursor appear before the send blocks the event loop.
        QCoreApplication::processEvents();
        failure = SendTestMail(boxes(), testSubject(), memo_->toPlainText());
    });
    // SendTestMail returns an empty string on success; any other text is shown after the failure
    // prefix.
    ShowMessageOK(failure.isEmpty() ? QStringLiteral("성공적으로 메일을 보냈습니다") : QStringLiteral("실패 : ") + failure);
}

// Nothing is saved here; the link addresses the letter to the address box, with the test subject
// and the memo as body.
void FormKVMailHelp::openMailProgram()
{
    std::ignore = shellService().openWebPage(  // the shell reports nothing the user could act on
        mailProgramLink(addr_->text(), testSubject(), memo_->toPlainText()));
}

} // namespace nq
