/*
 * Builds a two-tab dialog whose first tab holds a radio button, id box, password box and sign-up
 * button for each entry of kRows, and whose second holds the sender number and the three sending
 * options. Every show event reloads all boxes from section SMS of programUserIni(), with passwords
 * read through ReadSettingSecret, and returns to the first tab. save, the action of the Esc
 * button, keeps the passwords through KeepSettingSecret, writes everything else in one
 * writeStrings call, posts the chosen vendor and id to the maker's host and closes Accepted.
 * openSignUp builds a vendor's sign-up address from its host setting and opens it through the
 * shell.
 */
#include "messaging/form_kv_sms_help.h"

#include "common/data/qt_table.h"
#include "common/data/tx_sms.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/settings/setting_secrets.h"
#include "common/widgets/key_map.h"
#include "common/widgets/placed_dialog.h"
#include "common/widgets/tx_edit.h"
#include "platform/form_post.h"
#include "platform/ini_file.h"
#include "platform/shell_service.h"
#include "platform/web_hosts.h"

#include <tuple>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace nq {

namespace {

// Serves as both the section name and the key that holds the vendor code, as in readString(kSms,
// kSms, ...).
const QString kSms = QStringLiteral("SMS");

// One vendor row: idName and passwordName become the object names of its two boxes, idKey and
// passwordKey are its keys under SMS, and page is appended to the host read from the web section
// under site.
struct RowSpec {
    const char16_t* caption;
    const char* code;
    const char* idName;
    const char* passwordName;
    const char* idKey;
    const char* passwordKey;
    const char* site;  // the setting of the vendor's host
    const char* page;  // the sign-up page on it
};

// Top to bottom; the row number in the caption is not the vendor code.
const RowSpec kRows[] = {
    {u"1. 슈어엠 ", "1", "xEditSMS_SID", "xEditSMS_SPW", "UserSID", "UserSPASS", web::SuremSite,
     "/client/vorlinte/regist.asp"},
    {u"2. 엠소프트 ", "4", "xEditSMS_4ID", "xEditSMS_4PW", "User4ID", "User4PASS", web::MSoftSite, "/member/join.asp"},
    {u"3. 슈어엠2", "2", "xEditSMS_MID", "xEditSMS_MPW", "UserMID", "UserMPASS", web::SuremSite,
     "/client/vorlinte1/regist.asp"},
    {u"4. 나무넷", "3", "xEditSMS_NID", "xEditSMS_NPW", "UserNID", "UserNPASS", web::NamooSite, "/gotoRedirect.asp"},
    {u"5. 문자네2012 ", "5", "xEditSMS_5ID", "xEditSMS_5PW", "User5ID", "User5PASS", web::MunjaneSite,
     "/member/n_Agree.asp"},
};

// Options are stored as "Y" or "N"; load treats any stored value other than "Y" as unchecked.
QString yn(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

// Rows are appended in kRows order, so rows_[i] always pairs with kRows[i]; load, save and
// openSignUp index both arrays with the same number.
FormKVSmsHelp::FormKVSmsHelp(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormKVSmsHelp"));
    setWindowTitle(QStringLiteral(" 문자메시지 회원가입 "));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    layout->addWidget(pages_);

    auto* first = new QWidget;
    auto* grid = new QGridLayout(first);
    const char16_t* notes[] = {u"문자메시지를 보내려면 아래의 한곳을 선택하여 회원가입을 하셔야 합니다.",
                               u"홈페이지에서 직접 회원가입을 하면 안되고 반드시 아래의 [회원가입]버튼을 클릭하여",
                               u"회원가입을 하셔야만 됩니다.",
                               u"회원가입을 하고 부여받은 아이디와 패스워드를 입력하고 [ 확인 ] 버튼을 클릭하면",
                               u"정상적으로 문자메시지 기능을 사용할 수 있습니다."};
    int line = 0;
    for (const char16_t* note : notes)
        grid->addWidget(new QLabel(QString::fromUtf16(note)), line++, 0, 1, 4);
    // The group makes the five radio buttons exclusive, so at most one vendor is checked at a
    // time.
    auto* group = new QButtonGroup(this);
    for (const RowSpec& spec : kRows) {
        Row row{QString::fromLatin1(spec.code), new QRadioButton(QString::fromUtf16(spec.caption)), new TxEdit,
                new TxEdit, new QPushButton(QStringLiteral("회원가입"))};
        group->addButton(row.radio);
        row.id->setObjectName(QString::fromLatin1(spec.idName));
        row.password->setObjectName(QString::fromLatin1(spec.passwordName));
        row.password->setEchoMode(QLineEdit::Password);
        row.signUp->setToolTip(QStringLiteral("회원가입을 하면 아이디/패스워드가 발급됩니다."));
        // Taken before push_back, so the index is this row's position in both rows_ and kRows,
        // which openSignUp relies on.
        const int index = static_cast<int>(rows_.size());
        connect(row.signUp, &QPushButton::clicked, this, [this, index] { openSignUp(index); });
        grid->addWidget(row.radio, line, 0);
        grid->addWidget(row.id, line, 1);
        grid->addWidget(row.password, line, 2);
        grid->addWidget(row.signUp, line++, 3);
        rows_.push_back(row);
    }
    // Index 2 is the third row, code "2". Once F3 enables it, nothing turns it off again for the
    // life of the dialog; load does not reset it.
    rows_[2].signUp->setEnabled(false); // the second Surem account opens only with F3
    pages_->addTab(first, QStringLiteral(" 1.회원가입 및 로그인 "));

    auto* second = new QWidget;
    auto* options = new QGridLayout(second);
    // These four widgets are stored under the keys OKTele, UserTele, Answ and Dupe.
    okTele_ = new QCheckBox(QStringLiteral("1. 문자메시지 전송시에 보내는사람 전화번호를"));
    okTele_->setObjectName(QStringLiteral("CheckBoxOKTele"));
    userTele_ = new TxEdit;
    userTele_->setObjectName(QStringLiteral("xEditUserTele"));
    answ_ = new QCheckBox(QStringLiteral("2. 전송버튼 클릭시에 \"확실히 전송하겠습니까 ?\" 라고 재확인합니다"));
    answ_->setObjectName(QStringLiteral("CheckBoxAnsw"));
    dupe_ = new QCheckBox(QStringLiteral("3. 단체발송목록에서 중복된 전화번호는 제외합니다"));
    dupe_->setObjectName(QStringLiteral("CheckBoxDupe"));
    options->addWidget(okTele_, 0, 0);
    options->addWidget(userTele_, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("로 지정합니다")), 0, 2);
    options->addWidget(answ_, 1, 0, 1, 3);
    options->addWidget(dupe_, 2, 0, 1, 3);
    pages_->addTab(second, QStringLiteral(" 2. 기본설정 "));

    auto* buttons = new QHBoxLayout;
    keys_ = new KeyMap(this);
    auto* help = new QPushButton(QStringLiteral("도움말[F1]"));
    // The confirming button is bound to Escape, so Esc saves and closes the dialog rather than
    // cancelling it.
    auto* ok = keys_->add(Qt::Key_Escape, QStringLiteral("확인[Esc]"), [this] { save(); });
    buttons->addStretch();
    buttons->addWidget(help);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(help, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("u_cow194"), QStringLiteral("u")); });

    keys_->bind(Qt::Key_F3, [this] { rows_[2].signUp->setEnabled(true); });
}

