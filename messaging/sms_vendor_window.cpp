/*
 * Builds one tool window for any SMS vendor from a VendorLook and an SmsPolicy, and routes every
 * button and key to the SmsEngine. The engine works on the backend the window owns. A dispatcher
 * job enters through fill(), which fills the boxes and list and then shows the window. showEvent
 * sets the window up again only after a close: it restores the position, logs in, reads the
 * balance and brings back a kept message. closeEvent writes the options and message back. The
 * window registers itself for its vendor codes and clears those registrations when destroyed.
 */
#include "messaging/sms_vendor_window.h"

#include "common/data/qt_table.h"
#include "common/data/sms_tables.h"
#include "common/data/table_open.h"
#include "common/data/tx_sms.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_text.h"
#include "common/widgets/key_map.h"
#include "common/widgets/placed_dialog.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"
#include "messaging/form_kv_sms_excel.h"
#include "messaging/form_kv_sms_message.h"
#include "messaging/form_kv_sms_msg_get.h"
#include "messaging/sms_components.h"
#include "messaging/tx_sms_dispatch.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/text.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <algorithm>
#include <tuple>

namespace nq {

namespace {

// These are the kept-options INI, the plain-text kept message and the INI section used by the
// vendors whose kept scheme is not IniLines.
const QString kKeptIni = QStringLiteral("KVSMSMSG.INI");
const QString kKeptText = QStringLiteral("KVSMSMSG.TXT");
const QString kSection = QStringLiteral("SMS");

// Sets the widget's object name and returns the same pointer, so a widget can be created, named
// and stored in one expression.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Entries with the last flag set go to the bottom row in the order listed here. All other entries
// form the top account rows.
QVector<VendorButtonSpec> standardVendorButtons()
{
    using B = VendorButton;
    return {
        {B::Balance, "SpeedButtonCashRefer", QStringLiteral("잔액조회"), QStringLiteral("사용가능한 잔액을 조회합니다")},
        {B::Recharge, "SpeedButtonPayMent", QStringLiteral("잔액충전"),
         QStringLiteral("문자메시지를 보내기 위한 금액을 충전합니다.")},
        {B::Result, "SpeedButtonResult", QStringLiteral("전송결과조회"),
         QStringLiteral("지정된 기간내의 전송내역을 조회합니다.")},
        {B::Manage, "SpeedButtonManage", QStringLiteral("예약취소 및 관리메뉴"),
         QStringLiteral("예약전송한 내용을 취소하는 관리자메뉴로 이동합니다")},
        {B::Login, "SpeedButtonLogin", QStringLiteral("로 그 인"),
         QStringLiteral("회원가입하신 아이디/패스워드를 입력하시고 클릭하세요")},
        {B::Help, "SpeedButtonHelp", QStringLiteral("도 움 말"), {}},
        {B::Close, "SpeedButtonClose", QStringLiteral("닫기[Esc]"), QStringLiteral("작업종료")},
        {B::Load, "SpeedButtonLoad", QStringLiteral("문장가져오기"),
         QStringLiteral("자주사용하는 문자메시지 내용을 가져옵니다"), true},
        {B::Save, "SpeedButtonSave", QStringLiteral("문장저장하기"),
         QStringLiteral("현재 화면에 있는 문자메시지 내용을 보관합니다"), true},
        {B::Send, "SpeedButtonSendOK", QStringLiteral("전송"), {}, true},
        {B::Clear, "SpeedButtonSaveNo", QStringLiteral("취소"), {}, true},
        {B::Excel, "SpeedButtonExcel", QStringLiteral("엑셀불러오기"),
         QStringLiteral("휴대폰번호,고객명으로 되어있는 엑셀주소록을 불러옵니다"), true},
    };
}

// engine_ is built on *backend_, so backend_ has to be initialised before it; the window owns the
// backend for as long as the engine uses it.
SmsVendorWindow::SmsVendorWindow(QWidget* parent, const SmsPolicy& policy, std::unique_ptr<SmsBackend> backend,
                                 VendorLook look)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      backend_(std::move(backend)), engine_(policy, *backend_), look_(std::move(look))
{
    setObjectName(QString::fromLatin1(look_.objectName));
    setWindowTitle(look_.caption);
    auto* grid = new QGridLayout(this);

    // The account buttons in one row; a window that opens on its message pane alone
    // is too narrow for that row: it takes two, so that every caption shows whole.
    auto* topRow = new QGridLayout;
    grid->addLayout(topRow, 0, 0, 1, 7);
    const auto topCount = std::count_if(look_.buttons.begin(), look_.buttons.end(),
                                        [](const VendorButtonSpec& spec) { return !spec.bottom; });
    // A narrow window splits its top buttons into two rows. With 7 top buttons, (7 + 1) / 2 = 4
    // per row, giving rows of 4 and 3. Otherwise all the top buttons share one row, and max(1, …)
    // keeps the division and modulo below from using 0 when there are none.
    const int perRow = look_.onePaneWidth > 0 ? int(topCount + 1) / 2 : std::max(1, int(topCount));
    int top = 0, bottom = 0;
    for (const VendorButtonSpec& spec : look_.buttons) {
        auto* b = named(new QPushButton(spec.caption, this), spec.objectName);
        b->setToolTip(spec.hint);
        buttons_.insert(spec.role, b);
        if (spec.bottom) {
            grid->addWidget(b, 9, bottom++);
        } else {
            topRow->addWidget(b, top / perRow, top % perRow);
            ++top;
        }
        // The role is captured by value, because spec is a loop reference that does not outlive
        // the loop.
        connect(b, &QPushButton::clicked, this, [this, role = spec.role] { pressed(role); });
    }

    to_ = named(new TxEdit, "xEditTo");
    from_ = named(new TxEdit, "xEditFrom");
    grid->addWidget(new QLabel(QStringLiteral("  받을사람")), 1, 0);
    grid->addWidget(to_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("보내는사람")), 1, 3);
    grid->addWidget(from_, 1, 4, 1, 2);
    if (look_.kindChoice) {
        sms_ = named(new QRadioButton(QStringLiteral("SMS전송")), "RadioButtonSMS");
        mms_ = named(new QRadioButton(QStringLiteral("MMS전송")), "RadioButtonMMS");
        sms_->setToolTip(look_.smsHint);
        mms_->setToolTip(look_.mmsHint);
        sms_->setChecked(true);
        grid->addWidget(sms_, 2, 0);
        grid->addWidget(mms_, 2, 1);
    }
    if (!look_.titleGroup.isEmpty()) {
        auto* headBox = new QGroupBox(look_.titleGroup);
        head_ = named(new TxEdit(headBox), "xEditHead");
        head_->setMaxLength(look_.titleMax);
        (new QGridLayout(headBox))->addWidget(head_, 0, 0);
        grid->addWidget(headBox, 2, 2, 1, 4);
    }

