// Whom a modal window is held to for the window manager while it is shown: over the
// program's windows that stay on top when it would otherwise belong among the
// ordinary ones, and back to its own window once it is hidden. (What the window
// manager then does with it is looked at on a real screen in the shell's screen test.)
#include "common/settings/owner_window.h"

#include <QDialog>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace nq;

namespace {

QWindow* nativeOf(QWidget* w)
{
    w->winId();
    return w->windowHandle();
}

// The window the dialog is held to while it is shown modal, and once it is hidden.
std::pair<QWindow*, QWindow*> heldWhileShown(QDialog& dialog, Qt::WindowModality modality)
{
    dialog.setWindowModality(modality);
    dialog.show();
    QWindow* shown = nativeOf(&dialog)->transientParent();
    dialog.hide();
    return {shown, nativeOf(&dialog)->transientParent()};
}

} // namespace

TEST(ModalWindowsInFront, HeldOverTheWindowThatStaysOnTopOnlyWhenItWouldBeAmongTheOrdinaryOnes)
{
    holdModalWindowsInFront();
    QWidget main;
    QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    main.show();
    onTop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main) && QTest::qWaitForWindowExposed(&onTop));

    struct Case {
        const char* what;
        QWidget* parent;
        Qt::WindowFlags flags;
        Qt::WindowModality modality;
        QWindow* heldTo;   // while shown; afterwards it is held to its parent's window again
    };
    const Case cases[] = {
        {"a modal dialog of the main window", &main, {}, Qt::ApplicationModal, nativeOf(&onTop)},
        {"one that blocks only the main window", &main, {}, Qt::WindowModal, nativeOf(&main)},
        {"a modal dialog of the window that stays on top", &onTop, {}, Qt::ApplicationModal, nativeOf(&onTop)},
        {"a modal box that stays on top itself", &main, Qt::Dialog | Qt::WindowStaysOnTopHint, Qt::ApplicationModal,
         nativeOf(&main)},
        {"a modal window without a parent", nullptr, {}, Qt::ApplicationModal, nativeOf(&onTop)},
    };
    for (const Case& c : cases) {
        QDialog dialog(c.parent, c.flags);
        const auto [shown, after] = heldWhileShown(dialog, c.modality);
        EXPECT_EQ(shown, c.heldTo) << c.what;
        EXPECT_EQ(after, c.parent ? nativeOf(c.parent) : nullptr) << c.what;
    }

    // Without a window that stays on top it stays with its own.
    onTop.hide();
    QDialog alone(&main);
    EXPECT_EQ(heldWhileShown(alone, Qt::ApplicationModal).first, nativeOf(&main));

    // A window that stays on top and is held to the modal one is never the one it is
    // held to: the two would be held to each other.
    QDialog modal(&main);
    nativeOf(&modal);
    QWidget tool(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    holdOver(&tool, &modal);
    tool.show();
    EXPECT_EQ(heldWhileShown(modal, Qt::ApplicationModal).first, nativeOf(&main));
}
