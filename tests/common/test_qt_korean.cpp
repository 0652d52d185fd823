// Qt's own dialogs speak Korean once the programs' start-up routine ran: every
// caption, button and command of the file dialog, an input prompt, the print preview
// and print dialog, and the text menu of a read-only pane.
#include "common/settings/qt_korean.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace nq;

namespace {

// Visible words of a window that are English: Latin letters and no Hangul.
QStringList english(const QStringList& texts)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
    static const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
    QStringList found;
    for (const QString& text : texts)
        if (text.contains(latin) && !text.contains(hangul))
            found << text;
    return found;
}

QStringList captions(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisibleTo(window))
            texts << label->text();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(window))
            texts << button->text() << button->toolTip();
    for (QAction* action : window->findChildren<QAction*>())
        if (action->isVisible() && !action->isSeparator())
            texts << action->text();
    texts.removeAll(QString());
    return texts;
}

} // namespace

TEST(QtKorean, QtsOwnDialogsSpeakKorean)
{
    {
        // Without the translation the check sees Qt's English.
        QFileDialog files(nullptr, QString(), QDir::homePath());
        files.setOption(QFileDialog::DontUseNativeDialog);
        files.show();
        EXPECT_TRUE(english(captions(&files)).contains(QStringLiteral("Look in:")));
    }
    ASSERT_TRUE(InstallQtKorean());

    QFileDialog files(nullptr, QString(), QDir::homePath());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    EXPECT_EQ(english(captions(&files)), QStringList()) << "file dialog";

    QInputDialog input;
    input.setLabelText(QStringLiteral("비밀번호"));
    input.setTextEchoMode(QLineEdit::Password);
    input.show();
    EXPECT_EQ(english(captions(&input)), QStringList()) << "input prompt";

    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer);
    preview.show();
    EXPECT_EQ(english(captions(&preview)), QStringList()) << "print preview";

    QPrintDialog print(&printer);
    print.show();
    EXPECT_EQ(english(captions(&print)), QStringList()) << "print dialog";

    QTextEdit pane;
    pane.setReadOnly(true);
    pane.setPlainText(QStringLiteral("읽기 전용"));
    std::unique_ptr<QMenu> menu(pane.createStandardContextMenu());
    QStringList commands;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            commands << action->text();
    EXPECT_FALSE(commands.isEmpty());
    EXPECT_EQ(english(commands), QStringList()) << "text menu";
}
