/*
 * Edits one record's memo file in a modal window. showEvent reads the file once into readLines_,
 * opens a typing line at the top or the bottom, and keeps the text as shown. confirm compares the
 * text with that copy so an unchanged memo is not written; otherwise it hands the lines as read
 * and the typed lines to SaveMergedMemo, under the owner's lock when the owner has a number.
 * applyLayout switches between the fixed-width unwrapped look and the caller's own width and font
 * size. done keeps the wrap choice on every close.
 */
#include "owners/form_kv_memo.h"
#include "common/widgets/window_parts.h"
#include "owners/side_records.h"

#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/settings/rights.h"
#include "common/widgets/key_map.h"
#include "platform/ini_file.h"
#include "common/text/code_page.h"
#include "common/text/routines_text.h"
#include "common/data/qt_table.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QVBoxLayout>

#include <tuple>

namespace nq {
namespace {

IniFile memoSettings()
{
    return IniFile(settingsFile(QStringLiteral("KVMemo.INI")));
}

const QString kSet = QStringLiteral("SET");
const QString kSync = QStringLiteral("SYNC");

} // namespace

FormKVMemo::FormKVMemo(QWidget* parent) : PlacedDialog(QStringLiteral("KVMemo"), 260, 300, parent)
{
    setObjectName(QStringLiteral("FormKVMemo"));
    setWindowTitle(QStringLiteral(" 메 모 장"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("MemoKVMemo"));
    QFont font(QStringLiteral("NanumGothicCoding"));
    font.setStyleHint(QFont::Monospace);
    memo_->setFont(font);
    // The font's size before any change, used for the synced look and whenever MemoFontSize is 0.
    defaultFontSize_ = font.pointSize();
    QPalette p = memo_->palette();
    p.setColor(QPalette::Text, Qt::blue);
    memo_->setPalette(p);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Korean input mode cannot be forced here; the hint tells the user.
    memo_->setToolTip(QStringLiteral("한글 입력은 한/영 키로 전환합니다."));

    sync_ = new QCheckBox(QStringLiteral("앱페이지에서 보여지는 상태"), this);
    sync_->setObjectName(QStringLiteral("CheckBoxSync"));
    auto* keys = new KeyMap(this);
    auto* save = keys->add(Qt::Key_F12, QStringLiteral("  자료저장[F12]"), [this] { confirm(); });
    auto* cancel = keys->add(Qt::Key_Escape, QStringLiteral(" 저장취소[Esc]"), [this] { reject(); });
    auto* row = new QHBoxLayout;
    row->addWidget(sync_);
    row->addStretch();
    row->addWidget(save);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_);
    layout->addLayout(row);

    connect(sync_, &QCheckBox::clicked, this, &FormKVMemo::applyLayout);
}

void FormKVMemo::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    PinOwner(RecordOwner);
    // Anything but "N", trimmed and in any case, checks the box, so a missing key means the synced
    // look.
    sync_->setChecked(memoSettings().readString(kSet, kSync, QStringLiteral("Y")).trimmed().toUpper() !=
                      QLatin1String("N"));
    LoadListFile(readLines_, FileName);
    memo_->setPlainText(readLines_.join(u'\n'));
    placeCaret();
    // Taken after placeCaret, so an opened line left untyped does not count as a change.
    shownText_ = memo_->toPlainText();
    // True when OpenMemoLine added a line: three lines read and four shown make it true.
    openedLine_ = MemoLines(*memo_).size() > readLines_.size();
    applyLayout();
}

void FormKVMemo::placeCaret()
{
    OpenMemoLine(*memo_, NewLineOnTop);
}

void FormKVMemo::applyLayout()
{
    QFont font = memo_->font();
    if (sync_->isChecked()) {
        memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
        // The synced look ignores the caller's width and font size: 723 pixels wide, no wrapping
        // and the default size.
        resize(kFixedWidth, height());
        font.setPointSize(defaultFontSize_);
    } else {
        memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // A MemoWidth of 0 leaves the window's width as it is; otherwise the window is 25 pixels
        // wider than the caller's box.
        if (MemoWidth != 0)
            resize(MemoWidth + 25, height());
        font.setPointSize(MemoFontSize != 0 ? MemoFontSize : defaultFontSize_);
    }
    memo_->setFont(font);
}

void FormKVMemo::confirm()
{
    // Checked before anything else, so text code page 949 cannot hold is never written and the
    // dialog stays open.
    if (!FitsCodePage949(memo_->toPlainText())) {
        ShowMessageOK(QString::fromUtf8(kMemoNotStorable));
        return;
    }
    // Unchanged here: nothing to write, and another seat's memo saved meanwhile stays.
    if (memo_->toPlainText() == shownText_) {
        accept();
        return;
    }
    if (!CheckWriteRight(WriteRight::Change))
        return;
    // Another PC may have saved the memo since it was shown here: the lines changed
    // here are laid onto it, and where both changed the same lines nothing is
    // written and the text typed here stays on screen.
    QStringList typed = MemoLines(*memo_);
    // Records which end of the shown text, if either, got the opened line, along with the lines as
    // read.
    const MemoAsRead read{readLines_, openedLine_ ? (NewLineOnTop ? OpenedLine::First : OpenedLine::Last)
                                                  : OpenedLine::None};
    const auto write = [&] { return SaveMergedMemo(FileName, read, typed, QStringLiteral("메모")); };
    // An owner without a number is written without taking any lock.
    const xb::Status saved = RecordOwner.number.trimmed().isEmpty() ? write() : WriteForOwner(RecordOwner, write);
    if (!ShowTableError(saved))
        return;
    accept();
}

void FormKVMemo::done(int result)
{
    // Written on every close, whether saved or cancelled.
    std::ignore = memoSettings().writeString(kSet, kSync, sync_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")); // a per-PC look; failing to keep it loses nothing
    PlacedDialog::done(result);
}

} // namespace nq
