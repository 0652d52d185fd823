/*
 * Shows one incoming call in large letters, with the caller's memo and picture beside it, and
 * keeps its display choices in the BIG section of LOG/KVCALLER.INI. ShowCaller takes the number
 * and info text and reads the public Seri, Mode and Address fields, which must already be set. It
 * fills three parts: the big text, fitted to the width by showBigText; the memo, loaded by
 * LoadBigMemo and edited through startMemoEdit and saveMemo; and the picture, loaded by
 * LoadCallerPicture and written by savePicture. The memo and the picture stay bound to the caller
 * they were read for (memoSeri_/memoMode_, pictureOwner_), so typing or an edit goes to its own
 * record even after another caller is shown. The free functions hold the text and placement
 * arithmetic.
 */
#include "caller/form_kv_caller_big.h"

#include "caller/caller_records.h"
#include "caller/popup_window.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "common/widgets/form_font_change.h"
#include "common/widgets/key_map.h"
#include "common/widgets/window_parts.h"
#include "owners/image_editor.h"
#include "owners/side_records.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "print/print_canvas.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace nq {

namespace {

// The INI section that holds every setting of this window.
const QString kSection = QStringLiteral("BIG");
// Width of the right panel while it shows; it is 0 when hidden.
constexpr int kRightWidth = 521;
// Height of the picture panel while pictures are on.
constexpr int kImageHeight = 465;
// Height of the clock panel while the clock is on.
constexpr int kClockHeight = 76;
// The big number is made no smaller than this before it breaks (at its dashes).
constexpr int kSmallestNumberPoints = 14;

QString yn(bool on)
{
    // Flags are stored as Y or N; read() takes anything but a trimmed Y as off.
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// The rest of the line after the first of the labels found, without ":", trimmed.
QString afterLabel(const QString& text, std::initializer_list<const char16_t*> labels)
{
    // Labels are tried in the order given. The first one found anywhere in the text wins, even if
    // a later label appears earlier in the text.
    for (const char16_t* label : labels) {
        const QString l = QString::fromUtf16(label);
        const int at = int(text.indexOf(l));
        if (at < 0)
            continue;
        const int from = at + int(l.size());
        // The value ends at the first CR or LF after the label, or at the end of the text.
        int end = int(text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")), from));
        if (end < 0)
            end = int(text.size());
        // Every colon in the rest of the line is removed, not only the one after the label: a
        // value of " : 12:30" yields "1230".
        return text.mid(from, end - from).remove(QLatin1Char(':')).trimmed();
    }
    return {};
}

void setBackground(QWidget* w, const QColor& color)
{
    // Replaces the widget's whole style sheet.
    w->setStyleSheet(QStringLiteral("background: %1").arg(color.name()));
}

} // namespace

QString BigSettings::file()
{
    return resolvePath(joinPath(GetDataFolder(), QStringLiteral("LOG/KVCALLER.INI")));
}

BigSettings BigSettings::read()
{
    // The LOG folder is made first, so the file can be read from it and later written there.
    makeFolder(joinPath(GetDataFolder(), QStringLiteral("LOG")));
    const IniFile ini(file());
    BigSettings s;
    // Any value other than a trimmed Y, a missing key included, reads as off.
    auto flag = [&](const char* key) { return ini.readString(kSection, QString::fromLatin1(key), "N").trimmed() == "Y"; };
    s.info = flag("INF");
    s.address = flag("ADR");
    s.clock = flag("TIM");
    s.picture = flag("PIC");
    // A missing key keeps the default that a fresh BigSettings starts with.
    s.topFont = ini.readString(kSection, QStringLiteral("FNameTop"), s.topFont);
    s.topSize = ini.readInteger(kSection, QStringLiteral("FSizeTop"), s.topSize);
    s.centerFont = ini.readString(kSection, QStringLiteral("FNameCenter"), s.centerFont);
    s.centerSize = ini.readInteger(kSection, QStringLiteral("FSizeCenter"), s.centerSize);
    s.top = ini.readInteger(kSection, QStringLiteral("FormTop"), s.top);
    s.left = ini.readInteger(kSection, QStringLiteral("FormLeft"), s.left);
    s.height = ini.readInteger(kSection, QStringLiteral("FormHeight"), s.height);
    s.width = ini.readInteger(kSection, QStringLiteral("FormWidth"), s.width);
    return s;
}

xb::Status BigSettings::write() const
{
    makeFolder(joinPath(GetDataFolder(), QStringLiteral("LOG")));
    IniFile ini(file());
    // All twelve keys are written in one call. A failure comes back as the status that closeEvent
    // shows.
    return ini.writeStrings({{kSection, QStringLiteral("INF"), yn(info)},
                             {kSection, QStringLiteral("ADR"), yn(address)},
                             {kSection, QStringLiteral("TIM"), yn(clock)},
                             {kSection, QStringLiteral("PIC"), yn(picture)},
                             {kSection, QStringLiteral("FNameTop"), topFont},
                             {kSection, QStringLiteral("FSizeTop"), QString::number(topSize)},
                             {kSection, QStringLiteral("FNameCenter"), centerFont},
                             {kSection, QStringLiteral("FSizeCenter"), QString::number(centerSize)},
                             {kSection, QStringLiteral("FormTop"), QString::number(top)},
                             {kSection, QStringLiteral("FormLeft"), QString::number(left)},
                             {kSection, QStringLiteral("FormHeight"), QString::number(height)},
                             {kSection, QStringLiteral("FormWidth"), QString::number(width)}});
}

QRect ClampPopupPlace(int top, int left, int height, int width, const QSize& screen)
{
    // Negative places move to 0. A height or width larger than the screen is cut to it and its
    // position reset to 0. A window that fits is not pulled back onto the screen: top 700 with
    // height 300 on a 768-high screen stays at 700.
    top = std::max(top, 0);
    left = std::max(left, 0);
    if (height > screen.height()) {
        height = screen.height();
        top = 0;
    }
    if (width > screen.width()) {
        width = screen.width();
        left = 0;
    }
    return QRect(left, top, width, height);
}

QString CallerNameOf(const QString& infoText)
{
    // The name may carry any of three labels; the first one found, in this order, is used.
    return afterLabel(infoText, {u"고객성명", u"업 체 명", u"고 객 명"});
}

QString CallerInfoLineOf(const QString& infoText)
{
    return afterLabel(infoText, {u"고객정보"});
}

QString ComposeBigText(const QString& head, const QString& infoLine, const QString& address, bool withInfo,
                       bool withAddress)
{
    // Example: head "N\r\nM" with info and address both off gives "\r\nN\r\nM". The leading blank
    // line is added only when the address is off.
    QString text = head;
    if (withInfo)
        text += QStringLiteral("\r\n") + infoLine;
    if (withAddress)
        text += QStringLiteral("\r\n") + address.trimmed();
    else
        text = QStringLiteral("\r\n") + text;
    return text;
}

QString BreakNumberAtDashes(const QString& number, const QFont& font, int room)
{
    const QFontMetrics metrics(font);
    QStringList parts;   // each ends with its dash, the last one without
    int from = 0;
    // Each part keeps its dash: "02-123-4567" splits into "02-", "123-" and "4567".
    for (int at = int(number.indexOf(QLatin1Char('-'))); at >= 0; at = int(number.indexOf(QLatin1Char('-'), from))) {
        parts << number.mid(from, at - from + 1);
        from = at + 1;
    }
    parts << number.mid(from);
    QStringList lines;
    for (const QString& part : parts) {
        // A part joins the current line while the line still fits in room. The first part always
        // starts a line, even if it alone is too wide. With room for "02-123-" but not for
        // "02-123-4567", the result is "02-123-" and "4567" on two lines.
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + part) <= room)
            lines.back() += part;
        else
            lines << part;
    }
    return lines.join(QLatin1Char('\n'));
}

