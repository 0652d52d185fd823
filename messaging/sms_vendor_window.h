// What the four SMS vendor windows share: the message box with its byte counter and
// symbols, the recipient box and list (exclusion menu, Excel import), the title box,
// the photo, the reservation boxes, the balance labels, the saved messages, the kept
// message and options, and the send button over the send engine (sms_engine.h). A
// vendor window is this class with its look (captions, buttons, hints: VendorLook, as
// data), its backend, and the few steps it does otherwise (virtual hooks). The window
// is created once at start-up and lives for the run; the dispatcher fills it (fill)
// and shows it; closing only hides it. A job's recipients are taken as it is handed
// over (a group job's data set is read then, never again); the showing's steps (place,
// login, balance, the kept message) run when it is shown after it was closed, so the
// list, the message, a photo and a booked time stay while it is minimised, covered or
// brought back. It never talks to a vendor itself: every check and request is the
// engine's and the backend's.
//
//     class FormKVSmsMSoftCall : public SmsVendorWindow { ... };   // look + hooks
//     window->registerAs("4", "M", [window](TxSMS& job, const QString& sender, const QString&) { ... });
#pragma once

#include "messaging/sms_engine.h"

#include <QWidget>

#include <QMap>
#include <QPair>
#include <QVector>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace nq {

class KeyMap;
class TxEdit;
class TxSMS;

// What a button of a vendor window does.
enum class VendorButton {
    Balance, Recharge, Result, Manage, Login, Help, Close, // the top row
    Load, Save, Send, Clear, Excel, Pack, Register, Support,
};

struct VendorButtonSpec {
    VendorButton role;
    const char* objectName;
    QString caption, hint;
    bool bottom = false; // the row under the options, else the top row
};

// The buttons most vendor windows have: the account and page buttons, login, help and
// close on top; the message, send, clear and import buttons below.
QVector<VendorButtonSpec> standardVendorButtons();

// The look of one vendor window: what differs between them on the screen.
struct VendorLook {
    const char* objectName = "";
    QString caption;
    QVector<VendorButtonSpec> buttons = standardVendorButtons();
    // Disabled until a login succeeds (the account buttons).
    QVector<VendorButton> accountButtons{VendorButton::Balance, VendorButton::Result, VendorButton::Manage,
                                         VendorButton::Recharge, VendorButton::Send};
    bool kindChoice = true;           // "SMS전송" / "MMS전송"
    QString smsHint, mmsHint = QStringLiteral("90바이트가 넘으면 MMS로 전송합니다");
    QString titleGroup = QStringLiteral("문자제목"); // the title box's group caption; empty: no title box
    int titleMax = 36;                // characters
    bool photo = true;                // "사진첨부" and the photo page
    bool photoSelectsMms = true;      // choosing a photo selects "MMS전송"
    QString baseTitle = QStringLiteral(" 전송정보 / "); // before the first login
    QStringList balanceCaptions{QStringLiteral("현재잔액"), QStringLiteral("가능"), QStringLiteral("단가")};
    QString duplicateBox;             // a window's own duplicate check box; empty: DUPE of the settings
    int messageMax = 0;               // characters the message box holds; 0: no limit
    bool painted = true;              // the form colour of the settings, else the design colour
    int onePaneWidth = 0;             // the fill sets this width; 0: unchanged
    bool runEventsAfterFill = true;
    QString helpPage;                 // empty: the help button does nothing
};

class SmsVendorWindow : public QWidget {
public:
    SmsVendorWindow(QWidget* parent, const SmsPolicy& policy, std::unique_ptr<SmsBackend> backend, VendorLook look);
    ~SmsVendorWindow() override;

    // Fills the window from a job and shows it (the steps the fill routines share).
    void fill(TxSMS& job, const QString& defaultSender);
    // The automatic send: quiet (no notice, no question), then the send button's action.
    void sendSilently();

    SmsEngine& engine() { return engine_; }

    // "문장가져오기": the saved-message list; true with the chosen text.
    std::function<bool(QString& text)> onPickMessage;
    // "엑셀불러오기": the phone-list import; true with the sheet's (phone, name) rows.
    std::function<bool(QVector<QPair<QString, QString>>& rows)> onImportPhones;

protected:
    // Makes this window the dispatcher's window for the vendor codes.
    void registerAs(const QStringList& codes, const QString& groupKind,
                    std::function<void(TxSMS&, const QString&, const QString&)> fillRoutine);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // ---- hooks of the vendors ----
    // The steps of showing; the default is what all but Namoo do.
    virtual void showing();
    // False when the vendor's outside component is missing on this system.
    virtual bool componentAvailable() const { return true; }
    virtual QString componentMissing() const { return {}; }
    // After every login of the window (the account buttons are set already).
    virtual void loggedIn(bool) {}
    // The page buttons; the default opens nothing.
    virtual void openPage(VendorButton) {}
    // What "문장가져오기" does with the chosen text.
    virtual void takePickedMessage(const QString& text);
    // SMSMSG of the saved message.
    virtual QString savedSummary(const QString& text) const;
    // The counter's text and colour.
    virtual void updateCounter();
    // A group job was handed over by the dispatcher.
    virtual void groupJobHandedOver() {}
    // The duplicate switch of the send, when the window has its own box.
    virtual void beforeSend() {}
    // The kept message and options: restored at showing, written at closing.
    virtual void restoreKept();
    virtual void writeKept();

    // ---- shared steps ----
    bool login(bool announce);
    void setAccountButtons(bool enabled);
    // The balance query and, when it answered, the three labels.
    void refreshBalance();
    void showBalance();
    void send();
    // True when the component is there; else the missing notice (not when quiet).
    bool componentOrNotice();
    QPushButton* buttonOf(VendorButton role) const { return buttons_.value(role); }
    SmsBackend& backend() { return *backend_; }
    const VendorLook& look() const { return look_; }

    std::unique_ptr<SmsBackend> backend_;
    SmsEngine engine_;
    VendorLook look_;
    KeyMap* keys_;
    QMap<VendorButton, QPushButton*> buttons_;
    TxEdit *to_, *from_, *head_ = nullptr, *date_, *time_;
    QRadioButton *sms_ = nullptr, *mms_ = nullptr, *now_, *reserve_;
    QListWidget* names_;
    QStackedWidget* pages_;
    QGroupBox* base_;
    QLabel *cost_, *count_, *danga_, *counter_, *image_ = nullptr;
    QPushButton* pic_ = nullptr;
    QCheckBox *keep_, *down_, *dupe_ = nullptr;
    QPlainTextEdit* message_;
    QString photo_;

private:
    bool closed_ = true;   // not shown since it was made or closed
    void pressed(VendorButton role);
    void saveMessage();
    void pickMessage();
    void refreshLines();
    void importPhones();
    void choosePhoto();
    void pack();
    void showBalanceLabels();

    QStringList codes_;
};

} // namespace nq
