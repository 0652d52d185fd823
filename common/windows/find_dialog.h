// The find dialog of the list windows that walk their own rows (" 자료찾기": the
// money books, the yearly events, the invoice parties): a search box, "대소문자구분"
// (letter case, unticked), "중간문자검색" (anywhere, ticked), the scope "검색범위"
// with "현재부터" and "처음부터" (chosen on opening), "▷", a result line and
// "종료[Esc]". Enter in the box or "▷" walks the caller's table, as filtered and
// ordered, from its first row or from the row after the current one: a row matches
// when its search fields, joined as stored (each filled to its width) and trimmed as
// a whole, contain the text (or equal it, without "중간문자검색"); letters compare
// without regard to case unless "대소문자구분". A match stays current and the result
// line shows it; none says so and leaves the table on its last row. Either way the
// scope turns to "현재부터", so Enter finds the next match; changing the text turns it
// back to "처음부터". F8 selects the text and puts the focus in it.
//
// What the dialog gives back is the caller's table standing on the row found. It
// never filters or orders that table, and the text is compared in code: nothing typed
// reaches an expression. The table's views are detached while it walks.
//
// It owns no table and keeps nothing between openings. A books/ or invoices/ dialog is
// its setup, a few lines (the result line is the search fields, trimmed, joined with
// ", ", unless `result` composes it):
//
//     FindSetup CoinFound()
//     {
//         FindSetup s;
//         s.placeKey = "CoinFound"; s.top = 290; s.left = 400;
//         s.fields = {"KVB02", "KVB03"};
//         s.hint = "적요,비고중 한가지로 검색할 수 있습니다.";
//         return s;
//     }
//     // yearly events: s.result = [](const QtTable& t) {
//     //     return t.trimmed("KVMS02M") + " (" + t.trimmed("KVMS04") + ")"; };
//
//     FindDialog find(table_, CoinFound(), this);
//     find.exec();          // table_ stands on the row found; show it
#pragma once

#include "common/widgets/placed_dialog.h"
#include "xbase/result.h"

#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QRadioButton;

namespace nq {

class QtTable;
class TxEdit;

inline constexpr const char* kFindPrompt = "찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다";
inline constexpr const char* kFindNoMatch = "해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다.";

struct FindSetup {
    QString caption = QStringLiteral(" 자료찾기");
    QString placeKey;           // window place
    int top = 250;
    int left = 320;
    QStringList fields;         // searched: joined as stored, in this order
    QString prompt = QString::fromUtf8(kFindPrompt);
    QString hint;               // the line under the prompt: what can be searched
    // The result line of a match; by default the search fields trimmed, joined with ", ".
    std::function<QString(const QtTable&)> result = {};
};

struct FindOptions {
    bool caseSensitive = false; // "대소문자구분"
    bool anywhere = true;       // "중간문자검색": the text anywhere, else the whole
    bool fromFirst = true;      // "처음부터", else the row after the current one
};

// The walk of the dialog, without a screen: true with the match current, false with
// the table on its last row; a search field the table lacks, or a table that fails
// to move, is the failure.
[[nodiscard]] xb::Result<bool> FindRow(QtTable& table, const QStringList& fields, const QString& text,
                                       const FindOptions& options);

class FindDialog : public PlacedDialog {
    Q_OBJECT
public:
    FindDialog(QtTable& table, FindSetup setup, QWidget* parent = nullptr);

    FindOptions options() const;
    // The result line (empty until a match).
    QString resultText() const;

    // Searches the box's text, as Enter does; true on a match.
    bool findNext();
    // F8: the text selected, the focus in the box.
    void focusSearch();

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}   // no F12 here

private:
    QtTable& table_;
    FindSetup setup_;
    TxEdit* search_ = nullptr;
    QCheckBox* caseSensitive_ = nullptr;
    QCheckBox* anywhere_ = nullptr;
    QRadioButton* fromCurrent_ = nullptr;
    QRadioButton* fromFirst_ = nullptr;
    QLabel* result_ = nullptr;
};

} // namespace nq
