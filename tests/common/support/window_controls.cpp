/*
 * Drives Qt windows in tests as a user would. Controls and actions are found by object name or by
 * caption, with or without '&' mnemonics. Clicks, keys and typed text go through QTest or
 * input-method events after the window is made active. The plain-text-edit helpers move the caret
 * with Home, End and Down before editing a line. Other helpers fire a window's timers or act in
 * the next modal dialog from the event loop.
 */
#include "support/window_controls.h"

#include <QApplication>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace nq::test {
namespace {

QString withoutMnemonic(QString text)
{
    // "&Save" becomes "Save", so a key can match the caption as shown; a literal "&&" loses both
    // ampersands.
    return text.remove(QLatin1Char('&'));
}

QString captionOf(QWidget* w)
{
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    return {};
}

} // namespace

QList<QWidget*> controlsNamed(QWidget* window, const QString& key)
{
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    QList<QWidget*> found;
    for (QWidget* w : all) {
        const QString caption = captionOf(w);
        if (w->objectName() == key || (!caption.isEmpty() && (caption == key || withoutMnemonic(caption) == key)))
            found.push_back(w);
    }
    return found;
}

QAction* action(QWidget* window, const QString& key)
{
    QList<QAction*> found;
    for (QAction* a : window->findChildren<QAction*>())
        if (a->text() == key || a->objectName() == key || withoutMnemonic(a->text()) == key)
            found.push_back(a);
    if (found.size() != 1) {
        // No match and several matches both fail the test and return null, so a key must name
        // exactly one action.
        ADD_FAILURE() << (found.isEmpty() ? "no action " : "more than one action ") << "named \""
                      << key.toStdString() << "\"";
        return nullptr;
    }
    return found.front();
}

bool click(QWidget* window, const QString& key)
{
    auto* button = control<QAbstractButton>(window, key);
    // A disabled button, or one hidden within the window, is not clicked and gives false.
    if (!button || !button->isEnabled() || !button->isVisibleTo(window))
        return false;
    button->click();
    return true;
}

void activate(QWidget* widget)
{
    QWidget* top = widget->window();
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
}

void showActive(QWidget* window)
{
    window->show();
    activate(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

void comeBackTo(QWidget* window)
{
    showActive(window);
    QApplication::processEvents();
    // Showing a second window and closing it makes the window lose activation and then regain it.
    QWidget other;
    other.resize(200, 100);
    showActive(&other);
    QApplication::processEvents();
    other.close();
    showActive(window);
    QTest::qWait(20);
}

void fireTimers(QWidget* window)
{
    for (QTimer* timer : window->findChildren<QTimer*>()) {
        const bool active = timer->isActive();
        const int interval = timer->interval();
        // Each child timer fires within the 20 ms wait, then gets its old interval back and runs
        // on only if it was active before.
        timer->start(0);
        QTest::qWait(20);
        timer->stop();
        timer->setInterval(interval);
        if (active)
            timer->start();
    }
}

void keyTo(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    activate(widget);
    QTest::keyClick(widget, Qt::Key(key), modifiers);
}

void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers)
{
    activate(window);
    QWidget* focus = QApplication::focusWidget();
    // Keys go to the focused widget when it lies in this window, otherwise to the window itself.
    QWidget* target = focus && (focus == window || window->isAncestorOf(focus)) ? focus : window;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void inNextModal(const std::function<void(QWidget* modal)>& act)
{
    // The zero-delay timer runs once the event loop turns, which is after the caller has opened
    // the modal dialog and its loop is running.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr) << "no modal dialog open";
        act(modal);
    });
}

void typeInto(QWidget* window, const QString& key, const QString& text)
{
    auto* edit = control<QLineEdit>(window, key);
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (QChar ch : text) {
        // ASCII characters go as key clicks; every other character goes as its own committed
        // input-method string.
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(edit, QString(ch));
        } else {
            // Hangul arrives from the input method as committed text, not as keys.
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(edit, &commit);
        }
    }
}

void typeLeaving(QWidget* window, const QString& key, const QString& text)
{
    typeInto(window, key, text);
    keyTo(control<QWidget>(window, key), Qt::Key_Return);
    QCoreApplication::processEvents();
}

void commitText(QWidget* box, const QString& text)
{
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(box, &typed);
}

void toLineEnd(QPlainTextEdit* box, int line)
{
    box->setFocus();
    keyTo(box, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 1; i < line; ++i)
        keyTo(box, Qt::Key_Down);
    keyTo(box, Qt::Key_End);
}

void appendToLine(QPlainTextEdit* box, int line, const QString& text)
{
    toLineEnd(box, line);
    commitText(box, text);
}

void removeLine(QPlainTextEdit* box, int line)
{
    toLineEnd(box, line);
    keyTo(box, Qt::Key_Home, Qt::ShiftModifier);
    // Shift+Home selects the line's text, the first Delete removes it and the second joins the
    // next line onto the emptied one. On the last line, the second Delete has nothing to join.
    keyTo(box, Qt::Key_Delete);
    keyTo(box, Qt::Key_Delete);
}

void addLastLine(QPlainTextEdit* box, const QString& text)
{
    box->setFocus();
    keyTo(box, Qt::Key_End, Qt::ControlModifier);
    keyTo(box, Qt::Key_Return);
    commitText(box, text);
}

void clickAt(QWidget* widget, Edge where)
{
    const int y = widget->height() / 2;
    // Left clicks 3 px in and Right 4 px from the right edge, both at half height: a 100 px wide
    // widget gets x 3, 50 or 96.
    const int x = where == Edge::Left ? 3 : where == Edge::Middle ? widget->width() / 2 : widget->width() - 4;
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(x, y));
}

QPoint boundaryPoint(QLineEdit* box, int index)
{
    const int y = box->height() / 2;
    int first = -1, last = -1;
    // Every x at mid height is tried, and the middle of the run that puts the caret at `index` is
    // returned: if x 20 to 26 give index 2, the point is (23, y). An index that no x reaches gives
    // a point 4 px from the right edge.
    for (int x = 0; x < box->width(); ++x) {
        if (box->cursorPositionAt(QPoint(x, y)) == index) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return first < 0 ? QPoint(box->width() - 4, y) : QPoint((first + last) / 2, y);
}

} // namespace nq::test