    message_ = named(new QPlainTextEdit, "MemoMessage");
    counter_ = named(new QLabel(QStringLiteral("0")), "LabelMessage");
    grid->addWidget(message_, 3, 0, 3, 3);
    grid->addWidget(counter_, 6, 0);
    if (look_.photo) {
        pic_ = named(new QPushButton(QStringLiteral("사진첨부"), this), "StaticTextPic");
        pic_->setFlat(true);
        pic_->setToolTip(QStringLiteral("MMS전송시에 확장자 JPG로 된 사진을 첨부할 수 있습니다"));
        grid->addWidget(pic_, 6, 1);
        connect(pic_, &QPushButton::clicked, this, [this] { choosePhoto(); });
    }
    // The 24 symbol buttons are laid out in two rows of 12 and named xEditS01 to xEditS24.
    const char16_t* symbols[] = {u"→", u"☎", u"▲", u"★", u"◀", u"●", u"▶", u"◆", u"♣", u"※", u"☏", u"△",
                                 u"☆", u"◁", u"○", u"▷", u"◇", u"♧", u"♡", u"♥", u"◎", u"◈", u"♪", u"♬"};
    auto* symbolRow = new QGridLayout;
    for (int i = 0; i < 24; ++i) {
        auto* symbol = new QPushButton(QString::fromUtf16(symbols[i]));
        symbol->setObjectName(QStringLiteral("xEditS%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        connect(symbol, &QPushButton::clicked, this, [this, symbol] {
            // The message is trimmed before the symbol is appended, so trailing spaces or line
            // breaks are dropped and the symbol joins the last text.
            message_->setPlainText(message_->toPlainText().trimmed() + symbol->text());
            message_->setFocus();
            message_->moveCursor(QTextCursor::End);
        });
        symbolRow->addWidget(symbol, i / 12, i % 12);
    }
    grid->addLayout(symbolRow, 7, 0, 1, 7);

