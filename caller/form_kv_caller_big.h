// FormKVCallerBig: the caller in large letters, readable across the room, for a live
// call (or the grid menu's test): the clock, the number and name (with the info line
// and the address when ticked), the caller's memo (F11 saves it) and picture (F9
// edits it in this PC's image editor, F10 keeps the edit), the customer or new
// customer command (F3), and the whole window printed landscape (F7). Fonts change on
// a right click. Its ticks, fonts, place and size are shared by every PC of the data
// folder: section BIG of LOG\KVCALLER.INI in the data folder. One window for the
// whole run; it keeps its last caller until the next one.
//
// A memo being typed belongs to the caller it was read for, never to the next one:
// a call of the same caller leaves it as typed (F11 still saves it), the next
// caller's call first saves it for its own caller (makeRoomFor), and closing the
// window asks whether to save it.
//
// Never here: when it is shown (call_reactions.h), the memo and record windows
// themselves (the hooks).
#pragma once

#include "caller/form_kv_caller_main.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;

namespace nq {

class ImageEditor;
class KeyMap;

// Section BIG, with its defaults.
struct BigSettings {
    bool info = false, address = false, clock = false, picture = false;   // INF, ADR, TIM, PIC
    QString topFont = QStringLiteral("굴림체");
    int topSize = 28;
    QString centerFont = QStringLiteral("굴림체");
    int centerSize = 36;
    int top = 10, left = 10, height = 600, width = 800;

    static QString file();   // LOG\KVCALLER.INI of the data folder
    // Reads the section (creating LOG when missing); missing keys give the defaults.
    static BigSettings read();
    // All twelve keys in one rewrite.
    [[nodiscard]] xb::Status write() const;
};

// The stored place on this screen: a negative top or left becomes 0; a height (width)
// above the screen's becomes the screen's, with top (left) 0.
QRect ClampPopupPlace(int top, int left, int height, int width, const QSize& screen);

// The caller's name in an info text: the rest of the line after the first label
// found among "고객성명", "업 체 명" and "고 객 명", without ":", trimmed.
QString CallerNameOf(const QString& infoText);
// The rest of the line after "고객정보", likewise.
QString CallerInfoLineOf(const QString& infoText);
// The number laid over lines of at most `room` pixels in `font`, broken only after
// its dashes (never inside its digits); one line when it fits.
QString BreakNumberAtDashes(const QString& number, const QFont& font, int room);
// The big text: the head (number, CR LF, name), with CR LF and the info line when
// ticked, and CR LF and the address when ticked (else a CR LF in front of it all).
QString ComposeBigText(const QString& head, const QString& infoLine, const QString& address, bool withInfo,
                       bool withAddress);

class FormKVCallerBig : public QWidget {
public:
    explicit FormKVCallerBig(QWidget* parent = nullptr);
    ~FormKVCallerBig() override;

    QString Phone, Address, Seri, Mode, Line, CallKey;
    bool MemoOnTop = false;
    std::function<bool(const QString& date, const QString& phone, const QString& seri, const QString& mode,
                       const QString& line, const QString& callKey)>
        OnOpenRecord;
    std::function<bool(const QString& phone, const QString& line, const QString& callKey)> OnNewRecord;
    // As the call window's hooks: the load pins an owner not pinned yet, the save
    // writes for the owner as pinned.
    std::function<void(QPlainTextEdit& memo, Owner& owner)> OnLoadMemo;
    std::function<bool(QPlainTextEdit& memo, const MemoAsRead& read, const Owner& owner)> OnSaveMemo;
    // After a memo save: the call window shows the same caller's memo again.
    std::function<void(const QString& seri, const QString& mode)> onMemoSaved;

    // Before another caller is shown: a memo typed for a caller other than (seri,
    // mode) is saved for its own caller. False when that save was refused (the
    // message said why): the window then keeps its caller and the typing.
    bool makeRoomFor(const QString& seri, const QString& mode);
    // Whether a memo is being typed (changed since it was read) and whose it is.
    bool memoTyped() const;
    QString memoSeri() const { return memoSeri_; }

    void ShowCaller(const QString& numberText, const QString& infoText);
    void ComposeBigText();
    void LoadBigMemo();
    void LoadCallerPicture();
    void ShowBigClock();

    // The picture shown (null: none) and the file it came from.
    const QImage& picture() const { return picture_; }
    QString pictureFile() const { return pictureFile_; }
    ImageEditor& imageEditor() { return *editor_; }
    // The window as printed: the memo painted white.
    QImage grabForPrint();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySettings(const BigSettings& s);
    BigSettings currentSettings() const;
    void openRecord();
    void startMemoEdit();
    // True when saved (or nothing was typed); refused, the typing stays open.
    bool saveMemo();
    // The memo box for the caller now shown: typing of this caller stays as typed,
    // typing of another is saved for that one, else the memo is read afresh (and,
    // `shown` a caller just shown, its owner pinned afresh).
    void showCallerMemo(bool shown);
    bool ownsMemo(const QString& seri, const QString& mode) const;
    void cancelMemo();
    void endMemoEdit();
    void editPicture();
    void savePicture();
    void cancelPicture();
    void showPicture(const QImage& image);
    void applyFit();
    // Shows the big text, its letters made smaller (down to a floor) until the
    // number fits the width; only below that floor does the number break, at dashes.
    void showBigText();
    void print();
    void changeFont(QWidget* target, const QString& sample);
    void tick();

    QString head_, number_, infoLine_, pictureKey_, pictureFile_;
    QImage picture_;
    bool memoEditing_ = false;
    MemoAsRead memoRead_;   // the memo file as read into the memo box
    QString memoSeri_, memoMode_;   // whose memo the box holds
    std::uint32_t memoRow_ = 0;     // that owner as pinned when its caller was shown
    Owner pictureOwner_;            // whose picture is shown, pinned as its caller was shown
    QString memoOpened_;   // the box's text as the edit began (the line opened for typing)
    ImageEditor* editor_;
    KeyMap* keys_;
    QTimer* clock_;
    QLabel* panelTime_;
    QPlainTextEdit* memoCID_;
    QWidget* panelRight_;
    QPlainTextEdit* memoCall_;
    QPushButton* memoSave_;
    QPushButton* memoCancel_;
    QWidget* panelImage_;
    QScrollArea* imageArea_;
    QLabel* imageLabel_;
    QPushButton* imageSave_;
    QPushButton* imageCancel_;
    QPushButton* imageEdit_;
    QCheckBox* fit_;
    QPushButton* record_;
    QCheckBox* inf_;
    QCheckBox* adr_;
    QCheckBox* tim_;
    QCheckBox* pic_;
    QCheckBox* rgh_;
};

// Prints the image landscape on the default printer, as large as the page allows.
// False (with the message) when no printer can be used.
bool PrintFormLandscape(const QImage& image);

} // namespace nq
