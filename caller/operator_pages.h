// The two operator pages of the caller-ID settings window: " 5. KT OPEN API " and
// " 6.인터넷전화(070) ". Each holds the account the call window uses (shown decoded,
// handed back for the window's save) and clients of its own to try it: the KT page
// logs in and out, opens the client's settings and joins; the LG U+ page logs its
// nine lines in, shows what their events say (RefreshLgPanel) and works them: call,
// pick up, reject, hold, record and call forwarding. These clients log no calls, and
// the window logs them out when it opens and when it closes.
//
// Never here: writing the settings (the window does, on save only).
#pragma once

#include "caller/caller_settings.h"
#include "caller/operator_clients.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace nq {

class TxEdit;

class KtPage : public QWidget {
public:
    explicit KtPage(QWidget* parent = nullptr);
    ~KtPage() override;

    void load(const OperatorAccounts& accounts);
    void store(OperatorAccounts& accounts) const;
    // F3 / F4: the password in clear or masked with "*".
    void showPassword(bool clear);

    void login();
    void logout();
    // Closing the window: logs the page's client out when it is logged in here.
    void closeDown();

    bool loggedIn() const { return loggedIn_; }
    IKtClient& client() { return *kt_; }
    TxEdit* userBox() const { return user_; }
    TxEdit* passwordBox() const { return password_; }

private:
    std::unique_ptr<IKtClient> kt_;
    bool loggedIn_ = false;
    QCheckBox* use_ = nullptr;
    TxEdit* user_ = nullptr;
    TxEdit* password_ = nullptr;
    QLabel* state_ = nullptr;
    QPushButton *login_ = nullptr, *logout_ = nullptr, *settings_ = nullptr, *kickOut_ = nullptr, *join_ = nullptr;

    void loginEvent(int result);
};

class LgPage : public QWidget {
public:
    explicit LgPage(QWidget* parent = nullptr);
    ~LgPage() override;

    void load(const OperatorAccounts& accounts);
    void store(OperatorAccounts& accounts) const;
    // F3 / F4: the passwords of lines 01 to 03 in clear or masked.
    void showPasswords(bool clear);
    TxEdit* idBox(int line) const { return rows_[std::size_t(line - 1)].id; }
    TxEdit* passwordBox(int line) const { return rows_[std::size_t(line - 1)].password; }

    void login();
    void logout();
    void RefreshLgPanel();
    void call();
    void pickUp();
    void forward();

    bool loggedIn() const { return loggedIn_; }
    ILgLine& line(int n) { return *rows_[std::size_t(n - 1)].client; }

private:
    // One line's controls and what its events said.
    struct Row {
        std::unique_ptr<ILgLine> client;
        QCheckBox* use = nullptr;
        TxEdit *id = nullptr, *password = nullptr, *extensionBox = nullptr, *peerBox = nullptr;
        TxEdit *forwardTo = nullptr, *forwardFrom = nullptr;
        QComboBox* forwardMode = nullptr;
        QPushButton *reject = nullptr, *hold = nullptr, *record = nullptr;
        bool enabled = false, in = false, ringing = false, inCall = false, onHold = false, recording = false;
        QString number, secret, extension, peer, status, direction;
    };
    std::array<Row, 9> rows_;
    bool loggedIn_ = false;
    QCheckBox* use_ = nullptr;
    QComboBox* callLine_ = nullptr;
    QComboBox* pickUpLine_ = nullptr;
    TxEdit* callNumber_ = nullptr;
    QPushButton *login_ = nullptr, *logout_ = nullptr, *call_ = nullptr, *pickUp_ = nullptr, *forward_ = nullptr;

    void buildRow(int n, QGridLayout* grid);
    void loginResult(int n, const QString& text);
    void ring(int n, const QString& text);
    void channelList(int n, const QString& text);
    void channelOut(int n);
    void rejectClicked(const QPushButton* button);
    // Hold and record: the caption names what a click starts; the other caption ends it.
    void toggle(QPushButton* button, const QString& startCaption, bool& state, void (ILgLine::*start)(),
                void (ILgLine::*end)(), ILgLine& client);
};

} // namespace nq
