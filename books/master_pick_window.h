// The pick windows of the bank, loan and card books (" 은행찾기", " 대출찾기",
// " 카드찾기"): the master table in a grid; "자료선택[F12]", Enter in the grid or a
// double click closes with OK, "작업취소[Esc]" with Cancel. ChosenName is then the
// first field of the row that was current, as stored (filled to its width); the
// caller uses it only after OK. A thin window per book gives its table and look.
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <functional>

namespace nq {

class TableGridView;
struct WindowColumns;

struct PickLook {
    QString objectName;
    QString title;
    QString key;            // place and grid layout
    int top = 270;
    int left = 24;
    const WindowColumns* columns = nullptr;
    QString nameField;      // returned as ChosenName
    QString keyColumn;      // painted light blue
    std::function<xb::Status(const QString& folder, QtTable& table, bool fullCommit, bool rebuild)> open;
    bool fullCommit = false;
};

class MasterPickWindow : public PlacedDialog {
    Q_OBJECT
public:
    MasterPickWindow(PickLook look, QWidget* parent);
    ~MasterPickWindow() override;

    QString ChosenName;
    QtTable& table() { return table_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PickLook look_;
    QtTable table_;
    TableGridView* grid_ = nullptr;
};

class FormBankSeek : public MasterPickWindow {
public:
    explicit FormBankSeek(QWidget* parent = nullptr);
};

class FormLentSeek : public MasterPickWindow {
public:
    explicit FormLentSeek(QWidget* parent = nullptr);
};

class FormCardSeek : public MasterPickWindow {
public:
    explicit FormCardSeek(QWidget* parent = nullptr);
};

} // namespace nq