// Reloads on every show event, so the boxes always start from what is stored and edits that were
// not saved are dropped.
void FormKVSmsHelp::showEvent(QShowEvent* event)
{
    applyFormColor(this);
    load();
    QDialog::showEvent(event);
}

// Defaults when a key is missing: vendor smsvendor::Default, id and password "_", sender "0",
// OKTele and Answ "N", Dupe "Y".
void FormKVSmsHelp::load()
{
    std::ignore = ensureSettingsFolder(); // without it every key shows its default
    IniFile ini = programUserIni();
    const QString code = ini.readString(kSms, kSms, QString::fromLatin1(smsvendor::Default));
    for (int i = 0; i < rows_.size(); ++i) {
        const RowSpec& spec = kRows[i];
        rows_[i].id->setText(ini.readString(kSms, QString::fromLatin1(spec.idKey), QStringLiteral("_")));
        rows_[i].password->setText(ReadSettingSecret(ini, kSms, QString::fromLatin1(spec.passwordKey), QStringLiteral("_")));
        // Only the row whose code equals the stored code is set checked; a code that matches no
        // row checks none of them.
        rows_[i].radio->setChecked(rows_[i].code == code);
    }
    userTele_->setText(ini.readString(kSms, QStringLiteral("UserTele"), QStringLiteral("0")));
    okTele_->setChecked(ini.readString(kSms, QStringLiteral("OKTele"), QStringLiteral("N")) == QStringLiteral("Y"));
    answ_->setChecked(ini.readString(kSms, QStringLiteral("Answ"), QStringLiteral("N")) == QStringLiteral("Y"));
    dupe_->setChecked(ini.readString(kSms, QStringLiteral("Dupe"), QStringLiteral("Y")) == QStringLiteral("Y"));
    pages_->setCurrentIndex(0);
}

