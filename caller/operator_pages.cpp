/*
 * Builds the KT and LG U+ operator tabs of the settings window and connects their buttons to the
 * clients each page owns. load and store copy account fields between OperatorAccounts and the
 * widgets. login and logout drive the clients, whose event callbacks come back into loginEvent,
 * loginResult, ring, channelList and channelOut; on the LG U+ page these only change per-line Row
 * state. RefreshLgPanel is the one place that turns that Row state into captions and enabled
 * buttons, so each LG handler ends by calling it. Per-line widget object names end in a two-digit
 * line number, which rejectClicked relies on.
 */
#include "caller/operator_pages.h"

#include "caller/operator_events.h"
#include "common/settings/messages.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_phones.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace nq {

namespace {

// The combo lists these in this order. forward() sends a mode's index minus one, so the first
// entry (off) is handled separately and the second goes out as "0".
const QStringList kForwardModes{QStringLiteral("해제"), QStringLiteral("무조건"), QStringLiteral("무응답"),
                                QStringLiteral("통화중"), QStringLiteral("동시링")};

// Two-digit, zero-padded line number for captions and object names: 3 gives "03", 9 gives "09".
QString nn(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Flags are stored as "Y" or "N"; load treats only an exact "Y" as checked, so any other stored
// value comes back unchecked.
QString yes(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// The edit is parented to the page, so Qt deletes it with the page; it is named and given a fixed
// width.
TxEdit* box(const QString& name, int width, QWidget* parent)
{
    auto* edit = new TxEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    return edit;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// A password box shows "*" for each character until F3 shows it in clear.
void maskPassword(TxEdit* edit, bool clear)
{
    edit->setEchoMode(clear ? QLineEdit::Normal : QLineEdit::Password);
}

} // namespace

// ---- KT

KtPage::KtPage(QWidget* parent)
    : QWidget(parent), kt_(makeKtClient())
{
    setObjectName(QStringLiteral("TabSheetQook"));
    auto* layout = new QVBoxLayout(this);
    use_ = new QCheckBox(QStringLiteral("단말기 없이 번호뜨는 KT OPEN API 서비스를 사용합니다. "), this);
    use_->setObjectName(QStringLiteral("CheckBoxQookOK"));
    layout->addWidget(use_);
    auto* form = new QGridLayout;
    user_ = box(QStringLiteral("xEditKTID"), 200, this);
    password_ = box(QStringLiteral("xEditKTPW"), 200, this);
    // Character 42 is '*', the mask character the password box shows.
    password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    maskPassword(password_, false);
    form->addWidget(new QLabel(QStringLiteral("아이디"), this), 0, 0);
    form->addWidget(user_, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("비밀번호"), this), 1, 0);
    form->addWidget(password_, 1, 1);
    form->setColumnStretch(2, 1);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    login_ = button(QStringLiteral("SpeedButtonQookLogin"), QStringLiteral("로그인"), this);
    logout_ = button(QStringLiteral("SpeedButtonQookLogOut"), QStringLiteral("로그아웃"), this);
    settings_ = button(QStringLiteral("SpeedButtonQookSetMyInfo"), QStringLiteral("환경설정"), this);
    kickOut_ = button(QStringLiteral("SpeedButtonQookLoginKickOut"), QStringLiteral("강제아웃"), this);
    join_ = button(QStringLiteral("SpeedButtonJoin"), QStringLiteral("신규회원가입"), this);
    for (QPushButton* b : {login_, logout_, settings_, kickOut_, join_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("LabelConnectQook"));
    layout->addWidget(state_);
    layout->addStretch(1);

    connect(login_, &QPushButton::clicked, this, [this] { login(); });
    connect(logout_, &QPushButton::clicked, this, [this] { logout(); });
    connect(settings_, &QPushButton::clicked, this, [this] { kt_->openSettings(); });
    connect(join_, &QPushButton::clicked, this, [this] { kt_->join(ktAuthKey()); });
    connect(kickOut_, &QPushButton::clicked, this, [this] { kickOut_->setEnabled(true); });
    // Result 1 shows the connected text; any other value shows the connecting text.
    kt_->OnEventConnect = [this](int result) {
        state_->setText(result == 1 ? QStringLiteral("서버 접속 성공") : QStringLiteral("서버 접속 중"));
    };
    // Login events go through loginEvent, which sets the logged-in state and buttons; login()
    // itself only shows the code the call returns.
    kt_->OnEventLogin = [this](int result) { loginEvent(result); };
}

KtPage::~KtPage() = default;

void KtPage::load(const OperatorAccounts& a)
{
    use_->setChecked(a.ktUse == QLatin1String("Y"));
    user_->setText(a.ktUser);
    password_->setText(a.ktPassword);
}

void KtPage::store(OperatorAccounts& a) const
{
    a.ktUse = yes(use_->isChecked());
    a.ktUser = user_->text();
    a.ktPassword = password_->text();
}

void KtPage::showPassword(bool clear)
{
    maskPassword(password_, clear);
}

void KtPage::login()
{
    // Both fields must be non-empty. The texts are trimmed only when handed to the client, so a
    // box holding only spaces passes this check.
    if (user_->GetTextLength() == 0 || password_->GetTextLength() == 0) {
        state_->setText(QStringLiteral("로그인에 필요한 정보가 충분치 않습니다."));
        return;
    }
    if (!kt_->installed()) {
        state_->setText(ktMissingText());
        return;
    }
    // The wait cursor lasts for this scope, which covers the client's login call.
    WaitCursor hourglass;
    const int code = kt_->login(1, ktAuthKey(), user_->text().trimmed(), password_->text().trimmed());
    state_->setText(ktPageText(code));
    // Code 301 is the only returned code that enables the kick-out button here; event 400 does the
    // same in loginEvent.
    if (code == 301)
        kickOut_->setEnabled(true);
}

void KtPage::logout()
{
    // Whatever the client does, the buttons return to the logged-out pattern, in which only login
    // is enabled.
    kt_->logout();
    loggedIn_ = false;
    login_->setEnabled(true);
    kickOut_->setEnabled(false);
    settings_->setEnabled(false);
    logout_->setEnabled(false);
}

void KtPage::closeDown()
{
    // Sends a logout only for a session that loginEvent saw succeed, so closing without a login
    // sends nothing.
    if (loggedIn_) {
        kt_->logout();
        loggedIn_ = false;
    }
}

void KtPage::loginEvent(int result)
{
    // Every event first clears loggedIn_, and only 200 sets it again, so 300, 400, 401 and unknown
    // codes all leave the page logged out. Buttons change only for 200 and 400.
    loggedIn_ = false;
    switch (result) {
    case 200:
        loggedIn_ = true;
        login_->setEnabled(false);
        settings_->setEnabled(true);
        logout_->setEnabled(true);
        break;
    case 300: state_->setText(QStringLiteral("로그아웃")); break;
    case 400:
        state_->setText(QStringLiteral("다른곳에서 로그인함"));
        kickOut_->setEnabled(true);
        break;
    case 401: state_->setText(QStringLiteral("인증키 차단으로 인한 강제 로그아웃")); break;
    default: break;
    }
}

// ---- LG U+

LgPage::LgPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheetLGCen"));
    auto* layout = new QVBoxLayout(this);
    use_ = new QCheckBox(QStringLiteral("단말기 없이 번호뜨는 LG U+ 고급형 인터넷전화를 사용합니다. "), this);
    use_->setObjectName(QStringLiteral("CheckBoxLGCenOK"));
    layout->addWidget(use_);

    auto* top = new QHBoxLayout;
    callLine_ = new QComboBox(this);
    callLine_->setObjectName(QStringLiteral("ComboBoxLGCenLine"));
    pickUpLine_ = new QComboBox(this);
    pickUpLine_->setObjectName(QStringLiteral("ComboBoxLGCenPickUp"));
    // The pick-up combo has an extra first entry, so its index equals the line number (0 for any
    // line), while callLine_'s index is the line number minus one; pickUp() depends on this
    // offset.
    pickUpLine_->addItem(QStringLiteral("임의로"));
    for (int n = 1; n <= 9; ++n) {
        callLine_->addItem("회선" + nn(n));
        pickUpLine_->addItem("회선" + nn(n));
    }
    callNumber_ = box(QStringLiteral("xEditLGCenCall"), 130, this);
    login_ = button(QStringLiteral("SpeedButtonLGCenLogin"), QStringLiteral("로그인"), this);
    logout_ = button(QStringLiteral("SpeedButtonLGCenLogout"), QStringLiteral("로그아웃"), this);
    call_ = button(QStringLiteral("SpeedButtonLGCenCall"), QStringLiteral("걸기"), this);
    pickUp_ = button(QStringLiteral("SpeedButtonLGCenPickUp"), QStringLiteral("당겨받기"), this);
    forward_ = button(QStringLiteral("SpeedButtonLGCenFW"), QStringLiteral("진행"), this);
    top->addWidget(login_);
    top->addWidget(logout_);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("발신회선"), this));
    top->addWidget(callLine_);
    top->addWidget(callNumber_);
    top->addWidget(call_);
    top->addSpacing(12);
    top->addWidget(pickUpLine_);
    top->addWidget(pickUp_);
    top->addStretch(1);
    layout->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    const char* headings[] = {"회선", "전화번호", "비밀번호", "내선", "상대방 번호", "", "보류", "녹음",
                              "착신전환 번호", "착신방식", "시작(YYYYMMDDHH)"};
    // Row 0 holds the eleven column titles. The forward button sits in column 11 and column 12
    // takes the spare width.
    for (int c = 0; c < int(std::size(headings)); ++c)
        grid->addWidget(new QLabel(QString::fromUtf8(headings[c]), this), 0, c);
    grid->addWidget(forward_, 0, 11);
    // Line n takes grid row n, under the headings.
    for (int n = 1; n <= 9; ++n)
        buildRow(n, grid);
    grid->setColumnStretch(12, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    connect(login_, &QPushButton::clicked, this, [this] { login(); });
    connect(logout_, &QPushButton::clicked, this, [this] { logout(); });
    connect(call_, &QPushButton::clicked, this, [this] { call(); });
    connect(pickUp_, &QPushButton::clicked, this, [this] { pickUp(); });
    connect(forward_, &QPushButton::clicked, this, [this] { forward(); });
    // Runs while all Row state is still false, so every line button and the call, pick-up and
    // forward buttons start disabled.
    RefreshLgPanel();
}

LgPage::~LgPage() = default;

void LgPage::buildRow(int n, QGridLayout* grid)
{
    // rows_ is a fixed std::array member, so the reference r and the lambdas below that capture it
    // stay valid for the page's life.
    Row& r = rows_[std::size_t(n - 1)];
    r.client = makeLgLine(n);
    r.use = new QCheckBox("회선" + nn(n), this);
    r.use->setObjectName("CheckBoxLGCenU" + nn(n));
    r.id = box("xEditLGCenID" + nn(n), 125, this);
    r.password = box("xEditLGCenPW" + nn(n), 80, this);
    r.password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    maskPassword(r.password, false);
    r.extensionBox = box("xEditLGCenNE" + nn(n), 50, this);
    // The extension and peer boxes are read-only; RefreshLgPanel fills them from Row state.
    r.extensionBox->setReadOnly(true);
    r.peerBox = box("xEditLGCenTE" + nn(n), 120, this);
    r.peerBox->setReadOnly(true);
    r.reject = button("SpeedButtonLGCenTE" + nn(n), QStringLiteral("거부"), this);
    r.hold = button("SpeedButtonLGCenHG" + nn(n), QStringLiteral("보류"), this);
    r.record = button("SpeedButtonLGCenRC" + nn(n), QStringLiteral("시작"), this);
    for (QPushButton* b : {r.reject, r.hold, r.record})
        b->setFixedWidth(44);
    r.forwardTo = box("xEditLGCenFT" + nn(n), 120, this);
    r.forwardMode = new QComboBox(this);
    r.forwardMode->setObjectName("ComboBoxLGCenFW" + nn(n));
    r.forwardMode->addItems(kForwardModes);
    r.forwardFrom = box("xEditLGCenFD" + nn(n), 100, this);
    // This order must match the column order of the headings, including the blank heading above
    // the reject button in column 5.
    const QList<QWidget*> cells{r.use, r.id, r.password, r.extensionBox, r.peerBox, r.reject,
                                r.hold, r.record, r.forwardTo, r.forwardMode, r.forwardFrom};
    for (int c = 0; c < cells.size(); ++c)
        grid->addWidget(cells[c], n, c);

    // The reject button passes itself; rejectClicked recovers the line number from the button's
    // object name.
    connect(r.reject, &QPushButton::clicked, this, [this, b = r.reject] { rejectClicked(b); });
    // Every line's hold and record buttons act, not only those of lines 01, 04 and 07.
    connect(r.hold, &QPushButton::clicked, this, [this, &r] {
        toggle(r.hold, QStringLiteral("보류"), r.onHold, &ILgLine::hold, &ILgLine::releaseHold, *r.client);
    });
    connect(r.record, &QPushButton::clicked, this, [this, &r] {
        toggle(r.record, QStringLiteral("시작"), r.recording, &ILgLine::startRecording, &ILgLine::stopRecording,
               *r.client);
    });
    // Each line's callbacks carry its number n, which the handlers use to select rows_[n - 1].
    r.client->OnSendLoginResultEvent = [this, n](const QString& text) { loginResult(n, text); };
    r.client->OnSendRingEvent = [this, n](const QString& text) { ring(n, text); };
    r.client->OnSendChannelListEvent = [this, n](const QString& text) { channelList(n, text); };
    r.client->OnSendChannelOutEvent = [this, n](const QString&) { channelOut(n); };
}

void LgPage::load(const OperatorAccounts& a)
{
    use_->setChecked(a.lgUse == QLatin1String("Y"));
    // The saved call line is clamped to the nine entries 0..8, so an out-of-range value selects
    // the nearest end.
    callLine_->setCurrentIndex(std::clamp(a.lgLine, 0, 8));
    // Copies only as many lines as both sides have; rows beyond a shorter saved list keep their
    // current widget values.
    for (std::size_t i = 0; i < rows_.size() && i < a.lgLines.size(); ++i) {
        const OperatorAccounts::Line& line = a.lgLines[i];
        Row& r = rows_[i];
        r.use->setChecked(line.use == QLatin1String("Y"));
        r.id->setText(line.id);
        r.password->setText(line.password);
        r.forwardTo->setText(line.forwardTo);
        r.forwardFrom->setText(line.forwardFrom);
        // The mode is clamped to 0..4 the same way, so an unknown saved mode shows the first or
        // last entry.
        r.forwardMode->setCurrentIndex(std::clamp(line.forwardMode, 0, int(kForwardModes.size()) - 1));
    }
}

void LgPage::store(OperatorAccounts& a) const
{
    a.lgUse = yes(use_->isChecked());
    a.lgLine = callLine_->currentIndex();
    // Always writes all nine lines, growing or shrinking the saved list to match.
    a.lgLines.resize(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        OperatorAccounts::Line& line = a.lgLines[i];
        line.use = yes(r.use->isChecked());
        line.id = r.id->text();
        line.password = r.password->text();
        line.forwardTo = r.forwardTo->text();
        line.forwardFrom = r.forwardFrom->text();
        line.forwardMode = r.forwardMode->currentIndex();
    }
}

void LgPage::showPasswords(bool clear)
{
    for (int n = 1; n <= 3; ++n)
        maskPassword(rows_[std::size_t(n - 1)].password, clear);
}

void LgPage::login()
{
    bool tried = false;
    bool missing = false;
    for (Row& r : rows_) {
        // Widget values are copied into every Row, checked or not, so enabled reflects this login,
        // and logout() later acts only on lines enabled here.
        r.enabled = r.use->isChecked();
        r.number = r.id->text();
        r.extension = r.extensionBox->text();
        r.secret = r.password->text();
        if (!r.enabled)
            continue;
        if (!r.client->installed()) {
            r.status = lgMissingText(r.number);
            missing = true;
            continue;
        }
        // The answer comes with the login-result event.
        r.client->login(withoutBlanksAndDashes(r.number), QString(r.secret).remove(QLatin1Char(' ')), {});
        tried = true;
    }
    // The page counts as logged in once any client has been asked, before any login-result event
    // arrives; a failed answer shows only in that line's caption and tooltip.
    if (tried) {
        loggedIn_ = true;
        login_->setEnabled(false);
        logout_->setEnabled(true);
    }
    RefreshLgPanel();
    // The message appears only when no line could be tried at all; otherwise the missing lines
    // show only in their tooltips.
    if (missing && !tried)
        ShowMessageOK(QStringLiteral("LG U+ 인터넷전화 프로그램이 이 PC에 설치되어 있지 않아 로그인할 수 없습니다."));
}

void LgPage::logout()
{
    // Only lines enabled at the last login are logged out. Their ring and call flags are cleared
    // so RefreshLgPanel disables their buttons.
    for (Row& r : rows_)
        if (r.enabled) {
            r.client->logout();
            r.in = false;
            r.ringing = false;
            r.inCall = false;
        }
    loggedIn_ = false;
    login_->setEnabled(true);
    logout_->setEnabled(false);
    RefreshLgPanel();
}

void LgPage::RefreshLgPanel()
{
    bool any = false;
    // Each refresh first disables all three line buttons and then re-enables only what a logged-in
    // line's state allows, so no stale enabled button survives.
    for (int n = 1; n <= 9; ++n) {
        Row& r = rows_[std::size_t(n - 1)];
        r.extensionBox->setText(r.extension);
        r.use->setToolTip(r.status);
        r.use->setText((r.enabled ? (r.in ? QStringLiteral("성공") : QStringLiteral("실패")) : QStringLiteral("회선")) +
                       nn(n));
        r.reject->setEnabled(false);
        r.hold->setEnabled(false);
        r.record->setEnabled(false);
        any = any || r.in;
        if (!r.in)
            continue;
        // During a call, the hold and record captions name the next action: while onHold the hold
        // button shows the release caption, and while recording the record button shows the end
        // caption.
        if (r.inCall) {
            r.peerBox->setText(r.peer);
            r.hold->setText(r.onHold ? QStringLiteral("해지") : QStringLiteral("보류"));
            r.record->setText(r.recording ? QStringLiteral("종료") : QStringLiteral("시작"));
            r.hold->setEnabled(true);
            r.record->setEnabled(true);
        }
        if (r.ringing) {
            r.peerBox->setText(r.peer);
            // Any direction other than "0" gives the outgoing caption. rejectClicked acts only on
            // the reject caption, so an outgoing ring cannot be rejected from here.
            r.reject->setText(r.direction != QLatin1String("0") ? QStringLiteral("발신") : QStringLiteral("거부"));
            r.reject->setEnabled(true);
        }
    }
    // Calling, pick-up and forwarding need at least one logged-in line.
    forward_->setEnabled(any);
    call_->setEnabled(any);
    pickUp_->setEnabled(any);
}

void LgPage::loginResult(int n, const QString& text)
{
    Row& r = rows_[std::size_t(n - 1)];
    // The parsed result replaces extension, login state and status text; the refresh then shows
    // them.
    const LgLoginResult result = parseLgLoginResult(text);
    r.extension = result.extension;
    r.in = result.loggedIn;
    r.status = result.statusText;
    RefreshLgPanel();
}

void LgPage::ring(int n, const QString& text)
{
    Row& r = rows_[std::size_t(n - 1)];
    const OperatorEvent event(text);
    // Direction changes only when the event carries ISDIAL:, so a ring without it keeps the
    // previous direction.
    if (event.has(QStringLiteral("ISDIAL:")))
        r.direction = event.value(QStringLiteral("ISDIAL:"), 8);
    const QString peer = lgRingPeer(event);
    // Only a ring that names a peer marks the line ringing; an empty peer leaves both ringing and
    // peer unchanged.
    if (!peer.isEmpty()) {
        r.peer = FormatPhoneNumber(peer);
        r.ringing = true;
    }
    RefreshLgPanel();
}

void LgPage::channelList(int n, const QString& text)
{
    Row& r = rows_[std::size_t(n - 1)];
    // The call's peer replaces the ring's only when the channel list names one. Either way the
    // line moves from ringing to in a call.
    const QString peer = lgChannelPeer(OperatorEvent(text));
    if (!peer.isEmpty())
        r.peer = FormatPhoneNumber(peer);
    r.ringing = false;
    r.inCall = true;
    RefreshLgPanel();
}

void LgPage::channelOut(int n)
{
    // The peer box keeps the last number, because the refresh writes it only while ringing or in a
    // call.
    Row& r = rows_[std::size_t(n - 1)];
    r.ringing = false;
    r.inCall = false;
    RefreshLgPanel();
}

void LgPage::call()
{
    // An empty result from dialDigits means nothing dialable was typed, and the call is refused
    // with a message.
    const QString number = dialDigits(callNumber_->text());
    if (number.isEmpty()) {
        ShowMessageOK(QStringLiteral("걸 전화번호를 숫자로 입력하십시오."));
        return;
    }
    line(callLine_->currentIndex() + 1).makeCall(number, {}, {});
}

void LgPage::pickUp()
{
    const int from = pickUpLine_->currentIndex();   // 0: anywhere
    // Asks the call line to pick up from the chosen line's extension, as its last login result
    // reported it; an empty string means any line. For example, pick-up index 3 uses
    // rows_[2].extension.
    line(callLine_->currentIndex() + 1).pickUp(from == 0 ? QString() : rows_[std::size_t(from - 1)].extension);
}

void LgPage::rejectClicked(const QPushButton* b)
{
    // The line is the last two characters of the button's name (SpeedButtonLGCenTE01).
    const int n = b->objectName().mid(18, 2).toInt();
    if (n >= 1 && n <= 9 && b->text() == QStringLiteral("거부"))
        line(n).reject();
}

void LgPage::toggle(QPushButton* button, const QString& startCaption, bool& state, void (ILgLine::*start)(),
                    void (ILgLine::*end)(), ILgLine& client)
{
    // The caption decides, not the stored flag. A caption equal to startCaption sets state true
    // and calls start; any other caption sets it false and calls end. For example, a record button
    // showing the start caption starts recording, and the refresh then switches it to the end
    // caption.
    state = button->text() == startCaption;
    (client.*(state ? start : end))();
    RefreshLgPanel();
}

void LgPage::forward()
{
    for (Row& r : rows_) {
        // Only logged-in lines are forwarded.
        if (!r.in)
            continue;
        const QString target = withoutBlanksAndDashes(r.forwardTo->text());
        const QString mode = r.forwardMode->currentText().trimmed();
        // An empty start box is filled with the current hour as yyyyMMddHH; at 14:30 the last two
        // digits are 14.
        if (r.forwardFrom->text().isEmpty())
            r.forwardFrom->setText(currentDateTime().toString(QStringLiteral("yyyyMMddHH")));
        // Off sends "0" with no target. Every other mode needs a target and sends "1", the mode
        // index minus one, the target and the start text; for example, the third entry goes out
        // with "1". A line with an empty target and a mode other than off is skipped.
        if (mode == QStringLiteral("해제"))
            r.client->forward({QStringLiteral("0"), {}, {}, {}, {}, {}});
        else if (!target.isEmpty())
            r.client->forward({QStringLiteral("1"), QString::number(kForwardModes.indexOf(mode) - 1), target,
                               r.forwardFrom->text(), {}, {}});
    }
    // The confirmation appears even when no line was forwarded.
    ShowMessageOK(QStringLiteral("착신전환 처리되었습니다"));
}

} // namespace nq
