#include "messaging/form_kv_sms_munjane.h"

#include "common/data/qt_table.h"
#include "common/data/sms_tables.h"
#include "common/data/table_open.h"
#include "common/data/tx_sms.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/text/routines_text.h"
#include "common/widgets/key_map.h"
#include "common/widgets/placed_dialog.h"
#include "common/settings/file_picker.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/tx_edit.h"
#include "messaging/form_kv_sms_excel.h"
#include "messaging/form_kv_sms_message.h"
#include "messaging/form_kv_sms_msg_get.h"
#include "messaging/tx_sms_dispatch.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/shell_service.h"
#include "platform/text.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCloseEvent>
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
#include <QUrl>

#include <tuple>

namespace nq {

namespace {

const QString kKeptIni = QStringLiteral("KVSMSMSG.INI");
const QString kKeptText = QStringLiteral("KVSMSMSG.TXT");
const QString kSection = QStringLiteral("SMS");

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    return b;
}

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

FormKVSmsMunjane::FormKVSmsMunjane(QWidget* parent, std::unique_ptr<MunjaneBackend> backend)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      backend_(backend ? std::move(backend) : std::make_unique<MunjaneBackend>()),
      engine_(smsPolicy(QString::fromLatin1(smsvendor::Munjane)), *backend_)
{
    setObjectName(QStringLiteral("FormKVSmsMunjane"));
    setWindowTitle(QStringLiteral(" 문자메시지 ( 문자네2012 )"));
    auto* grid = new QGridLayout(this);

    cashRefer_ = button(this, "SpeedButtonCashRefer", QStringLiteral("잔액조회"), QStringLiteral("사용가능한 잔액을 조회합니다"));
    payMent_ = button(this, "SpeedButtonPayMent", QStringLiteral("잔액충전"),
                      QStringLiteral("문자메시지를 보내기 위한 금액을 충전합니다."));
    result_ = button(this, "SpeedButtonResult", QStringLiteral("전송결과조회"),
                     QStringLiteral("지정된 기간내의 전송내역을 조회합니다."));
    manage_ = button(this, "SpeedButtonManage", QStringLiteral("예약취소 및 관리메뉴"),
                     QStringLiteral("예약전송한 내용을 취소하는 관리자메뉴로 이동합니다"));
    login_ = button(this, "SpeedButtonLogin", QStringLiteral("로 그 인"),
                    QStringLiteral("회원가입하신 아이디/패스워드를 입력하시고 클릭하세요"));
    auto* help = button(this, "SpeedButtonHelp", QStringLiteral("도 움 말"));
    close_ = button(this, "SpeedButtonClose", QStringLiteral("닫기[Esc]"), QStringLiteral("작업종료"));
    auto* load = button(this, "SpeedButtonLoad", QStringLiteral("문장가져오기"),
                        QStringLiteral("자주사용하는 문자메시지 내용을 가져옵니다"));
    save_ = button(this, "SpeedButtonSave", QStringLiteral("문장저장하기"),
                   QStringLiteral("현재 화면에 있는 문자메시지 내용을 보관합니다"));
    sendOk_ = button(this, "SpeedButtonSendOK", QStringLiteral("전송"));
    saveNo_ = button(this, "SpeedButtonSaveNo", QStringLiteral("취소"));
    auto* excel = button(this, "SpeedButtonExcel", QStringLiteral("엑셀불러오기"),
                         QStringLiteral("휴대폰번호,고객명으로 되어있는 엑셀주소록을 불러옵니다"));
    int col = 0;
    for (QPushButton* b : {cashRefer_, payMent_, result_, manage_, login_, help, close_})
        grid->addWidget(b, 0, col++);

    to_ = named(new TxEdit, "xEditTo");
    from_ = named(new TxEdit, "xEditFrom");
    grid->addWidget(new QLabel(QStringLiteral("  받을사람")), 1, 0);
    grid->addWidget(to_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("보내는사람")), 1, 3);
    grid->addWidget(from_, 1, 4, 1, 2);
    sms_ = named(new QRadioButton(QStringLiteral("SMS전송")), "RadioButtonSMS");
    mms_ = named(new QRadioButton(QStringLiteral("MMS전송")), "RadioButtonMMS");
    mms_->setToolTip(QStringLiteral("90바이트가 넘으면 MMS로 전송합니다"));
    sms_->setChecked(true);
    grid->addWidget(sms_, 2, 0);
    grid->addWidget(mms_, 2, 1);
    auto* headBox = new QGroupBox(QStringLiteral("문자제목"));
    head_ = named(new TxEdit(headBox), "xEditHead");
    head_->setMaxLength(36);
    (new QGridLayout(headBox))->addWidget(head_, 0, 0);
    grid->addWidget(headBox, 2, 2, 1, 4);