// Returns the first checked row whose code is not Munjane's. Otherwise, whether the Munjane row is
// checked or no row is, it returns Munjane's code. For example, a checked third row gives "2".
QString FormKVSmsHelp::chosenVendor() const
{
    for (const Row& row : rows_)
        if (row.radio->isChecked() && row.code != QString::fromLatin1(smsvendor::Munjane))
            return row.code;
    return QString::fromLatin1(smsvendor::Munjane);
}

void FormKVSmsHelp::save()
{
    IniFile ini = programUserIni();
    const QString code = chosenVendor();
    QVector<IniFile::Value> values{{kSms, kSms, code}};
    for (int i = 0; i < rows_.size(); ++i) {
        values.push_back({kSms, QString::fromLatin1(kRows[i].idKey), rows_[i].id->text()});
        // The ini entry for each password is written blank; the typed text goes to
        // KeepSettingSecret below.
        values.push_back({kSms, QString::fromLatin1(kRows[i].passwordKey), QString()});   // kept in the store
    }
    values.push_back({kSms, QStringLiteral("UserTele"), userTele_->text()});
    values.push_back({kSms, QStringLiteral("OKTele"), yn(okTele_)});
    values.push_back({kSms, QStringLiteral("Answ"), yn(answ_)});
    values.push_back({kSms, QStringLiteral("Dupe"), yn(dupe_)});
    // UserCash has no control on this dialog; it is rewritten as read, except that any value other
    // than "Y" becomes "N".
    const bool cash = ini.readString(kSms, QStringLiteral("UserCash"), QStringLiteral("N")) == QStringLiteral("Y");
    values.push_back({kSms, QStringLiteral("UserCash"), cash ? QStringLiteral("Y") : QStringLiteral("N")});
    // The user asked for these settings: ones not kept are told, and the dialog stays.
    xb::Status saved = ensureSettingsFolder();
    for (int i = 0; saved && i < rows_.size(); ++i)
        saved = KeepSettingSecret(ini, kSms, QString::fromLatin1(kRows[i].passwordKey), rows_[i].password->text());
    if (saved)
        saved = ini.writeStrings(values);
    if (!saved) {
        ShowMessageOK(QStringLiteral("환경설정을 저장하지 못했습니다.\r\r") + messageOf(saved));
        return;
    }

    // Takes the id from the row whose code equals the saved code. When nothing was checked, that
    // is the Munjane row's id. A blank id sends no notice.
    QString id;
    for (const Row& row : rows_)
        if (row.code == code)
            id = row.id->text().trimmed();
    if (!id.isEmpty()) {
        // A missing MakerSite setting skips the notice; the timeout falls back to
        // web::DefaultPostTimeout.
        const QString host = ini.readString(QString::fromLatin1(web::Section), QString::fromLatin1(web::MakerSite), {});
        const int timeout = ini.readInteger(QString::fromLatin1(web::Section), QString::fromLatin1(web::PostTimeout),
                                            web::DefaultPostTimeout);
        if (!host.isEmpty())
            std::ignore = FormPost(host + QStringLiteral("/call/csprogram/csMemCall.asp"),
                                   {{QStringLiteral("MODE"), QStringLiteral("GUEST")}, {QStringLiteral("MSMSIS"), code},
                                    {QStringLiteral("MSMSID"), id}},
                                   QString(), timeout); // the notice's reply is not used
    }
    // Closes Accepted whether the notice was sent, skipped or failed.
    done(QDialog::Accepted);
}

// Does nothing when the row's host setting is empty.
void FormKVSmsHelp::openSignUp(int row)
{
    const IniFile ini = programUserIni();
    const QString host = ini.readString(QString::fromLatin1(web::Section), QString::fromLatin1(kRows[row].site), {});
    if (host.isEmpty())
        return;
    QString address = host + QString::fromLatin1(kRows[row].page);
    // Namoo's page also needs the partner setting. It is form-encoded into IDX and followed by
    // M=JOIN, giving host + "/gotoRedirect.asp?IDX=<partner>&M=JOIN".
    if (rows_[row].code == QString::fromLatin1(smsvendor::Namoo))
        address += QStringLiteral("?IDX=") +
                   QString::fromLatin1(formEncode(ini.readString(QString::fromLatin1(web::Section),
                                                                 QString::fromLatin1(web::NamooPartner), {}))) +
                   QStringLiteral("&M=JOIN");
    std::ignore = shellService().openWebPage(QUrl(address)); // the browser reports its own failures
}

} // namespace nq
