// The multi-condition dialog of the list windows (" 다중검색 조건 ( ...이면서 ...인 )"
// and its kin): one row per condition, a check box with one or two value boxes, and
// the filter expression in which every ticked condition must hold. Conditions are
// remembered per PC in a settings file of their own: "C" + key ("Y"/"N"), "F" + key
// (the value, or the lower bound) and "T" + key (the upper bound), default "_".
// They are written on every close, by OK or by cancel, and the expression is built
// then too; the caller uses it only after OK.
//
// Values enter the expression only through the engine's quoting helper. The
// expression starts as ".T."; each ticked condition appends " .and. ( ... )"; when
// anything was appended the first nine characters (".T." and " .and.") are cut, so
// it begins with the blank before the first "(".
//
// A module instantiates it with its rows:
//
//     ConditionSetup s;
//     s.caption = " 다중검색 조건 ( ...이면서 ...인 )";
//     s.settingsFile = "RWSCOPE.INI"; s.section = "RWGScope";
//     s.placeKey = "NQPointScope"; s.top = 290; s.left = 350;
//     s.rows = {{"고객번호", "KVM05", ConditionTest::Range, 10}, ...};
//     ConditionDialog dialog(s, this);
//     if (dialog.exec() == QDialog::Accepted) applyFilter(dialog.expression());
#pragma once

#include "common/widgets/placed_dialog.h"

#include <QStringList>
#include <QVector>

class QCheckBox;

namespace nq {

class TxEdit;

enum class ConditionTest {
    Range,      // ( F >= "from" ) .and. ( F <= "to")
    Contains,   // ( "value" $ F )
    Equals,     // ( F = "value" )   (the engine's "=": the field begins with the value)
    AtLeast,    // ( F >= "value" )  (F may be an expression: str(NQM03,7,0))
    // ( F >= 1000 ): a numeric field compared as a number. Text compares of a
    // formatted number go wrong once it outgrows its width; the value is read as a
    // whole number (letters give 0), so nothing typed reaches the expression as is.
    NumberAtLeast,
};

struct ConditionRow {
    QString caption;        // the check box
    QString key;            // settings keys C/F/T + key
    ConditionTest test = ConditionTest::Contains;
    int width = 30;         // bytes a value box takes
    QString field = {};     // left side in the expression; the key when empty
    QString mask = {};      // an edit mask ("####.##.##")
    int padLeft = 0;        // values right-aligned with blanks to this width (numbers)
    bool trimmed = false;   // the value is stored and compared trimmed
    bool upperCase = false; // typed letters become capitals
    QString unit = {};      // a label after the box ("이상")
};

struct ConditionSetup {
    QString caption = QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )");
    QString settingsFile;   // in the LOG folder beside the program
    QString section;
    QString placeKey;
    int top = 290;
    int left = 350;
    QVector<ConditionRow> rows;
    QStringList help = {QStringLiteral("검색항목에 별(*)표가 있는것은 공백상태에서"),
                        QStringLiteral("엔터(Enter)를 치면 테이블이 나타납니다."),
                        QStringLiteral("검색항목에 퍼센트(%)표시가 있는것은 문자열"),
                        QStringLiteral("의 일부분만 입력하여도 검색이 가능합니다.")};
};

// The expression of the ticked rows; values as they stand in `from` and `to`.
struct ConditionValue {
    bool on = false;
    QString from;
    QString to;
};
QString BuildConditionExpression(const QVector<ConditionRow>& rows, const QVector<ConditionValue>& values);

class ConditionDialog : public PlacedDialog {
    Q_OBJECT
public:
    explicit ConditionDialog(ConditionSetup setup, QWidget* parent = nullptr);

    // The filter expression, built when the dialog closed (".T." before that).
    const QString& expression() const { return expression_; }

    // The value boxes of a row (to is null for a one-value row) and its check box.
    QCheckBox* checkBox(int row) const { return rows_[row].check; }
    TxEdit* fromEdit(int row) const { return rows_[row].from; }
    TxEdit* toEdit(int row) const { return rows_[row].to; }

    void done(int result) override;

private:
    struct RowControls {
        QCheckBox* check = nullptr;
        TxEdit* from = nullptr;
        TxEdit* to = nullptr;
    };
    QString settingsPath() const;
    QString valueOf(const ConditionRow& row, const TxEdit* edit) const;
    void padNumbers(int row);
    void unpadNumbers(int row);

    ConditionSetup setup_;
    QVector<RowControls> rows_;
    QString expression_ = QStringLiteral(".T.");
};

} // namespace nq