bool PrintFormLandscape(const QImage& image)
{
    PrinterSystem& printers = Printers();
    const QString name = printers.defaultPrinterName();
    // With no default printer, no canvas is opened.
    std::unique_ptr<PrintCanvas> canvas = name.isEmpty() ? nullptr : printers.open(name, true);
    // A null image, no printer, or a canvas that will not begin all show the same message and
    // return false.
    if (image.isNull() || !canvas || !canvas->begin(QStringLiteral("발신자표시(CID)"))) {
        ShowMessageOK(QStringLiteral("Quick Report에서 프린터를 필요로 합니다"));
        return false;
    }
    const PageMetrics page = printers.metrics(name, true);
    // The image is scaled to the page, keeping its aspect ratio, and drawn at the top left. The
    // page metrics come from the same printer and flag the canvas was opened with.
    canvas->drawImage(QRect(QPoint(0, 0), image.size().scaled(page.widthPx, page.heightPx, Qt::KeepAspectRatio)),
                      image);
    canvas->end();
    return true;
}

// A dialog to the window manager, so that it can be held over the call window that
// brings it up (which stays on top), with the buttons of an ordinary window.
FormKVCallerBig::FormKVCallerBig(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormKVCallerBig"));
    setWindowTitle(QStringLiteral(" 마우스 우측버튼을 클릭하면 글씨크기를 변경할 수 있습니다"));
    keys_ = new KeyMap(this);
    editor_ = new ImageEditor(this);
    // The editor hands its result back here. Once shown, the result becomes picture_, which
    // savePicture writes, and it can then be saved or dropped.
    editor_->onEdited = [this](const QImage& edited) {
        showPicture(edited);
        imageSave_->setEnabled(true);
        imageCancel_->setEnabled(true);
    };

    panelTime_ = new QLabel(this);
    panelTime_->setObjectName(QStringLiteral("PanelTime"));
    panelTime_->setAlignment(Qt::AlignCenter);
    // A right click on the clock, or on the big text below, opens the font dialog for that part
    // with a sample text.
    panelTime_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(panelTime_, &QWidget::customContextMenuRequested, this,
            [this] { changeFont(panelTime_, currentDate().toString(QStringLiteral("yyyy.MM.dd"))); });
    memoCID_ = new QPlainTextEdit(this);
    memoCID_->setObjectName(QStringLiteral("MemoCID"));
    memoCID_->setReadOnly(true);
    memoCID_->setContextMenuPolicy(Qt::CustomContextMenu);
    // eventFilter watches this widget and memoCall_: resizes and keys of the big text, focus and
    // keys of the memo.
    memoCID_->installEventFilter(this);
    connect(memoCID_, &QWidget::customContextMenuRequested, this,
            [this] { changeFont(memoCID_, QStringLiteral("홍길동")); });

    panelRight_ = new QWidget(this);
    panelRight_->setObjectName(QStringLiteral("Panel_Memo_Image"));
    memoCall_ = new QPlainTextEdit(panelRight_);
    memoCall_->setObjectName(QStringLiteral("MemoCall"));
    memoCall_->installEventFilter(this);
    memoSave_ = keys_->add(Qt::Key_F11, QStringLiteral("메모저장[F11]"), [this] { saveMemo(); }, panelRight_);
    memoCancel_ = keys_->add(0, QStringLiteral("메모취소"), [this] { cancelMemo(); }, panelRight_);
    panelImage_ = new QWidget(panelRight_);
    panelImage_->setObjectName(QStringLiteral("Panel_Image"));
    imageLabel_ = new QLabel;
    imageLabel_->setObjectName(QStringLiteral("OleContainer1"));
    imageArea_ = new QScrollArea(panelImage_);
    imageArea_->setWidget(imageLabel_);
    imageSave_ = keys_->add(Qt::Key_F10, QStringLiteral("그림저장[F10]"), [this] { savePicture(); }, panelImage_);
    imageCancel_ = keys_->add(0, QStringLiteral("저장취소"), [this] { cancelPicture(); }, panelImage_);
    imageEdit_ = keys_->add(Qt::Key_F9, QStringLiteral("그림편집[F9]"), [this] { editPicture(); }, panelImage_);
    imageEdit_->setToolTip(QStringLiteral("그림판으로 편집합니다."));
    fit_ = new QCheckBox(QStringLiteral("화면크기에 맞춤"), panelImage_);
    fit_->setObjectName(QStringLiteral("CheckBoxMode"));
    // Toggling the fit box rescales the picture at once, including when LoadCallerPicture sets it
    // from the INI file.
    connect(fit_, &QCheckBox::toggled, this, [this] { applyFit(); });
    auto* imageButtons = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{imageSave_, imageCancel_, imageEdit_, fit_})
        imageButtons->addWidget(w);
    imageButtons->addStretch(1);
    auto* imageLayout = new QVBoxLayout(panelImage_);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->addLayout(imageButtons);
    imageLayout->addWidget(imageArea_, 1);
    auto* memoButtons = new QHBoxLayout;
    memoButtons->addWidget(memoSave_);
    memoButtons->addWidget(memoCancel_);
    memoButtons->addStretch(1);
    auto* rightLayout = new QVBoxLayout(panelRight_);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(memoButtons);
    rightLayout->addWidget(memoCall_, 1);
    rightLayout->addWidget(panelImage_);

    record_ = keys_->add(Qt::Key_F3, QStringLiteral("고객정보[F3]"), [this] { openRecord(); });
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("닫기[Esc]"), [this] { this->close(); });
    auto* print = keys_->add(Qt::Key_F7, QStringLiteral("출력[F7]"), [this] { this->print(); });
    auto box = [this](const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    inf_ = box("CheckBox_INF", QStringLiteral("고객정보"));
    adr_ = box("CheckBox_ADR", QStringLiteral("고객주소"));
    tim_ = box("CheckBox_TIM", QStringLiteral("현재시간"));
    pic_ = box("CheckBox_PIC", QStringLiteral("그림보여주기"));
    rgh_ = box("CheckBox_RGH", QStringLiteral("우측화면감추기"));
    // The info and address boxes redraw the text and keep the memo's position. The picture and
    // hide boxes redo the whole right side.
    connect(inf_, &QCheckBox::clicked, this, [this] { ComposeBigText(); });
    connect(adr_, &QCheckBox::clicked, this, [this] { ComposeBigText(); });
    connect(tim_, &QCheckBox::clicked, this, [this] { ShowBigClock(); });
    connect(pic_, &QCheckBox::clicked, this, [this] { LoadCallerPicture(); });
    connect(rgh_, &QCheckBox::clicked, this, [this] { LoadCallerPicture(); });
    auto* bottom = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{record_, close, print, inf_, adr_, tim_, pic_, rgh_})
        bottom->addWidget(w);
    bottom->addStretch(1);

    auto* middle = new QHBoxLayout;
    middle->addWidget(memoCID_, 1);
    middle->addWidget(panelRight_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(panelTime_);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, [this] { tick(); });
    // Save and cancel start off; they come on only when typing or a picture edit starts.
    memoSave_->setEnabled(false);
    memoCancel_->setEnabled(false);
    imageSave_->setEnabled(false);
    imageCancel_->setEnabled(false);
    resize(800, 600);
}

