// The small shared dialogs open in the form colour at the place remembered for their
// key in the window-place settings, and remember the place when they close.
#pragma once

#include <QDialog>

#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;

namespace nq {

class KeyMap;

// The confirm and cancel buttons of a dialog, right-aligned in one row: confirm
// calls the given action, cancel rejects the dialog.
struct DialogButtons {
    QPushButton* confirm;
    QPushButton* cancel;
    QHBoxLayout* row;
};
DialogButtons makeDialogButtons(QDialog* dialog, const QString& confirmText, const QString& cancelText,
                                const std::function<void()>& confirm);
// The same as two commands of the dialog's key map (key_map.h): confirm on F12,
// cancel on Esc.
DialogButtons makeDialogButtons(QDialog* dialog, KeyMap& keys, const QString& confirmText, const QString& cancelText,
                                const std::function<void()>& confirm);

// Paints a window's background in the form colour of the settings.
void applyFormColor(QWidget* window);

class PlacedDialog : public QDialog {
public:
    // The key of the window-place settings; an empty key keeps no place.
    PlacedDialog(const QString& placeKey, int defaultTop, int defaultLeft, QWidget* parent = nullptr);

    // Refused while the dialog is busy: a long run must not be closed halfway.
    void done(int result) override;

protected:
    // Runs a long piece of work with these buttons disabled; while it runs (events are
    // let through once per row) the dialog can be neither closed nor started again.
    void runBusy(std::initializer_list<QPushButton*> buttons, const std::function<void()>& work);
    bool busy() const { return busy_; }

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // F12 confirms the dialog the way its OK button does.
    void keyPressEvent(QKeyEvent* event) override;
    virtual void confirm() { accept(); }

private:
    QString placeKey_;
    int defaultTop_;
    int defaultLeft_;
    bool busy_ = false;
};

} // namespace nq
