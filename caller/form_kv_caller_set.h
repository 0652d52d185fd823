// The caller-ID settings window: section SET of KVCALLER.INI on the pages " 1.기본설정A ",
// " 2.기본설정B ", " 3.단말기 모델 ", " 4.통신포트 ", " 7.수신제한 ", " 8.외출중 알림 " and
// " 9.화면표시 ", shown with the window's defaults, and the operator accounts of
// KVUSER.INI on " 5. KT OPEN API " and " 6.인터넷전화(070) " (operator_pages.h).
// "   저장[F12]" writes every key it shows and both accounts, and closes with OK;
// "  취소[Esc]" closes without writing anything: typed and cancelled credentials
// never replace the ones the call window logs in with.
#pragma once

#include "caller/caller_settings.h"
#include "common/widgets/placed_dialog.h"

#include <QMap>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace nq {

class KeyMap;
class KtPage;
class LgPage;

class FormKVCallerSet : public PlacedDialog {
public:
    explicit FormKVCallerSet(QWidget* parent = nullptr);

    void save();
    KtPage* ktPage() const { return kt_; }
    LgPage* lgPage() const { return lg_; }

private:
    KtPage* kt_ = nullptr;
    LgPage* lg_ = nullptr;
    KeyMap* keys_ = nullptr;
    QTabWidget* pages_ = nullptr;
    CallerSettings settings_;
    QMap<QString, QCheckBox*> switches_;
    QMap<QString, QLineEdit*> texts_;
    QMap<QString, QRadioButton*> models_;
    QRadioButton* standard_ = nullptr;
    QRadioButton* narrow_ = nullptr;
    QRadioButton* tenLines_ = nullptr;
    QRadioButton* sixLines_ = nullptr;

    void addOperatorPages();
    // The accounts as the pages show them; false (with the message) when one cannot be stored.
    bool operatorAccounts(OperatorAccounts& accounts);
};

} // namespace nq
