// The sort-order dialog of the list windows (caption " 정렬순서"): a two-column list
// of items, each bound to an index order of the caller's data set. It opens on the
// item of the current order; clicking an item switches the data set's order at
// once; a key from "1" up to "E" picks the item at that key's position in
// "123456789ABCDE" (a position past the last item picks the last one) and closes.
// The button, Enter and Esc close: there is no cancel, the order chosen stays.
//
// A module instantiates it with its items and place key, on its own data set:
//
//     SortDialog sort(table_, {{"1.관리번호순", 1}, {"2.등록일자순", 2}}, "NQPointSort", 300, 390, this);
//     sort.exec();                         // table_ is now in the chosen order
#pragma once

#include "common/widgets/placed_dialog.h"

#include <QVector>

class QListWidget;

namespace nq {

class QtTable;

struct SortItem {
    QString caption;
    int order = 1;   // order number of the table's tags (1 = the first tag)
};

class SortDialog : public PlacedDialog {
    Q_OBJECT
public:
    SortDialog(QtTable& table, QVector<SortItem> items, const QString& placeKey, int top, int left,
               QWidget* parent = nullptr, const QString& closeCaption = QStringLiteral("확인[Esc]"));

    // The item standing for the data set's order now (-1: none of them).
    int currentItem() const;
    // Picks the item at the key's place in "123456789ABCDE" and closes; true when the
    // key is one of them.
    bool pickByKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void confirm() override {}   // F12 does nothing here

private:
    void choose(int item);

    QtTable& table_;
    QVector<SortItem> items_;
    QListWidget* list_;
};

} // namespace nq
