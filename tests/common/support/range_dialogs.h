// The range dialogs of the list windows and reports answered from a test: the date
// scope (one day, one month or a period) and the condition dialog's rows. The test
// confirms the dialog itself (F12) after the answer.
//
//     QTimer::singleShot(0, [] { QWidget* d = QApplication::activeModalWidget();
//                                ScopeAnswer(FormKVScope92::OneMonth, "2024.05")(d); pressKey(d, Qt::Key_F12); });
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace nq::test {

using RangeAnswer = std::function<void(QWidget* dialog)>;

// A FormKVScope92 (or a dialog built on it): the kind chosen, from (and to, for a
// period) set in its boxes.
RangeAnswer ScopeAnswer(int kind, const QString& from, const QString& to = {});
// A condition dialog: only the row `key` checked ("CheckBox" + key), from and to typed
// into "xEditF" + key and "xEditT" + key.
RangeAnswer ConditionAnswer(const QString& key, const QString& from, const QString& to);

} // namespace nq::test
