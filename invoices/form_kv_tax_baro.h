// FormKVTaxBaro: the electronic tax-invoice window. Its six pages: sending (page 1,
// with the service's interop and sales boxes), the account at the service (page 2:
// membership check, registration, member update with the optional password change),
// balance and prices with charging and the member site (page 3), certificate expiry
// and certificate and seal registration (page 4), the sending options (page 5, read
// when shown and written when closed), and page 6, which closes the window.
//
// Every service call goes through TaxServiceClient with this PC's settings, under the
// hourglass; a failed call is a Korean message, the cursor comes back and the page
// stays usable. Nothing is retried. The service's web pages open in the system
// browser, and only when the service answers with an http or https address. The
// password is this PC's (etax_account.h): when none is kept, the window asks for it
// once, before the first call that sends it.
#pragma once

#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/widgets/placed_dialog.h"
#include "invoices/etax_account.h"
#include "invoices/sg_set.h"

#include <QString>

#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace nq {

class FormProgressTerm;
class KeyMap;
class TableGridView;
class TaxServiceClient;
class TxEdit;

inline constexpr const char* kAskEtaxPassword =
    "이 PC에 전자세금계산서 패스워드가 저장되어 있지 않습니다. 패스워드를 입력하십시오.";

class FormKVTaxBaro : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVTaxBaro(QWidget* parent = nullptr);
    ~FormKVTaxBaro() override;

    // The data folder, read when the window is shown.
    QString DataFolder;

    // Set by the register list before showing: its settings, its marks (tag and
    // count) and its scope (filter, and whether it is in force).
    SGSet Settings;
    QString SelectionTag;
    int SelectionCount = 0;
    QString FilterText;
    bool FilterInForce = false;
    // Refreshes the register list (its grid and the focus) after a close or a state
    // check; unset when no list is open.
    std::function<void()> onRefreshList;

    // Page 1: the documents to send, under the list's marks or scope ("제외"
    // documents never: they are counted apart).
    void FilterTargets();
    // "바로빌로 전송[F5]": sends every target, one by one, under a progress window
    // whose stop button ends the run between documents; then tells what failed and why.
    void SendTargets();
    // "상태확인[F8]": asks the state of every linked document the same way, tells
    // what it found, and lists the targets of the next send again.
    void CheckStates();
    // The pop-up's "발행안함" on the current target.
    void MarkNotIssued();

    QtTable& headers() { return headers_; }
    // The progress window of a running send or state check (null otherwise).
    FormProgressTerm* progress() const { return progress_; }
    QString resultText() const;

    // Asks the user for the service password (nothing: the user declined). Production:
    // a password box; tests answer it.
    std::function<std::optional<QString>(const QString& prompt)> onAskPassword;

    // Reads the account; with `display` also fills page 2 and the options of page 5
    // and sets which of page 2's controls are usable. False (after a message) when the
    // account could not be read.
    bool LoadAccount(bool display);
    // Writes page 2's boxes as the account (MODE "OK" only with `success`).
    bool SaveAccount(bool success);

    const EtaxAccount& account() const { return account_; }

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

public:
    void done(int result) override;

private:
    void buildSendPage(QWidget* page);
    // Runs a send or state check over `count` documents with the progress window;
    // `run` gets what to call after each document (false: stopped).
    void runOverDocuments(const QString& title, int count,
                          const std::function<void(const std::function<bool(int handled)>& next)>& run);
    void checkStates(bool tell);
    bool openTargets();
    void closeTargets();
    void buildAccountPage(QWidget* page);
    void buildBalancePage(QWidget* page);
    void buildCertificatePage(QWidget* page);
    void buildOptionsPage(QWidget* page);
    void pageChosen(int index);

    EtaxAccount boxesAccount() const;
    void setIdAndPasswordUsable(bool usable);
    void setPasswordUsable(bool usable);

    // Runs one action of the service under the hourglass; the message it returns (if
    // any) is shown after the normal cursor is back.
    void runService(const std::function<QString(const TaxServiceClient&)>& work);

    void checkMembership();
    void registerCorp();
    void updateMember();
    void showBalance();
    void showCertificateExpiry();

    enum class Page { InteropBox, SalesBox, CashCharge, MemberSite, CertificateRegist, SealRegist };
    void openServicePage(Page page);
    // The account with this PC's password, asked for when none is kept yet.
    std::optional<EtaxAccount> accountWithPassword();

    EtaxAccount account_;
    QtTable headers_;
    MarksTaken marks_;   // the register's marks as the window opened with them
    QtTable lines_;
    // The statement template as read when the window was shown (nothing: missing).
    std::optional<QStringList> template_;
    QString templatePath_;
    TableGridView* grid_ = nullptr;
    QLabel* info_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* states_ = nullptr;
    FormProgressTerm* progress_ = nullptr;
    KeyMap* keys_;
    QTabWidget* pages_;
    TxEdit* no_;
    TxEdit* comp_;
    TxEdit* name_;
    TxEdit* post_;
    TxEdit* addr1_;
    TxEdit* addr2_;
    TxEdit* up_;
    TxEdit* jong_;
    TxEdit* tel1_;
    TxEdit* tel2_;
    TxEdit* contact_;
    TxEdit* mobile_;
    TxEdit* email_;
    TxEdit* jumin_;
    TxEdit* id_;
    TxEdit* pw_;
    QCheckBox* pwChange_;
    QPushButton* register_;
    QPushButton* memberSite_;
    QLabel* balance_;
    QLabel* price1_;
    QLabel* price2_;
    QLabel* count1_;
    QLabel* count2_;
    QLabel* count3_;
    QLabel* expiry_;
    QCheckBox* etc1_;
    QCheckBox* etc2_;
    QCheckBox* file_;
};

} // namespace nq
