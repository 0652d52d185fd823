// The quick-search dialog every list window opens with F5: search modes chosen with
// Alt+1, Alt+2, ... (the last one remembered in KVFOUND.INI under the dialog's key),
// a search box (F8 puts the focus back in it), option boxes remembered in the per-form
// strings, a message line, and a grid on a data set of the dialog's own, inside the
// caller's base filter. Enter in the box searches; none keeps the dialog open with
// its message, one is chosen at once (or only gets the focus), many fill the grid.
// Enter or a double click in the grid, or F12, chooses; Esc cancels.
//
// The dialog owns its data set and never moves the caller's: after OK the caller
// reads the chosen record from table() (it stays open until the dialog is freed).
// What differs between the windows is data, not a copy of this class: a module
// fills QuickSearchSetup with its table opener, columns, modes and search step
// (common/data/quick_search.h has the pieces), and reads the result:
//
//     QuickSearchSetup s;
//     s.placeKey = "NQGoodsSeek"; s.top = 130; s.left = 320;
//     s.columns = kSeekColumns.columns;
//     s.open = [](QtTable& t) { return OpenTableNQG(QString(), t, true, false); };
//     s.search = [](QuickSearchDialog& d, int, const QString& text) {
//         return FilterAndCount(d.table(), ContainsFilter("NQG01", text.trimmed())); };
//     s.showMessages = false; s.chooseSingleHit = false;
//     QuickSearchDialog dialog(s, this);
//     if (dialog.exec() == QDialog::Accepted) table_.go(dialog.chosenRecord());
#pragma once

#include "common/data/qt_table.h"
#include "common/data/quick_search.h"
#include "common/widgets/placed_dialog.h"
#include "common/widgets/table_grid_model.h"

#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

namespace nq {

class KeyMap;
class QuickSearchDialog;
class TableGridView;
class TxEdit;

inline constexpr const char* kSearchPrompt = "검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.";

// A check box of the dialog, remembered as "Y"/"N" under key of the per-form
// strings section (the dialog's place key when empty).
struct SearchOption {
    QString caption;
    QString key;
    QString section;
    std::function<void(QuickSearchDialog&, bool)> toggled = {};
};

struct QuickSearchSetup {
    QString caption = QStringLiteral(" 빠른검색");
    QString placeKey;           // window place; also the grid layout's key unless layoutKey is set
    int top = 200;
    int left = 200;
    QString layoutKey;
    QString modeKey;            // KVFOUND.INI key of the last mode; empty: not remembered
    QStringList modes;          // mode captions ("1.고객주소", ...); empty: no mode group
    QVector<SearchOption> options;
    QString prompt = QString::fromUtf8(kSearchPrompt);
    QString chooseCaption = QStringLiteral("자료선택[F12]");
    QString cancelCaption = QStringLiteral("작업취소[Esc]");
    bool findButton = false;    // a "▷" beside the box that searches as Enter does
    bool gridMenu = false;      // the grid's pop-up: font and layout reset
    bool showMessages = true;   // false: a search tells nothing on the message line
    bool chooseSingleHit = true;// false: a single match only gets the focus
    QString blankMessage;       // set: a blank text shows this and searches nothing

    QVector<GridColumnDef> columns;
    QString baseFilter;         // the caller's filter; every search stays inside it
    // Opens the dialog's own data set (the caller's opener, with its tags).
    std::function<xb::Status(QtTable&)> open;
    // One search of the text in the mode (0-based): filter or seek the dialog's table.
    std::function<SearchOutcome(QuickSearchDialog&, int mode, const QString& text)> search;
    // After the table is opened and the choices restored / before the dialog closes.
    std::function<void(QuickSearchDialog&)> shown = {};
    std::function<void(QuickSearchDialog&)> closing = {};
};

class QuickSearchDialog : public PlacedDialog {
    Q_OBJECT
public:
    explicit QuickSearchDialog(QuickSearchSetup setup, QWidget* parent = nullptr);
    ~QuickSearchDialog() override;

    QtTable& table() { return table_; }
    const QuickSearchSetup& setup() const { return setup_; }
    TableGridView* grid() const { return grid_; }

    int mode() const;
    void setMode(int mode);
    bool option(int index) const;
    QString searchText() const;
    void setSearchText(const QString& text);
    // The message line (kept as it is when messages are off).
    QString message() const;
    void setMessage(const QString& text);

    // Runs the search of the box's text, as Enter does.
    void runSearch();
    // The prompt on the message line, the box's text selected and focused (F8).
    void showPrompt();
    // Closes with OK on the table's current record (none when the table is empty).
    void choose();

    // The record chosen, valid after OK; 0 when none.
    std::uint32_t chosenRecord() const { return chosen_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void confirm() override { choose(); }

private:
    void restoreBaseFilter();
    void moveOne(int direction);

    QuickSearchSetup setup_;
    QtTable table_;
    TableGridView* grid_ = nullptr;
    TxEdit* search_ = nullptr;
    QLabel* message_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QVector<QCheckBox*> options_;
    KeyMap* keys_ = nullptr;
    std::uint32_t chosen_ = 0;
    bool opened_ = false;
};

} // namespace nq