    message_ = named(new QPlainTextEdit, "MemoMessage");
    counter_ = named(new QLabel(QStringLiteral("0")), "LabelMessage");
    grid->addWidget(message_, 3, 0, 3, 3);
    grid->addWidget(counter_, 6, 0);
    pic_ = button(this, "StaticTextPic", QStringLiteral("사진첨부"));
    pic_->setFlat(true);
    pic_->setToolTip(QStringLiteral("MMS전송시에 확장자 JPG로 된 사진을 첨부할 수 있습니다"));
    grid->addWidget(pic_, 6, 1);
    const char16_t* symbols[] = {u"→", u"☎", u"▲", u"★", u"◀", u"●", u"▶", u"◆", u"♣", u"※", u"☏", u"△",
                                 u"☆", u"◁", u"○", u"▷", u"◇", u"♧", u"♡", u"♥", u"◎", u"◈", u"♪", u"♬"};
    auto* symbolRow = new QGridLayout;
    for (int i = 0; i < 24; ++i) {
        auto* symbol = new QPushButton(QString::fromUtf16(symbols[i]));
        symbol->setObjectName(QStringLiteral("xEditS%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        connect(symbol, &QPushButton::clicked, this, [this, symbol] {
            message_->setPlainText(message_->toPlainText().trimmed() + symbol->text());
            message_->setFocus();
            message_->moveCursor(QTextCursor::End);
        });
        symbolRow->addWidget(symbol, i / 12, i % 12);
    }
    grid->addLayout(symbolRow, 7, 0, 1, 7);

    pages_ = new QStackedWidget;
    names_ = named(new QListWidget, "ListBoxNames");
    image_ = named(new QLabel, "Image1");
    image_->setAlignment(Qt::AlignCenter);
    pages_->addWidget(names_);
    pages_->addWidget(image_);
    grid->addWidget(pages_, 3, 3, 3, 4);

    base_ = named(new QGroupBox(QStringLiteral(" 전송정보 / ")), "GroupBoxBase");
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
    baseGrid->addWidget(new QLabel(QStringLiteral("현재잔액")), 2, 0);
    baseGrid->addWidget(cost_, 2, 1);
    baseGrid->addWidget(new QLabel(QStringLiteral("가능")), 2, 2);
    baseGrid->addWidget(count_, 2, 3);
    baseGrid->addWidget(new QLabel(QStringLiteral("단가")), 3, 0);
    baseGrid->addWidget(danga_, 3, 1);
    baseGrid->addWidget(keep_, 4, 0, 1, 4);
    baseGrid->addWidget(down_, 5, 0, 1, 4);
    grid->addWidget(base_, 8, 0, 1, 7);
    col = 0;
    for (QPushButton* b : {load, save_, sendOk_, saveNo_, excel})
        grid->addWidget(b, 9, col++);

    connect(message_, &QPlainTextEdit::textChanged, this, [this] { updateCounter(); });
    connect(cashRefer_, &QPushButton::clicked, this, [this] { showBalance(); });
    connect(payMent_, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("/order/orderSel.asp?")); });
    connect(result_, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("/mypage/m_sendList.asp?")); });
    connect(manage_, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("/mypage/m_resvList.asp?")); });
    connect(login_, &QPushButton::clicked, this, [this] { login(true); });
    connect(close_, &QPushButton::clicked, this, [this] { close(); });
    connect(save_, &QPushButton::clicked, this, [this] { saveMessage(); });
    connect(load, &QPushButton::clicked, this, [this] { pickMessage(); });
    connect(excel, &QPushButton::clicked, this, [this] { importPhones(); });
    connect(pic_, &QPushButton::clicked, this, [this] { choosePhoto(); });
    connect(sendOk_, &QPushButton::clicked, this, [this] { send(); });
    connect(saveNo_, &QPushButton::clicked, this, [this] {
        message_->clear();
        to_->clear();
    });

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
    keys_->bind(Qt::Key_Escape, close_);
    const auto toggle = [this] {
        const int row = names_->currentRow();
        if (!engine_.toggleExclusion(row))
            return;   // no line selected: nothing to do
        names_->item(row)->setText(SmsEngine::recipientLine(engine_.recipients().at(row + 1), row + 1));
    };
    auto* exclude = new QAction(QStringLiteral("발송대상에서 제외/제외취소"), names_);
    exclude->setShortcut(QKeySequence(Qt::Key_F4));
    exclude->setShortcutContext(Qt::WidgetShortcut);   // F4 acts only in the list
    connect(exclude, &QAction::triggered, this, toggle);
    names_->addAction(exclude);
    names_->setContextMenuPolicy(Qt::ActionsContextMenu);
}

