// FormKVMemo: the long memo of a customer or company, a text file per record
// (MEMO\NQM-<number>.TXT, MEMO\KVC-<number>.TXT under the data folder). The caller
// sets the file and the look of its own memo box and shows it modally; OK after a
// save. Text that code page 949 cannot hold is refused with a message and nothing
// is written. The wrap choice ("SYNC" of KVMemo.INI beside the program) is per PC.
//
//     FormKVMemo memo(this);
//     memo.FileName = joinPath(GetDataFolder(), owner.memoFile());
//     memo.MemoWidth = box->width(); memo.MemoFontSize = box->font().pointSize();
//     memo.NewLineOnTop = goMemo;
//     memo.exec();
#pragma once

#include "common/widgets/placed_dialog.h"

class QCheckBox;
class QPlainTextEdit;

namespace nq {

class FormKVMemo : public PlacedDialog {
public:
    explicit FormKVMemo(QWidget* parent = nullptr);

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
    int defaultFontSize_ = 0;
    bool shown_ = false;
};

} // namespace nq