FormKVCallerBig::~FormKVCallerBig() = default;

void FormKVCallerBig::applySettings(const BigSettings& s)
{
    inf_->setChecked(s.info);
    adr_->setChecked(s.address);
    tim_->setChecked(s.clock);
    pic_->setChecked(s.picture);
    // The family is mapped by PrintFontFamily, but the name as chosen is kept in storedFont.
    // currentSettings writes that name back, not the mapped family.
    QFont top(s.topFont, s.topSize);
    top.setFamily(PrintFontFamily(s.topFont));
    panelTime_->setFont(top);
    panelTime_->setProperty("storedFont", s.topFont);
    QFont center(s.centerFont, s.centerSize);
    center.setFamily(PrintFontFamily(s.centerFont));
    memoCID_->setFont(center);
    memoCID_->setProperty("storedFont", s.centerFont);
    // Falls back to the primary screen, then to a 1366 by 768 area.
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const QSize size = screen ? screen->availableGeometry().size() : QSize(1366, 768);
    const QRect place = ClampPopupPlace(s.top, s.left, s.height, s.width, size);
    // The stored top and left are the frame's; the frame stays in the work area.
    resize(place.size());
    PlaceFrameAt(this, place.topLeft());
    showBigText();   // the new letters, fitted
}

BigSettings FormKVCallerBig::currentSettings() const
{
    BigSettings s;
    s.info = inf_->isChecked();
    s.address = adr_->isChecked();
    s.clock = tim_->isChecked();
    s.picture = pic_->isChecked();
    s.topFont = panelTime_->property("storedFont").toString();
    // Sizes come from the widget fonts. showBigText shrinks only the document's font, so a shrunk
    // number never lowers the stored size.
    s.topSize = panelTime_->font().pointSize();
    s.centerFont = memoCID_->property("storedFont").toString();
    s.centerSize = memoCID_->font().pointSize();
    // x and y are the frame's position, which matches how applySettings places the frame.
    s.top = y();
    s.left = x();
    s.height = height();
    s.width = width();
    return s;
}