FormKVSmsMunjane::~FormKVSmsMunjane()
{
    if (registered_)
        registerSmsVendor(QString::fromLatin1(smsvendor::Munjane), {}); // no job may reach a freed window
}

void FormKVSmsMunjane::registerWithDispatcher()
{
    registered_ = true;
    registerSmsVendor(QString::fromLatin1(smsvendor::Munjane),
                      {[this](TxSMS& job, const QString& sender, const QString&) { fill(job, sender); },
                       [this] {
                           show();
                           raise();
                       },
                       QStringLiteral("J")});
}

void FormKVSmsMunjane::setAccountButtons(bool enabled)
{
    for (QPushButton* b : {cashRefer_, result_, manage_, payMent_, sendOk_})
        b->setEnabled(enabled);
}

void FormKVSmsMunjane::fill(TxSMS& job, const QString& defaultSender)
{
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
        engine_.recipients() = job.Recipients;
        names_->addItems(list.lines);
    }
    show();
    if (job.AutoSend)
        sendSilently();
}

void FormKVSmsMunjane::sendSilently()
{
    engine_.setQuiet(true);
    send();
}

void FormKVSmsMunjane::showEvent(QShowEvent* event)
{
    applyFormColor(this);
    const QDateTime now = currentDateTime();
    date_->setText(now.toString(QStringLiteral("yyyy.MM.dd")));
    time_->setText(now.toString(QStringLiteral("HH:mm")));
    cost_->setText(QStringLiteral("0"));
    count_->setText(QStringLiteral("0"));
    pic_->setText(QStringLiteral("사진첨부"));
    photo_.clear();
    setAccountButtons(false);
    login(false);
    if (cashRefer_->isEnabled()) {
        engine_.refreshBalance();
        if (engine_.balance().ok) {
            const QStringList labels = engine_.balanceLabels();
            cost_->setText(labels.value(0));
            danga_->setText(labels.value(1));
            count_->setText(labels.value(2));
        }
    }
    engine_.setQuiet(false);
    const IniFile kept(settingsFile(kKeptIni));
    keep_->setChecked(kept.readString(kSection, QStringLiteral("UserSave"), QStringLiteral("N")) == "Y");
    down_->setChecked(kept.readString(kSection, QStringLiteral("UserDown"), QStringLiteral("N")) == "Y");
    if (keep_->isChecked() && IsBlank(message_->toPlainText())) {
        head_->setText(kept.readString(kSection, QStringLiteral("SENDHEAD"), QStringLiteral("_")));
        QFile text(settingsFile(kKeptText));
        if (text.open(QIODevice::ReadOnly))
            message_->setPlainText(fromCp949(text.readAll()));
    }
    pages_->setCurrentIndex(0);
    names_->setCurrentRow(0);
    to_->setFocus();
    QWidget::showEvent(event);
}