    // Page 0 is always the recipient list. Page 1, the photo preview, exists only in windows with
    // a photo button.
    pages_ = new QStackedWidget;
    names_ = named(new QListWidget, "ListBoxNames");
    pages_->addWidget(names_);
    if (look_.photo) {
        image_ = named(new QLabel, "Image1");
        image_->setAlignment(Qt::AlignCenter);
        pages_->addWidget(image_);
    }
    grid->addWidget(pages_, 3, 3, 3, 4);

    base_ = named(new QGroupBox(look_.baseTitle), "GroupBoxBase");
    auto* baseGrid = new QGridLayout(base_);
    date_ = named(new TxEdit, "xEditDate");
    date_->setTextFormat(QStringLiteral("9999.99.99"));
    time_ = named(new TxEdit, "xEditTime");
    time_->setTextFormat(QStringLiteral("99:99"));
    now_ = named(new QRadioButton(QStringLiteral("즉시전송")), "RadioButtonS0");
    reserve_ = named(new QRadioButton(QStringLiteral("예약전송")), "RadioButtonS1");
    now_->setChecked(true);
    cost_ = named(new QLabel(QStringLiteral("0")), "LabelCost");
    count_ = named(new QLabel(QStringLiteral("0")), "LabelCount");
    danga_ = named(new QLabel, "LabelDanga");
    keep_ = named(new QCheckBox(QStringLiteral("문자메시지 내용을 계속 사용하도록 남겨둡니다")), "CheckBoxSave");
    down_ = named(new QCheckBox(QStringLiteral("메시지전송 성공 후에 창을 자동으로 닫습니다")), "CheckBoxDown");
    baseGrid->addWidget(new QLabel(QStringLiteral("년.월.일")), 0, 0);
    baseGrid->addWidget(date_, 0, 1);
    baseGrid->addWidget(new QLabel(QStringLiteral("시:분")), 0, 2);
    baseGrid->addWidget(time_, 0, 3);
    baseGrid->addWidget(now_, 1, 0);
    baseGrid->addWidget(reserve_, 1, 1);
    baseGrid->addWidget(new QLabel(look_.balanceCaptions.value(0)), 2, 0);
    baseGrid->addWidget(cost_, 2, 1);
    baseGrid->addWidget(new QLabel(look_.balanceCaptions.value(1)), 2, 2);
    baseGrid->addWidget(count_, 2, 3);
    baseGrid->addWidget(new QLabel(look_.balanceCaptions.value(2)), 3, 0);
    baseGrid->addWidget(danga_, 3, 1);
    int row = 4;
    // The duplicate box appears only when the look gives it a caption; the rows of the two boxes
    // below shift down by one when it does.
    if (!look_.duplicateBox.isEmpty()) {
        dupe_ = named(new QCheckBox(look_.duplicateBox), "CheckBoxDupe");
        baseGrid->addWidget(dupe_, row++, 0, 1, 4);
    }
    baseGrid->addWidget(keep_, row++, 0, 1, 4);
    baseGrid->addWidget(down_, row, 0, 1, 4);
    grid->addWidget(base_, 8, 0, 1, 7);

    connect(message_, &QPlainTextEdit::textChanged, this, [this] {
        // A messageMax of 0 or less means there is no length limit, and every change goes straight
        // to the counter.
        if (look_.messageMax > 0 && message_->toPlainText().size() > look_.messageMax) {
            message_->setPlainText(message_->toPlainText().left(look_.messageMax));
            message_->moveCursor(QTextCursor::End);
            return; // the change comes back here once more
        }
        updateCounter();
    });