void FormKVCallerBig::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show, such as a restore from minimized, keeps the current settings and layout.
    if (event->spontaneous())
        return;
    const QColor color = GetFormColor();
    setStyleSheet(QStringLiteral("FormKVCallerBig { background: %1 }").arg(color.name()));
    // The settings are applied before the clock is shown, so ShowBigClock reads the stored TIM
    // choice.
    applySettings(BigSettings::read());
    setBackground(memoCall_, color);
    tick();
    ShowBigClock();
}

void FormKVCallerBig::closeEvent(QCloseEvent* event)
{
    // A memo being typed is saved or given up by the shop's answer; a refused save
    // keeps the window open with the typing.
    if (memoTyped()) {
        if (AskYesNo(QStringLiteral("편집중이던 메모를 저장하겠습니까 ? "))) {
            if (!saveMemo()) {
                event->ignore();
                return;
            }
        } else {
            LoadBigMemo();
        }
    } else if (memoEditing_) {
        LoadBigMemo();   // only the line opened for typing: nothing to keep
    }
    clock_->stop();
    // Settings are written on every accepted close. A failed write is reported, but the window
    // still closes.
    if (const xb::Status kept = currentSettings().write(); !kept)
        ShowMessageOK(QStringLiteral("크게보기 설정을 저장하지 못했습니다.\r\r") + messageOf(kept));
    event->accept();
}

