/*
 * Sends every information box and yes/no question through one MessageSink. That is the on-screen
 * sink unless a ScopedMessageSink has set currentSink, as MessageRecorder does through its member
 * guard. ShowMessageOK, FitsCodePageOrSay and AskYesNo each build a MessageRequest with the shared
 * caption and pass it to messageSink(). The on-screen sink builds a FormKVMessage or
 * FormKVMessageYN; their common base sizes the dialog from messageBoxGeometry and places buttons
 * from the bottom edge. The recorder keeps each request and answers questions from its queue.
 */
#include "common/settings/messages.h"

#include "common/settings/owner_window.h"
#include "common/text/code_page.h"
#include "common/text/routines_text.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace nq {
namespace {

const QColor kBoxBackground(0xFF, 0xFF, 0x80); // stored as $80FFFF (BBGGRR)
const QColor kButtonFace(0xEB, 0xEB, 0xEB);
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 28;
// The label ends 4 pixels above this button row.
constexpr int kButtonMargin = 38; // from the bottom edge to the buttons' top

// A message's lines: it breaks at carriage returns (a CR LF pair counts once).
QStringList messageLines(const QString& text)
{
    QString normalized = text;
    // CR LF collapses first so it is not counted as two breaks, then a bare LF is treated as CR,
    // so "a\r\nb\nc" gives three lines. Empty parts are kept, so a trailing CR adds a line and
    // makes the box taller.
    normalized.replace("\r\n", "\r").replace(u'\n', u'\r');
    return normalized.split(u'\r');
}

// Shows each box modally on screen.
class ScreenMessageSink : public MessageSink {
public:
    bool present(const MessageRequest& request) override
    {
        // Nobody can click a box on the offscreen platform (tests): waiting would hang
        // the test until its time-out, so stop at once and say which box it was.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            qFatal("Message box shown without a MessageRecorder: %s", qPrintable(request.text));
        if (request.kind == MessageKind::Question) {
            FormKVMessageYN box(request.text, request.caption, ownerWindow());
            // Only Accepted counts as yes; the no button or closing the box returns false.
            return box.exec() == QDialog::Accepted;
        }
        FormKVMessage box(request.text, request.caption, ownerWindow());
        box.exec();
        // An information box always answers true.
        return true;
    }
};

// Null means the on-screen sink; only ScopedMessageSink sets it.
MessageSink* currentSink = nullptr;

} // namespace

MessageSink& messageSink()
{
    // The on-screen sink is built on first use and serves whenever no other sink is installed.
    static ScreenMessageSink screen;
    return currentSink ? *currentSink : screen;
}

ScopedMessageSink::ScopedMessageSink(MessageSink& sink) : ScopedInstall(currentSink, &sink) {}

bool ShowMessageOK(const QString& text)
{
    messageSink().present({MessageKind::Information, QString::fromUtf16(kMessageCaption),
                           QString(text).replace(u'\\', u'/')});
    return true;
}

bool FitsCodePageOrSay(const QString& name, const QString& text, const QString& verb)
{
    const QString why = CodePageRefusal(name, text, verb);
    if (why.isEmpty())
        return true;
    // An empty refusal means the text fits. Otherwise the refusal is shown without ShowMessageOK's
    // backslash replacement, and false tells the caller to write nothing.
    messageSink().present({MessageKind::Information, QString::fromUtf16(kMessageCaption), why});
    return false;
}

bool AskYesNo(const QString& text)
{
    return messageSink().present({MessageKind::Question, QString::fromUtf16(kMessageCaption), text});
}

// ---- MessageRecorder ----

MessageRecorder::MessageRecorder() = default;

MessageRecorder::~MessageRecorder() = default;

void MessageRecorder::queueAnswer(bool yes)
{
    answers_.enqueue(yes);
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const MessageRequest& m : messages_)
        out << m.text;
    return out;
}

QString MessageRecorder::lastText() const
{
    return messages_.isEmpty() ? QString() : messages_.back().text;
}

void MessageRecorder::clear()
{
    messages_.clear();
    // The unanswered-question count is reset along with the records.
    unanswered_ = 0;
}

bool MessageRecorder::present(const MessageRequest& request)
{
    // The box is recorded before onMessage runs, so the callback already sees it in messages().
    messages_.push_back(request);
    if (onMessage)
        onMessage(request);
    if (request.kind != MessageKind::Question)
        return true;
    if (answers_.isEmpty()) {
        ++unanswered_;
        return false;
    }
    return answers_.dequeue();
}

