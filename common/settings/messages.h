// Message boxes: how every window of both programs tells the user something or asks
// a yes/no question, and the test seam that lets tests see and answer them.
//
// Modules call only the two routines:
//
//     nq::ShowMessageOK("저장되었습니다.");          // information box, always true
//     if (nq::AskYesNo("삭제하시겠습니까?")) ...      // question box, true for yes
//
// A "\r" in a message starts a new line. Both routines hand the box to the current
// MessageSink. Production's sink shows the boxes below modally (the caller waits); a
// test installs a MessageRecorder instead, which shows nothing, records every box and
// answers questions from a queue:
//
//     nq::MessageRecorder messages;        // installed for the lifetime of the object
//     messages.queueAnswer(true);          // the next question is answered "yes"
//     window.deleteButton()->click();
//     ASSERT_EQ(messages.count(), 2);
//     EXPECT_EQ(messages.at(0).kind, nq::MessageKind::Question);
//     EXPECT_EQ(messages.lastText(), "삭제되었습니다.");
//
// Every test whose code can reach a message box must hold a MessageRecorder: under the
// offscreen platform a real modal box would wait for a click that never comes, so
// there the on-screen sink stops the program with the box's text instead. A
// question asked while the queue is empty is answered "no" (as closing the box would)
// and counted in unansweredQuestions(), so a test can assert that none was missed.
#pragma once

#include "platform/scoped_install.h"

#include <QDialog>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QLabel;
class QPushButton;

namespace nq {

enum class MessageKind {
    Information, // one button; the answer is always true
    Question,    // yes/no; true exactly for yes
};

// What a box shows: its kind, window caption and message text (as shown, after any
// replacement the routine makes).
struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    QString caption;
    QString text;
};

// Where message boxes go. Implementations show (or record) the box and return the
// answer: true for an information box, the user's yes/no for a question.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual bool present(const MessageRequest& request) = 0;
};

// The sink in use: the on-screen boxes unless a test installed another.
MessageSink& messageSink();

// Test seam: the sink (not owned) takes every box while the guard lives.
class ScopedMessageSink : public ScopedInstall<MessageSink*> {
public:
    explicit ScopedMessageSink(MessageSink& sink);
};

// The caption of both boxes.
inline constexpr const char16_t* kMessageCaption = u" 확인";

// Shows the information box with every backslash of the text turned into "/" (so
// folder names read as paths). Always true.
bool ShowMessageOK(const QString& text);

// True when the text fits code page 949 (the tables', files' and peers' code page);
// else tells CodePageRefusal(name, text, verb) (common/text/code_page.h), naming the
// box and the characters, and the caller writes and sends nothing.
bool FitsCodePageOrSay(const QString& name, const QString& text, const QString& verb = QStringLiteral("저장"));

// Shows the question box with the text unchanged; true exactly when the user chose yes.
bool AskYesNo(const QString& text);

// Test sink: records every box, answers questions from a queue. Installs itself on
// construction and puts the previous sink back on destruction.
class MessageRecorder : public MessageSink {
public:
    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // The answer to the next question not yet answered (queued in order).
    void queueAnswer(bool yes);

    // Called for every box as it is presented, after it is recorded (for tests that
    // must look at the program's state while the box would be up).
    std::function<void(const MessageRequest&)> onMessage;

    const QVector<MessageRequest>& messages() const { return messages_; }
    int count() const { return static_cast<int>(messages_.size()); }
    const MessageRequest& at(int i) const { return messages_.at(i); }
    QStringList texts() const;
    QString lastText() const; // empty when nothing was shown
    int unansweredQuestions() const { return unanswered_; }
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }
    void clear(); // forgets the recorded boxes (queued answers stay)

    bool present(const MessageRequest& request) override;

private:
    ScopedMessageSink installed_{*this};
    QVector<MessageRequest> messages_;
    QQueue<bool> answers_;
    int unanswered_ = 0;
};

// ---- the boxes on screen ----

// Size and button places of a box, from its text: height = lines x 12 + 120;
// information width = w x 5 + 290 with its button at h + 90; question width =
// w x 5 + 340, yes at h + 32 and no 128 further; w = bytes of the longest line, h =
// w x 5 / 2 rounded half to even.
struct MessageBoxGeometry {
    int width = 0;
    int height = 0;
    int firstButtonLeft = 0;
    int secondButtonLeft = 0; // question box only
};
MessageBoxGeometry messageBoxGeometry(MessageKind kind, const QString& text);

// Common look of both boxes: always on top, no minimise or maximise, light-yellow
// background, sized to its text and centred on the screen.
class FormKVMessageBase : public QDialog {
public:
    QString MessageText;

protected:
    FormKVMessageBase(MessageKind kind, const QString& caption, const QString& text, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    QPushButton* addButton(const QString& text, int left);
    const MessageBoxGeometry& boxGeometry() const { return geometry_; }

private:
    MessageBoxGeometry geometry_;
    QLabel* label_;
};

// The information box: one button "     확인[Esc]"; Esc presses it.
class FormKVMessage : public FormKVMessageBase {
public:
    explicit FormKVMessage(const QString& text, const QString& caption = QString::fromUtf16(kMessageCaption),
                           QWidget* parent = nullptr);
    QPushButton* okButton() const { return ok_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* ok_;
};

// The question box: "    예 ( &Y )" (accepts) and "   아니오( &N )" (rejects); the keys Y
// and N press them, Enter (either key) the one that has the focus (예 as the box
// opens); closing the box any other way answers no.
class FormKVMessageYN : public FormKVMessageBase {
public:
    explicit FormKVMessageYN(const QString& text, const QString& caption = QString::fromUtf16(kMessageCaption),
                             QWidget* parent = nullptr);
    QPushButton* yesButton() const { return yes_; }
    QPushButton* noButton() const { return no_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* yes_;
    QPushButton* no_;
};

} // namespace nq