void FormKVSmsMunjane::closeEvent(QCloseEvent* event)
{
    std::ignore = ensureSettingsFolder(); // without it the options are simply not kept
    IniFile kept(settingsFile(kKeptIni));
    std::ignore = kept.writeStrings({{kSection, QStringLiteral("UserSave"), keep_->isChecked() ? "Y" : "N"},
                                     {kSection, QStringLiteral("UserDown"), down_->isChecked() ? "Y" : "N"},
                                     {kSection, QStringLiteral("SENDHEAD"), head_->text()}});
    if (keep_->isChecked()) {
        QFile text(settingsFile(kKeptText));
        if (text.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::ignore = text.write(toCp949(message_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
    }
    QWidget::closeEvent(event);
}

void FormKVSmsMunjane::login(bool announce)
{
    const bool ok = engine_.login(announce);
    base_->setTitle(QStringLiteral(" 전송정보 / ") + engine_.accountId());
    setAccountButtons(ok);
}

void FormKVSmsMunjane::updateCounter()
{
    const int bytes = SmsEngine::byteCount(message_->toPlainText());
    counter_->setText(QString::number(bytes));
    counter_->setStyleSheet(bytes > 90 ? QStringLiteral("color: red") : QStringLiteral("color: black"));
    (engine_.selectsMms(bytes) ? mms_ : sms_)->setChecked(true);
}

void FormKVSmsMunjane::showBalance()
{
    engine_.refreshBalance();
    engine_.showNotice(engine_.balanceMessage());
}

void FormKVSmsMunjane::send()
{
    sendOk_->setEnabled(false);
    login(false);
    if (engine_.loggedIn()) {
        SmsScreen screen;
        screen.to = to_->text();
        screen.from = from_->text();
        screen.message = message_->toPlainText();
        screen.title = head_->text();
        screen.date = date_->editText();
        screen.time = time_->editText();
        screen.sms = sms_->isChecked();
        screen.reserve = reserve_->isChecked();
        screen.photo = pic_->text().contains(QStringLiteral("(1)")) ? photo_ : QString();
        screen.closeAfterSend = down_->isChecked();
        const SmsEngine::Result result = engine_.checkAndSend(screen);
        if (screen.reserve)
            reserve_->setChecked(true);
        head_->setText(screen.title);
        if (result.focusTitle)
            head_->setFocus();
        if (result.closeWindow)
            close();
    }
    sendOk_->setEnabled(engine_.loggedIn());
}

void FormKVSmsMunjane::saveMessage()
{
    const QString text = message_->toPlainText();
    if (IsBlank(text)) {
        engine_.showNotice(QStringLiteral("메시지창에 내용이 비워있으므로 저장이 안됩니다."));
        return;
    }
    QtTable table;
    xb::Status s = OpenTableKVSMS(GetDataFolder(), table, true, false);
    if (s)
        s = WriteSmsMessage(table, true, QString(), SmsMessageSummary(text), text);
    table.close();
    if (!s)
        ShowMessageOK(QStringLiteral("문자메시지를 저장하지 못했습니다.\r\r") + QString::fromStdString(s.message()));
}

void FormKVSmsMunjane::pickMessage()
{
    QString text;
    if (onPickMessage && onPickMessage(text))
        message_->setPlainText(text);
}

void FormKVSmsMunjane::refreshLines()
{
    const SmsRecipients& list = engine_.recipients();
    QStringList lines;
    lines.reserve(list.Count);
    for (int n = 1; n <= list.Count; ++n)
        lines << SmsEngine::recipientLine(list.at(n), n);
    names_->clear();
    names_->addItems(lines);
}

void FormKVSmsMunjane::importPhones()
{
    QVector<QPair<QString, QString>> rows;
    if (!onImportPhones || !onImportPhones(rows))
        return;
    int leftOut = 0;
    {
        WaitCursor wait;
        names_->clear();
        leftOut = engine_.importRows(rows);
        refreshLines();
        to_->setText(groupHeading(engine_.recipients().Count));
    }
    if (leftOut > 0)
        engine_.showNotice(capacityNotice(leftOut));
    QCoreApplication::processEvents();
}

void FormKVSmsMunjane::choosePhoto()
{
    FileRequest request;
    request.kind = FileRequest::Open;
    request.caption = QStringLiteral("사진첨부");
    request.filter = QStringLiteral("이미지파일 (*.JPG *.jpg *.jpeg *.JPEG)");
    const QString path = PickFile(this, request);
    if (path.isEmpty()) {
        photo_.clear();
        image_->clear();
        pages_->setCurrentIndex(0);
        pic_->setText(QStringLiteral("사진첨부"));
        sms_->setChecked(true);
        return;
    }
    photo_ = path;
    const QPixmap picture(path);
    image_->setPixmap(picture.isNull() ? QPixmap()
                                       : picture.scaled(pages_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pages_->setCurrentIndex(1);
    pic_->setText(QStringLiteral("사진첨부(1)"));
    mms_->setChecked(true);
}

void FormKVSmsMunjane::openPage(const QString& path)
{
    login(false);
    if (engine_.loggedIn())
        std::ignore = shellService().openWebPage(QUrl(backend_->pageUrl(path))); // the browser reports its own failures
}

} // namespace nq
