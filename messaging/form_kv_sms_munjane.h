// The Munjane SMS window: composing, the recipient list, the account buttons and the
// send button over the send engine (sms_engine.h) and the Munjane backend. It is
// created once at start-up and lives for the run; the dispatcher fills it from a job
// (fill) and shows it; closing only hides it. It never sends anything itself: every
// check and request is the engine's.
//
//     auto* munjane = new FormKVSmsMunjane(mainWindow);
//     munjane->registerWithDispatcher();     // vendor code "5"
#pragma once

#include "messaging/munjane_backend.h"
#include "messaging/sms_engine.h"

#include <QWidget>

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

class FormKVSmsMunjane : public QWidget {
public:
    explicit FormKVSmsMunjane(QWidget* parent = nullptr, std::unique_ptr<MunjaneBackend> backend = nullptr);
    ~FormKVSmsMunjane() override;

    // Fills the window from a job and shows it (the fill routine of code "5").
    void fill(TxSMS& job, const QString& defaultSender);
    // Makes this window the dispatcher's window for vendor code "5".
    void registerWithDispatcher();
    // The automatic send: quiet (no notice, no question), then the send button's action.
    void sendSilently();

    SmsEngine& engine() { return engine_; }

    // "문장가져오기": the saved-message list; true with the chosen text.
    std::function<bool(QString& text)> onPickMessage;
    // "엑셀불러오기": the phone-list import; true with the sheet's (phone, name) rows.
    std::function<bool(QVector<QPair<QString, QString>>& rows)> onImportPhones;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void login(bool announce);
    void send();
    void showBalance();
    void updateCounter();
    void refreshLines();
    void saveMessage();
    void pickMessage();
    void importPhones();
    void choosePhoto();
    void openPage(const QString& path);
    void setAccountButtons(bool enabled);

    std::unique_ptr<MunjaneBackend> backend_;
    SmsEngine engine_;
    KeyMap* keys_;
    QPushButton *cashRefer_, *payMent_, *result_, *manage_, *login_, *close_, *sendOk_, *saveNo_, *save_;
    TxEdit *to_, *from_, *head_, *date_, *time_;
    QRadioButton *sms_, *mms_, *now_, *reserve_;
    QListWidget* names_;
    QStackedWidget* pages_;
    QGroupBox* base_;
    QLabel *cost_, *count_, *danga_, *counter_, *image_;
    QPushButton* pic_;
    QCheckBox *keep_, *down_;
    QPlainTextEdit* message_;
    QString photo_;
    bool registered_ = false;
};

} // namespace nq
