// FormKVMailSend: sends one HTML letter to the addresses of its grid, one message and
// one connection per address over SMTP, or hands it to the PC's mail program. Created
// at start-up and kept for the whole run; a caller sets Mode (with Name and EMail, or
// the data set and its field names) and shows it modeless. The request is taken once,
// as the window is shown by its caller: the grid gets the recipients then (a data set
// is read at that moment and never again), and the window forgets the request. From
// then on the grid holds what it showed and what the shop typed into it, however
// often the window is minimised, covered, hidden and brought back, whatever the list
// behind it does; a new request replaces the grid. The letter survives between
// showings, and between runs in LOG/KVMAIL.TXT when "창을 닫더라도 보낼 내용을
// 남겨둡니다" is ticked (read as the window opens after it was closed, never over a
// letter being typed). Failures of a run go to LOG/ZTERR.TXT, which is then opened.
//
// The Hangul input-mode switch of the name column is not built: Linux desktops give
// a program no portable way to set the input method's mode.
//
//     window->Mode = "P"; window->Name = "홍길동"; window->EMail = "hong@example.com";
//     window->show();
#pragma once

#include "common/widgets/placed_dialog.h"

#include <QString>

#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace nq {

class KeyMap;
class QtTable;
class TxEdit;

class FormKVMailSend : public PlacedDialog {
public:
    explicit FormKVMailSend(QWidget* parent = nullptr);

    // "N" empty list, "P" one recipient (Name, EMail), "A" the rows of DataSet, whose
    // name and address fields are named by Name and EMail. Empty once the window took
    // the request: a showing then leaves the grid as it is.
    QString Mode = QStringLiteral("N");
    QString Name;
    QString EMail;
    QtTable* DataSet = nullptr;

    static constexpr int kRows = 998;

    // The template list: shows it and returns true with the chosen title and body,
    // false when the user cancelled. Tests may replace it.
    using TemplatePicker = std::function<bool(QString& title, QString& body)>;
    TemplatePicker onPickTemplate;

    QTableWidget* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void takeRequest();
    void setUpGrid(int rows);
    void fillFromDataSet();
    void sendSmtp();
    void openMailProgram();
    void saveTemplate();
    void takeTemplate();
    void openSettings();
    void exportAddresses();
    void importAddresses();
    QString cell(int row, int column) const;
    void setRow(int row, const QString& email, const QString& name);

    QTableWidget* grid_;
    TxEdit* title_;
    QPlainTextEdit* memo_;
    QPushButton* settings_;
    QPushButton* smtp_;
    QPushButton* outlook_;
    QPushButton* close_;
    QPushButton* saveTemplate_;
    QPushButton* takeTemplate_;
    QPushButton* fromExcel_;
    QPushButton* toExcel_;
    QCheckBox* mailSave_;
    QCheckBox* mailDown_;
    KeyMap* keys_;
    bool closed_ = true;   // not shown since it was made or closed
};

} // namespace nq