// ---- the boxes ----

MessageBoxGeometry messageBoxGeometry(MessageKind kind, const QString& text)
{
    const QStringList lines = messageLines(text);
    int longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, TextLength(line));
    // longest * 5 is integer math before dividing by 2.0, and nearbyint under the default rounding
    // mode rounds ties to even: longest 5 gives 12.5 -> 12, longest 7 gives 17.5 -> 18.
    const int half = static_cast<int>(std::nearbyint(longest * 5 / 2.0)); // half to even
    MessageBoxGeometry g;
    // For example, two lines with a longest of 10 give height 2 * 12 + 120 = 144; a question box
    // is then 10 * 5 + 340 = 390 wide, with yes at 25 + 32 = 57 and no at 185.
    g.height = static_cast<int>(lines.size()) * 12 + 120;
    if (kind == MessageKind::Question) {
        g.width = longest * 5 + 340;
        g.firstButtonLeft = half + 32;
        g.secondButtonLeft = g.firstButtonLeft + 128;
    } else {
        g.width = longest * 5 + 290;
        g.firstButtonLeft = half + 90;
    }
    return g;
}

FormKVMessageBase::FormKVMessageBase(MessageKind kind, const QString& caption, const QString& text,
                                     QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , MessageText(text)
    , geometry_(messageBoxGeometry(kind, text))
{
    setWindowTitle(caption);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBoxBackground);
    setPalette(pal);
    setAutoFillBackground(true);

    const MessageBoxGeometry& g = geometry_;
    setFixedSize(g.width, g.height);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label fills the box above the button row, inset 12 pixels on each side.
    label_->setGeometry(12, 0, g.width - 24, g.height - kButtonMargin - 4);
    // Two leading newlines push the text down; the message's line breaks become the newlines
    // QLabel shows.
    label_->setText("\n\n" + messageLines(text).join(u'\n'));
}

void FormKVMessageBase::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The box is centred on every show, within the available area of the dialog's own screen, or
    // the primary screen if it has none.
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QPushButton* FormKVMessageBase::addButton(const QString& text, int left)
{
    auto* button = new QPushButton(text, this);
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, kButtonFace);
    button->setPalette(pal);
    // Not auto-default, so a focused button does not take Enter by itself; the question box
    // handles Enter in its own keyPressEvent.
    button->setAutoDefault(false);
    // height() is the fixed height set by the base constructor, so each button's top lands
    // kButtonMargin above the bottom edge.
    button->setGeometry(left, height() - kButtonMargin, kButtonWidth, kButtonHeight);
    return button;
}

FormKVMessage::FormKVMessage(const QString& text, const QString& caption, QWidget* parent)
    : FormKVMessageBase(MessageKind::Information, caption, text, parent)
{
    ok_ = addButton(QStringLiteral("     확인[Esc]"), boxGeometry().firstButtonLeft);
    // The only default button, so Enter presses it as well as Esc.
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void FormKVMessage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // click() emits clicked, which accepts, so Esc acts like the button instead of rejecting
        // as QDialog would.
        ok_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

FormKVMessageYN::FormKVMessageYN(const QString& text, const QString& caption, QWidget* parent)
    : FormKVMessageBase(MessageKind::Question, caption, text, parent)
{
    yes_ = addButton(QStringLiteral("    예 ( &Y )"), boxGeometry().firstButtonLeft);
    no_ = addButton(QStringLiteral("   아니오( &N )"), boxGeometry().secondButtonLeft);
    connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);
}

void FormKVMessageYN::keyPressEvent(QKeyEvent* event)
{
    // key() ignores modifiers, so plain Y and N press the buttons without the Alt that the &
    // mnemonics need.
    if (event->key() == Qt::Key_Y) {
        yes_->click();
        return;
    }
    if (event->key() == Qt::Key_N) {
        no_->click();
        return;
    }
    // Enter answers with the button that has the focus (the buttons are no default
    // buttons, so nothing else would take it).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        for (QPushButton* button : {yes_, no_})
            if (button->hasFocus()) {
                button->click();
                return;
            }
    }
    // Other keys go to QDialog, where Esc rejects the box and so answers no.
    QDialog::keyPressEvent(event);
}

} // namespace nq