void FormKVCallerBig::tick()
{
    panelTime_->setText(currentDateTime().toString(QStringLiteral("yyyy.MM.dd   HH:mm:ss")));
}

void FormKVCallerBig::ShowBigClock()
{
    if (tim_->isChecked()) {
        // A height of 0 hides the clock panel, and its timer stops with it.
        panelTime_->setFixedHeight(kClockHeight);
        tick();
        clock_->start();
    } else {
        panelTime_->setFixedHeight(0);
        clock_->stop();
    }
}

void FormKVCallerBig::ShowCaller(const QString& numberText, const QString& infoText)
{
    // Seri, Mode and Address are read as they stand, so they must already hold this caller.
    number_ = numberText.trimmed();
    // The head is the trimmed number and then the name found in the info text, one per line.
    head_ = number_ + QStringLiteral("\r\n") + CallerNameOf(infoText);
    infoLine_ = CallerInfoLineOf(infoText);
    // The caller is shown now: its memo and picture are pinned to its record afresh.
    showBigText();
    // true restarts the memo at its first row for the new caller.
    showCallerMemo(true);
    // Clearing the pinned owner makes LoadCallerPicture pin this caller's record afresh.
    pictureOwner_ = {};
    LoadCallerPicture();
    const bool known = !Seri.trimmed().isEmpty();
    record_->setText(known ? QStringLiteral("고객정보[F3]") : QStringLiteral("신규고객[F3]"));
    // A known caller's button needs only OnOpenRecord. An unknown caller's button needs
    // OnNewRecord and the add right.
    record_->setEnabled(known ? bool(OnOpenRecord) : bool(OnNewRecord) && CanAdd());   // a new customer is an add
}

void FormKVCallerBig::ComposeBigText()
{
    showBigText();
    // false keeps memoRow_, so ticking info or address does not move the memo.
    showCallerMemo(false);
}

bool FormKVCallerBig::ownsMemo(const QString& seri, const QString& mode) const
{
    // Two modes match when both are "C" after trimming, or neither is: "C" and " C" match, "P" and
    // "" match, "C" and "P" do not.
    const auto company = [](const QString& m) { return m.trimmed() == QLatin1String("C"); };
    // An empty memo Seri owns nothing, so typing is never taken as an unregistered caller's.
    return !memoSeri_.trimmed().isEmpty() && memoSeri_.trimmed() == seri.trimmed() &&
           company(memoMode_) == company(mode);
}

bool FormKVCallerBig::memoTyped() const
{
    // Only text changed after the line was opened counts; focusing the memo alone leaves nothing
    // to save.
    return memoEditing_ && memoCall_->toPlainText() != memoOpened_;
}

bool FormKVCallerBig::makeRoomFor(const QString& seri, const QString& mode)
{
    // Nothing typed, or typing for this same caller, needs nothing. Other typing is saved first,
    // and a refused save returns false.
    if (!memoTyped() || ownsMemo(seri, mode))
        return true;
    return saveMemo();
}

void FormKVCallerBig::showCallerMemo(bool shown)
{
    if (memoTyped() && ownsMemo(Seri, Mode))
        return;   // this caller's typing goes on
    // Typing of another caller goes to that caller; refused, it stays on screen
    // (with its own caller's save behind F11) rather than be lost.
    if (memoTyped() && !saveMemo())
        return;
    // A newly shown caller starts its memo at row 0.
    if (shown)
        memoRow_ = 0;
    LoadBigMemo();
}

