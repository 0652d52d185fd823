/*
 * Shows a report's page file one page at a time in a read-only, unwrapped, fixed-pitch text view.
 * A horizontal scroll bar picks the page, with first and last buttons, four font sizes, and Escape
 * or a done button to close. Every page change goes through ShowPage, which reads that page from
 * the file by name and keeps the bar in step. ShowPreview runs the dialog modally over the owner
 * window, unless a runner installed through ScopedPreviewRunner takes the call.
 */
#include "print/form_prt_board.h"

#include "common/settings/owner_window.h"
#include "common/settings/settings_files.h"
#include "print/print_canvas.h"
#include "print/work_file.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nq {

namespace {

// A function-local static holding the installed runner; ShowPreview hands every call to it while
// it is set.
PreviewRunner& previewRunner()
{
    static PreviewRunner runner;
    return runner;
}

} // namespace

// A page count below 1 becomes 1, so the bar's range 1..pageCount_ is never empty.
FormPrtBoard::FormPrtBoard(const QString& pageFile, int pageCount, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint), file_(pageFile), pageCount_(std::max(1, pageCount))
{
    setWindowTitle(QStringLiteral(" 미리보기"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, GetFormColor());
    setPalette(pal);
    setAutoFillBackground(true);
    // ShowPage reads pages through ReadPreviewPage by this file's name, not through the open
    // handle.
    file_.open(QIODevice::ReadOnly);

    text_ = new QPlainTextEdit;
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette textPal = text_->palette();
    textPal.setColor(QPalette::Base, Qt::white);
    text_->setPalette(textPal);
    setTextSize(9);

    first_ = new QPushButton(QStringLiteral("첫페이지"));
    last_ = new QPushButton(QStringLiteral("마지막페이지"));
    pageBar_ = new QScrollBar(Qt::Horizontal);
    pageBar_->setRange(1, pageCount_);
    label_ = new QLabel;
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(first_);
    buttons->addWidget(last_);
    buttons->addWidget(pageBar_, 1);
    buttons->addWidget(label_);
    const std::pair<const char*, int> sizes[] = {{"더작게", 4}, {"작 게", 6}, {"보 통", 9}, {"크게", 12}};
    for (const auto& [caption, points] : sizes) {
        auto* b = new QPushButton(QString::fromUtf8(caption));
        // The init-capture copies the size, so each button sets its own point size (4, 6, 9 or
        // 12).
        connect(b, &QPushButton::clicked, this, [this, points = points] { setTextSize(points); });
        buttons->addWidget(b);
    }
    auto* done = new QPushButton(QStringLiteral("작업완료[Esc]"));
    buttons->addWidget(done);
    // With auto-default off, Enter does not press whichever button has focus.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);

    // Dragging the bar, or first and last setting its value, reaches ShowPage through
    // valueChanged.
    connect(pageBar_, &QScrollBar::valueChanged, this, &FormPrtBoard::ShowPage);
    connect(first_, &QPushButton::clicked, this, [this] { pageBar_->setValue(1); });
    connect(last_, &QPushButton::clicked, this, [this] { pageBar_->setValue(pageCount_); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);

    setWindowState(Qt::WindowMaximized);
    // The bar already stands at 1 from setRange, so this call leaves it alone and only fills the
    // label and text.
    ShowPage(1);
}

void FormPrtBoard::setTextSize(int points)
{
    QFont font(PrintFontFamily(QStringLiteral("굴림체")));
    font.setFixedPitch(true);
    font.setPointSize(points);
    text_->setFont(font);
}

void FormPrtBoard::ShowPage(int page)
{
    label_->setText(QStringLiteral("Page: %1 / %2").arg(page).arg(pageCount_));
    // Each page change reads the page anew from the file and joins its lines with '\n' for the
    // view.
    text_->setPlainText(ReadPreviewPage(file_.fileName(), page).join(QLatin1Char('\n')));
    // When ShowPage is called directly, the bar is moved with its signals blocked. Otherwise
    // valueChanged would call ShowPage a second time.
    if (pageBar_->value() != page) {
        const QSignalBlocker blocker(pageBar_);
        pageBar_->setValue(page);
    }
}

int FormPrtBoard::CurrentPage() const
{
    return pageBar_->value();
}

QString FormPrtBoard::PageText() const
{
    return text_->toPlainText();
}

QString FormPrtBoard::PageLabel() const
{
    return label_->text();
}

void FormPrtBoard::keyPressEvent(QKeyEvent* event)
{
    // Escape accepts rather than rejects, the same as the done button.
    if (event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ShowPreview(const QString& pageFile, int pageCount)
{
    // While a runner is installed, no dialog is built at all.
    if (previewRunner()) {
        previewRunner()(pageFile, pageCount);
        return;
    }
    FormPrtBoard board(pageFile, pageCount, ownerWindow());
    board.exec();
}

ScopedPreviewRunner::ScopedPreviewRunner(PreviewRunner runner) : ScopedInstall(previewRunner(), std::move(runner)) {}

} // namespace nq
