// FormKVMemo: the long memo of a customer or company, a text file per record
// (MEMO\NQM-<number>.TXT, MEMO\KVC-<number>.TXT under the data folder). The caller
// sets the owner, the file and the look of its own memo box and shows it modally;
// OK after a save. Text that code page 949 cannot hold is refused with a message and
// nothing is written. The wrap choice ("SYNC" of KVMemo.INI beside the program) is
// per PC.
//
// A save writes the file only when the memo was changed here since it was shown,
// so a memo another seat saved meanwhile stays when this seat changed nothing; where
// both changed it, the lines changed here are laid onto the memo as stored then
// (common/text/line_merge.h), and where both changed the same lines the save is
// refused with a message and the text stays on screen. It writes under the owner's record lock
// (owners/side_records.h: WriteForOwner), refused when the owner was deleted or
// renumbered meanwhile.
//
//     FormKVMemo memo(this);
//     memo.RecordOwner = owner;
//     memo.FileName = joinPath(GetDataFolder(), owner.memoFile());
//     memo.MemoWidth = box->width(); memo.MemoFontSize = box->font().pointSize();
//     memo.NewLineOnTop = goMemo;
//     memo.exec();
#pragma once

#include "common/data/person_keys.h"
#include "common/widgets/placed_dialog.h"

class QCheckBox;
class QPlainTextEdit;

namespace nq {

class FormKVMemo : public PlacedDialog {
public:
    explicit FormKVMemo(QWidget* parent = nullptr);

    Owner RecordOwner;   // no number: the file alone, without the owner's lock
    QString FileName;
    int MemoWidth = 0;
    int MemoFontSize = 0;
    bool NewLineOnTop = false;

    static constexpr int kFixedWidth = 723;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;
    void done(int result) override;

private:
    void applyLayout();
    void placeCaret();

    QPlainTextEdit* memo_;
    QCheckBox* sync_;
    QString shownText_;   // the memo as shown, its new line opened
    QStringList readLines_;   // the file's lines as read: what another PC's save is told by
    bool openedLine_ = false;   // a line was opened for typing
    int defaultFontSize_ = 0;
    bool shown_ = false;
};

} // namespace nq