void FormKVCallerBig::showBigText()
{
    QString text = nq::ComposeBigText(head_, infoLine_, Address, inf_->isChecked(), adr_->isChecked())
                       .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The width a line has, a scroll bar's room kept free whether one shows or not.
    const int room = memoCID_->contentsRect().width() - memoCID_->verticalScrollBar()->sizeHint().width() -
                     2 * int(memoCID_->document()->documentMargin()) - 2;
    QFont font = memoCID_->font();   // the chosen letters (stored with the settings)
    const auto wide = [&](const QFont& f) { return QFontMetrics(f).horizontalAdvance(number_) > room; };
    // The floor is min(current size, 14): a 40-point font may shrink down to 14, and a 12-point
    // font is never shrunk.
    const int floor = std::min(font.pointSize(), kSmallestNumberPoints);
    // Shrinks one point at a time, so a number that first fits at 31 points is shown at 31.
    while (font.pointSize() > floor && wide(font))
        font.setPointSize(font.pointSize() - 1);
    // Still too wide at the floor, the number's first occurrence, which is in the head, is broken
    // at its dashes for that font and room.
    if (!number_.isEmpty() && wide(font))
        text.replace(text.indexOf(number_), number_.size(), BreakNumberAtDashes(number_, font, room));
    memoCID_->setPlainText(text);
    // The fitted size goes to the document only. The widget font keeps the chosen size for the
    // next fit and for the stored settings.
    memoCID_->document()->setDefaultFont(font);
}

void FormKVCallerBig::LoadBigMemo()
{
    memoEditing_ = false;
    // The row position is kept only when the same caller's memo is reloaded; another caller starts
    // at 0.
    if (!ownsMemo(Seri, Mode))
        memoRow_ = 0;
    memoSeri_ = Seri;
    memoMode_ = Mode;
    // The owner key uses the Seri right-justified to 10 with blanks. OnLoadMemo may move
    // owner.row, and that row is kept for the save.
    Owner owner = CallerOwner(Seri.trimmed().rightJustified(10, QLatin1Char(' ')), Mode);
    owner.row = memoRow_;
    // Without the hook, or for an unregistered caller, the memo is cleared.
    if (OnLoadMemo && !Seri.trimmed().isEmpty())
        OnLoadMemo(*memoCall_, owner);
    else
        memoCall_->clear();
    memoRow_ = owner.row;
    // memoRead_ records the lines as read, with no opened line, and is handed to OnSaveMemo at the
    // save.
    memoRead_ = {MemoLines(*memoCall_), OpenedLine::None};
    endMemoEdit();
}

void FormKVCallerBig::endMemoEdit()
{
    memoEditing_ = false;
    setBackground(memoCall_, GetFormColor());
    memoSave_->setEnabled(false);
    memoCancel_->setEnabled(false);
}

void FormKVCallerBig::startMemoEdit()
{
    // An unregistered caller has no memo file to write to.
    if (memoEditing_ || !OnLoadMemo || memoSeri_.trimmed().isEmpty())
        return;
    memoEditing_ = true;
    setBackground(memoCall_, Qt::white);
    memoSave_->setEnabled(true);
    memoCancel_->setEnabled(true);
    // OpenMemoLine opens a line at the top or the bottom, by MemoOnTop. Only if the line count
    // grew is that line noted in memoRead_.
    OpenMemoLine(*memoCall_, MemoOnTop);
    if (MemoLines(*memoCall_).size() > memoRead_.lines.size())
        memoRead_.opened = MemoOnTop ? OpenedLine::First : OpenedLine::Last;
    // The text after the line is opened is the base that memoTyped compares against.
    memoOpened_ = memoCall_->toPlainText();
}

bool FormKVCallerBig::saveMemo()
{
    // Nothing open counts as saved, so closeEvent, makeRoomFor and showCallerMemo can call this
    // freely.
    if (!memoEditing_)
        return true;
    // The memo goes to the caller it was read for, whoever is shown now.
    const QString seri = memoSeri_.trimmed().rightJustified(10, QLatin1Char(' '));
    const QString mode = memoMode_;
    Owner owner = CallerOwner(seri, mode);
    owner.row = memoRow_;
    // Refused (another PC changed the same lines, the caller renumbered or deleted
    // meanwhile), what was typed stays open.
    if (OnSaveMemo && !OnSaveMemo(*memoCall_, memoRead_, owner))
        return false;
    memoRead_ = {MemoLines(*memoCall_), OpenedLine::None};
    endMemoEdit();
    // onMemoSaved gets the padded Seri and the mode of the record written, which need not be the
    // caller on screen.
    if (onMemoSaved)
        onMemoSaved(seri, mode);
    return true;
}