    // These are the default picker hooks and can be replaced. Each returns false when the dialog
    // gave nothing, and the caller then leaves the message or list alone.
    onPickMessage = [this](QString& text) {
        FormKVSMSMessage list(this);
        if (list.exec() != QDialog::Accepted)
            return false;
        text = list.SelectedText;
        return true;
    };
    onImportPhones = [this](QVector<QPair<QString, QString>>& rows) {
        FormKVSMSExcel import(this);
        std::ignore = import.exec();   // Loaded says what came of it
        if (!import.Loaded)
            return false;
        rows = std::move(import.Rows);
        return true;
    };

    keys_ = new KeyMap(this);
    // Escape closes the window only when the look includes a Close button.
    if (QPushButton* close = buttonOf(VendorButton::Close))
        keys_->bind(Qt::Key_Escape, close);
    if (engine_.policy().hasExclusionAndImport) {
        auto* exclude = new QAction(QStringLiteral("발송대상에서 제외/제외취소"), names_);
        exclude->setShortcut(QKeySequence(Qt::Key_F4));
        exclude->setShortcutContext(Qt::WidgetShortcut);   // F4 acts only in the list
        connect(exclude, &QAction::triggered, this, [this] {
            const int line = names_->currentRow();
            if (!engine_.toggleExclusion(line))
                return;   // no line selected: nothing to do
            // List rows count from 0 and recipients from 1, so row line shows entry line + 1; only
            // that row is redrawn, with its new mark.
            names_->item(line)->setText(SmsEngine::recipientLine(engine_.recipients().at(line + 1), line + 1));
        });
        names_->addAction(exclude);
        names_->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
}

SmsVendorWindow::~SmsVendorWindow()
{
    // Registering an empty entry under each code detaches the window from that code.
    for (const QString& code : codes_)
        registerSmsVendor(code, {}); // no job may reach a freed window
}

void SmsVendorWindow::registerAs(const QStringList& codes, const QString& groupKind,
                                 std::function<void(TxSMS&, const QString&, const QString&)> fillRoutine)
{
    // The codes are stored so the destructor can clear every registration this call makes.
    codes_ = codes;
    for (const QString& code : codes)
        registerSmsVendor(code, {fillRoutine,
                                 [this] {
                                     // The show-and-raise callback captures this, which is why the
                                     // destructor has to clear the registrations before the window
                                     // is freed.
                                     show();
                                     raise();
                                 },
                                 groupKind});
}

void SmsVendorWindow::pressed(VendorButton role)
{
    // Each button role goes to a single handler; Recharge, Result, Manage and Support all go to
    // openPage with their role.
    switch (role) {
    case VendorButton::Balance: showBalance(); break;
    case VendorButton::Login: std::ignore = login(true); break; // the notices say how it went
    case VendorButton::Close: close(); break;
    case VendorButton::Load: pickMessage(); break;
    case VendorButton::Save: saveMessage(); break;
    case VendorButton::Send: send(); break;
    case VendorButton::Clear:
        message_->clear();
        to_->clear();
        break;
    case VendorButton::Excel: importPhones(); break;
    case VendorButton::Pack: pack(); break;
    case VendorButton::Register:
        // The components are not registered on this system: a backend is built in or not.
        engine_.showNotice(componentAvailable() ? nothingToRegisterNotice()
                                                : nothingToRegisterNotice() + QStringLiteral("\r\r") + componentMissing());
        break;
    case VendorButton::Help:
        if (!look_.helpPage.isEmpty())
            std::ignore = OpenHelpPage(look_.helpPage, QStringLiteral("u")); // it reports its own failures
        break;
    case VendorButton::Recharge:
    case VendorButton::Result:
    case VendorButton::Manage:
    case VendorButton::Support: openPage(role); break;
    }
}

void SmsVendorWindow::setAccountButtons(bool enabled)
{
    // Only the roles listed in the look and present in the window are switched; any other button
    // stays as it is.
    for (VendorButton role : look_.accountButtons)
        if (QPushButton* b = buttonOf(role))
            b->setEnabled(enabled);
}

// Mode "N" clears the recipient box, "P" shows one recipient, and "A" loads the job's group list.
// Any other mode leaves the recipient box as it was. The message is set here before show(), so
// restoreKept, which fills only a blank message, never replaces the job's text.
void SmsVendorWindow::fill(TxSMS& job, const QString& defaultSender)
{
    if (look_.onePaneWidth > 0) {
        // The window opens on its message pane; the user widens it to see the list.
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        // Narrower than the layout would have it, the window grows in height instead,
        // so that no box, button or message line is squeezed below its font.
        layout()->activate();
        // With height-for-width the height comes from the width the window will have; otherwise
        // the layout's minimum height is used.
        const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(look_.onePaneWidth)
                                                         : layout()->totalMinimumSize().height();
        // Taking the largest of the current height, the layout's need and the size hint means the
        // window can grow in height here but never shrink.
        resize(look_.onePaneWidth, std::max({height(), needed, sizeHint().height()}));
    }
    names_->clear();
    message_->setPlainText(job.Message);
    from_->setText(IsBlank(job.SendPhone) ? defaultSender : job.SendPhone);
    if (job.Mode == QStringLiteral("N")) {
        to_->clear();
    } else if (job.Mode == QStringLiteral("P")) {
        SmsRecipient line;
        line.Phone = job.Phone;
        line.Name = job.Name;
        names_->addItem(SmsEngine::recipientLine(line, 1));
        to_->setText(job.Phone.trimmed());
    } else if (job.Mode == QStringLiteral("A")) {
        const GroupListResult list = BuildGroupList(job);
        to_->setText(groupHeading(job.Recipients.Count));
        // The engine's recipient list is replaced wholesale by the job's, so exclusion marks from
        // an earlier group do not carry over.
        engine_.recipients() = job.Recipients;
        names_->addItems(list.lines);
        groupJobHandedOver();
    }
    // An automatic send shows nothing, from the showing's notices on; a job of the
    // user's shows them all, whatever an earlier automatic send left behind.
    engine_.setQuiet(job.AutoSend);
    show();
    // showing() sets quiet back to false at its end, so the automatic send has to switch quiet on
    // again itself, through sendSilently.
    if (job.AutoSend)
        sendSilently();
    if (look_.runEventsAfterFill)
        QCoreApplication::processEvents();
}

void SmsVendorWindow::sendSilently()
{
    engine_.setQuiet(true);
    send();
}

void SmsVendorWindow::showEvent(QShowEvent* event)
{
    // Brought back from the task bar, uncovered or shown again before it was closed:
    // the list, the message, a photo and a booked time stay as the shop left them.
    if (event->spontaneous() || !closed_) {
        QWidget::showEvent(event);
        return;
    }
    // closed_ is set by closeEvent, so the reset below runs once per close and show cycle and not
    // on every expose.
    closed_ = false;
    // Wholly in the work area, its title bar below the screen's top.
    xReadPosition(this, objectName(), 60, 200);
    showing();
    // The reset shows the list page with its first row selected and puts focus in the recipient
    // box.
    pages_->setCurrentIndex(0);
    names_->setCurrentRow(0);
    to_->setFocus();
    QWidget::showEvent(event);
}

void SmsVendorWindow::showing()
{
    if (look_.painted)
        applyFormColor(this);
    // The reservation boxes start at the current date and time, and the balance labels start at 0
    // until a balance reply replaces them.
    const QDateTime now = currentDateTime();
    date_->setText(now.toString(QStringLiteral("yyyy.MM.dd")));
    time_->setText(now.toString(QStringLiteral("HH:mm")));
    cost_->setText(QStringLiteral("0"));
    count_->setText(QStringLiteral("0"));
    if (pic_)
        pic_->setText(QStringLiteral("사진첨부"));
    photo_.clear();
    // The account buttons stay disabled until login() enables them after a successful login.
    setAccountButtons(false);
    if (componentAvailable()) {
        if (login(false))
            refreshBalance();
    } else {
        // Said once at every showing: nothing of this vendor can work here.
        engine_.showNotice(componentMissing());
    }
    engine_.setQuiet(false);
    restoreKept();
}

void SmsVendorWindow::restoreKept()
{
    // Only the IniLines scheme reads its options from the vendor's string-settings section. Every
    // other scheme, NamooKeys included, reads section SMS of KVSMSMSG.INI and the text file.
    const bool inStrings = engine_.policy().kept == SmsPolicy::Kept::IniLines;
    const QString section = engine_.policy().optionsSection;
    const IniFile kept(settingsFile(kKeptIni));
    const auto option = [&](const char* key) {
        const QString name = QString::fromLatin1(key);
        return (inStrings ? ReadStringSetting(section, name, QStringLiteral("N"))
                          : kept.readString(kSection, name, QStringLiteral("N"))) == QStringLiteral("Y");
    };
    keep_->setChecked(option("UserSave"));
    down_->setChecked(option("UserDown"));
    // A kept message comes back only when keeping is on and the box is blank, so text from a job
    // or from the open window wins.
    if (!keep_->isChecked() || !IsBlank(message_->toPlainText()))
        return;
    if (inStrings) {
        QString title;
        message_->setPlainText(restoreKeptLines(settingsFile(kKeptIni), &title).join(QLatin1Char('\n')));
        if (head_)
            head_->setText(title);
        return;
    }
    if (head_)
        head_->setText(kept.readString(kSection, QStringLiteral("SENDHEAD"), QStringLiteral("_")));
    QFile text(settingsFile(kKeptText));
    if (text.open(QIODevice::ReadOnly))
        message_->setPlainText(fromCp949(text.readAll()));
}

void SmsVendorWindow::closeEvent(QCloseEvent* event)
{
    // A message kept for the next showing would come back with '?' for what the code
    // page cannot hold: the window stays open with it, nothing kept.
    const bool keeps = keep_->isChecked() || engine_.policy().kept == SmsPolicy::Kept::IniLines;
    if ((keeps && !FitsCodePageOrSay(QStringLiteral("메시지"), message_->toPlainText(), QStringLiteral("보관")))
        || (head_ && !FitsCodePageOrSay(QStringLiteral("문자제목"), head_->text(), QStringLiteral("보관")))) {
        event->ignore();
        return;
    }
    std::ignore = ensureSettingsFolder(); // without it the options are simply not kept
    writeKept();
    // It opens again where it was left, as it reads its place at every showing.
    std::ignore = xWritePosition(this, objectName());
    closed_ = true;
    QWidget::closeEvent(event);
}

// What the window keeps for its next showing, as it closes: one not kept only shows
// the boxes as they were, and a message then would help nobody.
void SmsVendorWindow::writeKept()
{
    const QString yes = QStringLiteral("Y"), no = QStringLiteral("N");
    const QString title = head_ ? head_->text() : QString();
    // The IniLines scheme always saves the message lines and title, whatever the keep box says.
    if (engine_.policy().kept == SmsPolicy::Kept::IniLines) {
        const QString section = engine_.policy().optionsSection;
        std::ignore = WriteStringSetting(section, QStringLiteral("UserSave"), keep_->isChecked() ? yes : no);
        std::ignore = WriteStringSetting(section, QStringLiteral("UserDown"), down_->isChecked() ? yes : no);
        saveKeptLines(settingsFile(kKeptIni), message_->toPlainText().split(QLatin1Char('\n')), title);
        return;
    }
    IniFile kept(settingsFile(kKeptIni));
    std::ignore = kept.writeStrings({{kSection, QStringLiteral("UserSave"), keep_->isChecked() ? yes : no},
                                     {kSection, QStringLiteral("UserDown"), down_->isChecked() ? yes : no},
                                     {kSection, QStringLiteral("SENDHEAD"), title}});
    // The text scheme always writes the title and options, but writes the message file only when
    // keeping is on. It stores code-page-949 text with CRLF line breaks, which restoreKept
    // decodes.
    if (keep_->isChecked()) {
        QFile text(settingsFile(kKeptText));
        if (text.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::ignore = text.write(toCp949(message_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
    }
}

bool SmsVendorWindow::componentOrNotice()
{
    // When the component is missing, the notice goes through the engine, so a quiet send shows
    // nothing.
    if (componentAvailable())
        return true;
    engine_.showNotice(componentMissing());
    return false;
}

bool SmsVendorWindow::login(bool announce)
{
    if (!componentOrNotice())
        return false; // no component: no login is tried
    const bool ok = engine_.login(announce);
    // The caption is updated even after a failed login and shows the account id the engine read
    // for that attempt.
    base_->setTitle(QStringLiteral(" 전송정보 / ") + CaptionText(engine_.accountId()));
    setAccountButtons(ok);
    // loggedIn is called with the outcome, whether it succeeded or failed, so the window can react
    // to both.
    loggedIn(ok);
    return ok;
}

void SmsVendorWindow::showBalanceLabels()
{
    // After a failed balance reply, the labels keep their earlier text (0 right after a showing).
    if (!engine_.balance().ok)
        return;
    const QStringList labels = engine_.balanceLabels();
    cost_->setText(labels.value(0));
    danga_->setText(labels.value(1));
    count_->setText(labels.value(2));
}

void SmsVendorWindow::refreshBalance()
{
    engine_.refreshBalance();
    showBalanceLabels();
}

void SmsVendorWindow::showBalance()
{
    if (!componentOrNotice())
        return;
    refreshBalance();
    engine_.showNotice(engine_.balanceMessage());
}

void SmsVendorWindow::updateCounter()
{
    const int bytes = SmsEngine::byteCount(message_->toPlainText());
    counter_->setText(QString::number(bytes));
    // The counter turns red above the policy's SMS limit; with Surem's 88 bytes, a count of 89 is
    // red.
    counter_->setStyleSheet(bytes > engine_.policy().smsLimit ? QStringLiteral("color: red")
                                                              : QStringLiteral("color: black"));
    if (sms_)
        (engine_.selectsMms(bytes) ? mms_ : sms_)->setChecked(true);
}

void SmsVendorWindow::send()
{
    if (!componentOrNotice())
        return;
    // A booked message goes at the day and time the boxes hand on, whole, or not at
    // all, with the caret still in a box or not.
    if (reserve_->isChecked()
        && !(CheckBox(*date_, QStringLiteral("예약전송 년.월.일")) && CheckBox(*time_, QStringLiteral("예약전송 시:분"))))
        return;
    QPushButton* button = buttonOf(VendorButton::Send);
    // The attempt count is taken before readyToSend, so a login that the send makes can be told
    // apart from none.
    const int attempts = engine_.loginAttempts();
    if (button)
        button->setEnabled(false);
    beforeSend();
    const bool ready = engine_.readyToSend();
    if (engine_.loginAttempts() != attempts) {
        // The send logged in: the window shows that login as its own.
        base_->setTitle(QStringLiteral(" 전송정보 / ") + CaptionText(engine_.accountId()));
        setAccountButtons(engine_.loggedIn());
        loggedIn(engine_.loggedIn());
    }
    if (ready) {
        SmsScreen screen;
        screen.to = to_->text();
        screen.from = from_->text();
        screen.message = message_->toPlainText();
        screen.title = head_ ? head_->text() : QString();
        screen.date = date_->text();
        screen.time = time_->text();
        screen.sms = !sms_ || sms_->isChecked();
        screen.reserve = reserve_->isChecked();
        // The photo goes with the send only while its caption shows "(1)", which choosePhoto sets
        // only after a file was picked.
        screen.photo = pic_ && pic_->text().contains(QStringLiteral("(1)")) ? photo_ : QString();
        screen.closeAfterSend = down_->isChecked();
        if (names_->count() > 0)
            screen.recipientName = names_->item(0)->text().mid(25); // after mark, number and phone
        else
            screen.recipientName = to_->text().trimmed();
        const SmsEngine::Result result = engine_.checkAndSend(screen);
        // The engine may switch a send to a reservation or build a title from the message as the
        // user answers, so both changes are copied back to the boxes.
        if (screen.reserve)
            reserve_->setChecked(true);
        if (head_)
            head_->setText(screen.title);
        if (result.focusTitle && head_)
            head_->setFocus();
        showBalanceLabels();
        if (result.closeWindow)
            close();
    }
    if (button)
        button->setEnabled(engine_.loggedIn() || !look_.accountButtons.contains(VendorButton::Send));
}

QString SmsVendorWindow::savedSummary(const QString& text) const
{
    // WriteSmsMessage calls this with the stored text to get the summary saved beside it.
    return SmsMessageSummary(text);
}

void SmsVendorWindow::saveMessage()
{
    const QString text = message_->toPlainText();
    // A blank message is refused before the table is opened.
    if (IsBlank(text)) {
        engine_.showNotice(QStringLiteral("메시지창에 내용이 비워있으므로 저장이 안됩니다."));
        return;
    }
    if (!FitsCodePageOrSay(QStringLiteral("메시지"), text))
        return;
    QtTable table;
    xb::Status s = OpenTableKVSMS(GetDataFolder(), table, true, false);
    if (s)
        s = WriteSmsMessage(table, nullptr, {QString(), text},
                            [this](const QString& stored) { return savedSummary(stored); });
    // The table is closed whether the open or the write failed.
    table.close();
    if (!s)
        ShowMessageOK(QStringLiteral("문자메시지를 저장하지 못했습니다.\r\r") + QString::fromStdString(s.message()));
}

void SmsVendorWindow::takePickedMessage(const QString& text)
{
    message_->setPlainText(text);
}

void SmsVendorWindow::pickMessage()
{
    QString text;
    if (onPickMessage && onPickMessage(text))
        takePickedMessage(text);
}

void SmsVendorWindow::pack()
{
    message_->setPlainText(JoinLinesWrapped(*message_, 16));
}

void SmsVendorWindow::refreshLines()
{
    // Entries count from 1 to Count, and the whole list is rebuilt from the engine's recipients.
    const SmsRecipients& list = engine_.recipients();
    QStringList lines;
    lines.reserve(list.Count);
    for (int n = 1; n <= list.Count; ++n)
        lines << SmsEngine::recipientLine(list.at(n), n);
    names_->clear();
    names_->addItems(lines);
}

void SmsVendorWindow::importPhones()
{
    QVector<QPair<QString, QString>> rows;
    if (!onImportPhones || !onImportPhones(rows))
        return;
    int leftOut = 0;
    {
        WaitCursor wait;
        names_->clear();
        // importRows replaces the engine's list, and the recipient box heading shows the count
        // that was actually taken.
        leftOut = engine_.importRows(rows);
        refreshLines();
        to_->setText(groupHeading(engine_.recipients().Count));
    }
    if (leftOut > 0)
        engine_.showNotice(capacityNotice(leftOut));
    QCoreApplication::processEvents();
}

// This is reached only through pic_, which is created together with image_, so both exist here.
void SmsVendorWindow::choosePhoto()
{
    FileRequest request;
    request.kind = FileRequest::Open;
    request.caption = QStringLiteral("사진첨부");
    request.filter = QStringLiteral("이미지파일 (*.JPG *.jpg *.jpeg *.JPEG)");
    const QString path = PickFile(this, request);
    // Cancelling the picker drops any photo already chosen, returns to the list page and resets
    // the caption that send() checks.
    if (path.isEmpty()) {
        photo_.clear();
        image_->clear();
        pages_->setCurrentIndex(0);
        pic_->setText(QStringLiteral("사진첨부"));
        if (look_.photoSelectsMms && sms_)
            sms_->setChecked(true);
        return;
    }
    photo_ = path;
    const QPixmap picture(path);
    // An unreadable file shows an empty preview, but its path is still kept and the caption still
    // marks it as attached.
    image_->setPixmap(picture.isNull() ? QPixmap()
                                       : picture.scaled(pages_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pages_->setCurrentIndex(1);
    pic_->setText(QStringLiteral("사진첨부(1)"));
    // In looks where a photo selects MMS, picking one checks MMS and cancelling checks SMS.
    if (look_.photoSelectsMms && mms_)
        mms_->setChecked(true);
}

} // namespace nq
