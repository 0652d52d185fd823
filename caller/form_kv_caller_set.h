// The caller-ID settings window: section SET of KVCALLER.INI on the pages " 1.기본설정A ",
// " 2.기본설정B ", " 3.단말기 모델 ", " 4.통신포트 ", " 7.수신제한 ", " 8.외출중 알림 " and
// " 9.화면표시 ", shown with the window's defaults. "   저장[F12]" writes every key it
// shows and closes with OK; "  취소[Esc]" closes without writing.
//
// Never here: the operator pages (KT and LG U+), which come with the operator clients.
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

class FormKVCallerSet : public PlacedDialog {
public:
    explicit FormKVCallerSet(QWidget* parent = nullptr);

    void save();

private:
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
};

} // namespace nq