void FormKVCallerBig::cancelMemo()
{
    // Rereading the memo drops both the typing and the opened line.
    LoadBigMemo();
}

bool FormKVCallerBig::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == memoCall_) {
        // Focus or a key starts editing. Both fall through to the base handler, so the key is
        // still typed.
        if (event->type() == QEvent::FocusIn)
            startMemoEdit();
        else if (event->type() == QEvent::KeyPress && !memoEditing_)
            startMemoEdit();
    } else if (watched == memoCID_ && event->type() == QEvent::Resize) {
        showBigText();   // the letters fit the new width
    } else if (watched == memoCID_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return, Enter and Escape in the big text close the window and are consumed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormKVCallerBig::openRecord()
{
    if (!Seri.trimmed().isEmpty()) {
        // A known caller opens with an empty date and phone and the padded Seri. An unknown caller
        // is offered as a new record with its phone, only after the add right is checked.
        if (OnOpenRecord)
            OnOpenRecord(QString(), QString(), Seri.trimmed().rightJustified(10, QLatin1Char(' ')), Mode, Line, CallKey);
    } else if (OnNewRecord && CheckWriteRight(WriteRight::Add)) {
        OnNewRecord(Phone, Line, CallKey);
    }
}

void FormKVCallerBig::LoadCallerPicture()
{
    makeFolder(joinPath(GetDataFolder(), QStringLiteral("IMAGE")));
    // Hiding the right side takes the memo and the picture with it. The picture panel shows only
    // while the right side shows and pictures are on.
    panelRight_->setFixedWidth(rgh_->isChecked() ? 0 : kRightWidth);
    panelRight_->setVisible(!rgh_->isChecked());
    const bool wide = !rgh_->isChecked();
    panelImage_->setFixedHeight(wide && pic_->isChecked() ? kImageHeight : 0);
    panelImage_->setVisible(wide && pic_->isChecked());
    // Any unsaved picture edit is dropped on every pass, so a redisplay shows the file as stored.
    editor_->forget();
    imageSave_->setEnabled(false);
    imageCancel_->setEnabled(false);
    // Editing a picture changes the record: off without the right, as in NQRun.
    imageEdit_->setEnabled(CanChange());
    if (!wide || !pic_->isChecked())
        return;
    const QString seri = Seri.trimmed();
    const Owner owner = CallerOwner(seri, Mode);
    // Pinned as the caller is shown; a record that no longer holds the number shows
    // no picture (the number's picture is another owner's now).
    if (pictureOwner_.row == 0 || pictureOwner_.kind != owner.kind || pictureOwner_.number != owner.number) {
        pictureOwner_ = owner;
        PinOwner(pictureOwner_);
    }
    // held is false when the pinned record no longer holds the number. No picture is read then,
    // though the file names are still worked out.
    const bool held = OwnerStillHolds(pictureOwner_);
    // The picture window's name; pictures of older installations kept the bare number.
    pictureKey_ = owner.pictureKey();
    pictureFile_ = resolvePath(joinPath(GetDataFolder(), owner.pictureFile()));
    // Only customers fall back to the older IMAGE/M<seri>.OLE file, and only when the current file
    // is missing. The fit flag is then read under the bare Seri.
    if (owner.kind == OwnerKind::Customer && !QFileInfo::exists(pictureFile_)) {
        const QString legacy = resolvePath(joinPath(GetDataFolder(), QStringLiteral("IMAGE/M") + seri + ".OLE"));
        if (QFileInfo::exists(legacy)) {
            pictureKey_ = seri;
            pictureFile_ = legacy;
        }
    }
    QImage loaded;
    if (held && !seri.isEmpty() && QFileInfo::exists(pictureFile_)) {
        QImageReader reader(pictureFile_);
        // The format is taken from the content, so a legacy .OLE file that savePicture rewrote as
        // PNG still loads.
        reader.setDecideFormatFromContent(true);
        loaded = reader.read();
    }
    const IniFile fits(resolvePath(joinPath(GetDataFolder(), QStringLiteral("IMAGE/KVIMAGE.INI"))));
    // Fit is on only when KVIMAGE.INI holds S for this picture key in section STAT.
    fit_->setChecked(fits.readString(QStringLiteral("STAT"), pictureKey_, QStringLiteral("N")).trimmed() ==
                     QLatin1String("S"));
    showPicture(loaded);
}

void FormKVCallerBig::showPicture(const QImage& image)
{
    // picture_ is what editPicture edits and savePicture writes.
    picture_ = image;
    imageLabel_->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    // With no image, the scroll area is hidden.
    imageArea_->setVisible(!image.isNull());
    applyFit();
}

void FormKVCallerBig::applyFit()
{
    const bool stretch = fit_->isChecked();
    // With fit on, the label stretches over the area; with it off, the label takes the image's own
    // size and the area scrolls.
    imageLabel_->setScaledContents(stretch);
    imageArea_->setWidgetResizable(stretch);
    if (!stretch)
        imageLabel_->adjustSize();
}

void FormKVCallerBig::editPicture()
{
    // Needs a registered caller and the change right.
    if (Seri.trimmed().isEmpty() || !CheckWriteRight(WriteRight::Change))
        return;
    imageArea_->setVisible(true);
    const Owner owner = CallerOwner(Seri.trimmed(), Mode);
    if (picture_.isNull()) {
        ShowMessageOK(QStringLiteral("편집할 그림이 없습니다."));
        return;
    }
    // A true return turns on save and cancel; the edited image itself arrives through onEdited.
    if (editor_->edit(owner, picture_)) {
        imageSave_->setEnabled(true);
        imageCancel_->setEnabled(true);
    }
}

void FormKVCallerBig::savePicture()
{
    // pictureFile_ is set only by LoadCallerPicture; without it, or without a picture, there is
    // nothing to write.
    if (picture_.isNull() || pictureFile_.isEmpty() || !CheckWriteRight(WriteRight::Change))
        return;
    // Written under the owner's lock, only while the record the caller was shown for
    // still holds the number: the edit stays on screen when refused.
    QSaveFile file(pictureFile_);
    bool written = false;
    const xb::Status kept = WriteForOwner(pictureOwner_, [&] {
        // QSaveFile writes beside the target and commit replaces it. The picture is always saved
        // as PNG, whatever the file's extension.
        written = file.open(QIODevice::WriteOnly) && picture_.save(&file, "PNG") && file.commit();
        // The callback reports success either way. written tells a file failure apart from a
        // refusal by WriteForOwner, which ShowTableError shows.
        return xb::Status();
    });
    if (!ShowTableError(kept))
        return;
    if (!written) {
        ShowMessageOK(QStringLiteral("그림을 저장하지 못했습니다.\r\r") + QDir::toNativeSeparators(pictureFile_));
        return;
    }
    editor_->forget();
    imageSave_->setEnabled(false);
    imageCancel_->setEnabled(false);
}

void FormKVCallerBig::cancelPicture()
{
    // Reloading from disk drops the edit.
    LoadCallerPicture();
}

QImage FormKVCallerBig::grabForPrint()
{
    const QString kept = memoCID_->styleSheet();
    // The big text is grabbed on a white background, and its own style is restored afterwards.
    memoCID_->setStyleSheet(QStringLiteral("background: white"));
    const QImage image = grab().toImage();
    memoCID_->setStyleSheet(kept);
    return image;
}

void FormKVCallerBig::print()
{
    // The result is dropped; a failure has already been shown to the user.
    std::ignore = PrintFormLandscape(grabForPrint());   // a failure has told the user
}

void FormKVCallerBig::changeFont(QWidget* target, const QString& sample)
{
    FormFontChange dialog(this);
    dialog.setWindowModality(Qt::WindowModal);   // the other pop-ups stay usable
    dialog.FontName = target->property("storedFont").toString();
    // The dialog takes the size as text and gives it back as text.
    dialog.FontSize = QString::number(target->font().pointSize());
    dialog.Title = sample;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The chosen name is mapped for the font but kept as chosen in storedFont, as applySettings
    // does.
    QFont font(PrintFontFamily(dialog.FontName), dialog.FontSize.toInt());
    target->setFont(font);
    target->setProperty("storedFont", dialog.FontName);
    // Only the big text is refitted; the clock takes the new font as it is.
    if (target == memoCID_)
        showBigText();
}

} // namespace nq
