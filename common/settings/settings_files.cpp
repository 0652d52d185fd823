#include "common/settings/settings_files.h"

#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "platform/shown_window.h"
#include "platform/text.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

namespace nq {
namespace {

const QString kPositionFile = QStringLiteral("KVPOSITION.INI");
const QString kStringFile = QStringLiteral("KVSTRING.INI");
const QString kFoundFile = QStringLiteral("KVFOUND.INI");
const QString kColorFile = QStringLiteral("KVCOLOR.INI");

constexpr int kDefaultHeight = 640;
constexpr int kDefaultWidth = 1022;
// A window manager's frame around a window not framed yet: a title bar and borders.
constexpr QMargins kFrameAllowance(4, 28, 4, 4);
constexpr quint32 kGrey = 0xEBEBEB;

// The twelve colours handed out in turn in rotation mode, as Windows colour values.
constexpr std::array<quint32, 12> kRotationColors = {
    0xB8EBCA, 0xB7D0D7, 0xD1E2EF, 0x9BE8E0, 0xBBCDEA, 0x9CE2F1,
    0x82DFCC, 0xF0DFC4, 0xF4DBE9, 0xB7DBCB, 0xDED1C5, 0xCFD3BE,
};

IniFile settingsIni(const QString& name)
{
    return IniFile(settingsFile(name));
}

// Writes into a settings file, making the settings folder first when it is missing.
xb::Status writeSettings(const QString& name, const QVector<IniFile::Value>& values)
{
    if (xb::Status folder = ensureSettingsFolder(); !folder)
        return folder;
    return settingsIni(name).writeStrings(values);
}

// A stored number as the windows read it: lenient, 0 for anything unreadable.
int valInt(const QString& text)
{
    const long long v = ValInt(text);
    return (v > INT_MAX || v < INT_MIN) ? 0 : static_cast<int>(v);
}

int readIntOr(const IniFile& ini, const QString& section, const QString& key, int fallback)
{
    const std::optional<QString> text = ini.find(section, key);
    return text ? valInt(*text) : fallback;
}

QString alignText(ColumnAlign align)
{
    switch (align) {
    case ColumnAlign::Left: return QStringLiteral("L");
    case ColumnAlign::Right: return QStringLiteral("R");
    case ColumnAlign::Center: break;
    }
    return QStringLiteral("C");
}

ColumnAlign alignFromText(const QString& text)
{
    if (text == QLatin1String("L"))
        return ColumnAlign::Left;
    if (text == QLatin1String("R"))
        return ColumnAlign::Right;
    return ColumnAlign::Center;
}

// The frame the window manager puts around a window, as measured: the window's own
// once it is framed, before that the frame of another framed window (they all get
// the same decoration). Nothing without a window manager, or before any window is
// framed.
std::optional<QMargins> measuredFrame(const QWidget* window)
{
    const auto framed = [](const QWindow* w) {
        return w && w->isVisible() && !(w->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))
               && !w->frameMargins().isNull() && w->type() != Qt::Popup
               && w->type() != Qt::ToolTip && !(w->flags() & Qt::FramelessWindowHint);
    };
    if (framed(window->windowHandle()))
        return window->windowHandle()->frameMargins();
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return QMargins();
    for (const QWindow* other : QGuiApplication::topLevelWindows())
        if (framed(other))
            return other->frameMargins();
    return std::nullopt;
}

bool isSizeable(const QWidget* window)
{
    if (window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint))
        return false;
    return window->minimumSize() != window->maximumSize();
}

} // namespace

// ---- window places ----

WindowPlace readWindowPlace(const QString& windowKey, int defaultTop, int defaultLeft,
                            QSize currentSize, QSize screenSize)
{
    WindowPlace place{defaultTop, defaultLeft, currentSize.height(), currentSize.width()};
    if (folderExists(settingsFolder())) {
        const IniFile ini = settingsIni(kPositionFile);
        place.top = readIntOr(ini, windowKey, QStringLiteral("TOP"), defaultTop);
        place.left = readIntOr(ini, windowKey, QStringLiteral("LEFT"), defaultLeft);
        // A window not placed before keeps the size it was laid out for: one default
        // size for all would stretch small dialogs and squeeze large windows.
        place.height = readIntOr(ini, windowKey, QStringLiteral("HEIGHT"),
                                 currentSize.isValid() ? currentSize.height() : kDefaultHeight);
        place.width = readIntOr(ini, windowKey, QStringLiteral("WIDTH"),
                                currentSize.isValid() ? currentSize.width() : kDefaultWidth);
    }
    // A place from a larger screen (or another monitor) would hide the window.
    if (screenSize.height() < place.top + 40)
        place.top = 100;
    if (screenSize.width() < place.left + 10)
        place.left = 10;
    place.top = std::max(place.top, 0);
    place.left = std::max(place.left, 0);
    return place;
}

namespace {

// How a move places the window: a window not made yet is moved by its frame (Qt
// puts the frame where it is moved to), one made but not framed yet by its client
// area, which the frame will surround (by the measured frame, where there is one).
bool placedByClientArea(const QWidget* window, bool frameMeasured)
{
    return window->testAttribute(Qt::WA_WState_Created) && frameMeasured
           && window->frameGeometry() == window->geometry();
}

// Places the window as its stored place says and gives that place, for the window to
// be placed once more when it shows: before the window manager has framed any of the
// program's windows the frame is only estimated, and a place kept from the estimate
// would move a window that stood flush against the task bar by the estimate's error.
QPoint placeWindow(QWidget* window, const QScreen* screen, const QString& windowKey, int defaultTop, int defaultLeft)
{
    // The layout's least size first: a window is never smaller than that.
    if (window->layout())
        window->layout()->activate();
    // The designed size: what the window was resized to, else what its layout asks.
    const QSize designed = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    const WindowPlace place = readWindowPlace(windowKey, defaultTop, defaultLeft, designed, screen->size());
    // The work area: the screen less the task bar. The frame's title bar and borders
    // are not part of the size, and the place is the frame's.
    const QRect room = screen->availableGeometry();
    const std::optional<QMargins> measured = measuredFrame(window);
    const QMargins frame = measured.value_or(kFrameAllowance);
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    QSize size = designed;
    if (isSizeable(window)) {
        // At least the designed size, and no larger than the work area can show whole.
        size = QSize(place.width, place.height).expandedTo(designed);
        size = size.boundedTo(QSize(room.width() - frameWidth, room.height() - frameHeight))
                   .expandedTo(window->minimumSize());
        window->resize(size);
        size = window->size();
    }
    // The whole window in the work area, not only its top: a window placed low (or
    // laid out tall) would hide its buttons behind the task bar.
    const int left = std::max(room.left(), std::min(place.left, room.right() + 1 - size.width() - frameWidth));
    const int top = std::max(room.top(), std::min(place.top, room.bottom() + 1 - size.height() - frameHeight));
    // The place is the frame's.
    window->move(placedByClientArea(window, measured.has_value()) ? QPoint(left + frame.left(), top + frame.top())
                                                                  : QPoint(left, top));
    return {place.left, place.top};
}

// Where the window's frame has its top-left corner now. A window on the screen is
// where the display server shows it: the place the window manager told Qt may be off
// by its title bar, and a place written from it would move the window at every opening.
QPoint frameTopLeft(const QWidget* window)
{
    const std::optional<QMargins> measured = measuredFrame(window);
    const QPoint corner = measured ? QPoint(measured->left(), measured->top()) : QPoint();
    if (const std::optional<QPoint> shown = ShownClientOrigin(window->windowHandle()))
        return *shown - corner;
    return placedByClientArea(window, measured.has_value()) ? window->pos() - corner : window->pos();
}

// Moves the window (and makes a sizeable one smaller) so that its frame lies whole in
// the work area, its top-left corner as near to `at` as that allows.
void placeFrame(QWidget* window, const QScreen* screen, QPoint at)
{
    const QRect room = screen->availableGeometry();
    const std::optional<QMargins> measured = measuredFrame(window);
    const QMargins frame = measured.value_or(kFrameAllowance);
    const QSize most(room.width() - frame.left() - frame.right(), room.height() - frame.top() - frame.bottom());
    if (isSizeable(window) && (window->width() > most.width() || window->height() > most.height()))
        window->resize(window->size().boundedTo(most).expandedTo(window->minimumSize()));
    const QSize outer = window->size().grownBy(frame);
    const QPoint place(std::max(room.left(), std::min(at.x(), room.right() + 1 - outer.width())),
                       std::max(room.top(), std::min(at.y(), room.bottom() + 1 - outer.height())));
    if (place == frameTopLeft(window))
        return;
    window->move(placedByClientArea(window, measured.has_value()) ? place + QPoint(frame.left(), frame.top())
                                                                  : place);
}

// Qt's own idea of where a window just framed stands follows the display server's,
// so that what Qt says of it (its position, its frame) and every later move of it
// hold: the window manager may have told Qt a place off by its title bar. The window
// is sent to where it stands, which moves nothing on the screen.
void followShownPlace(QWindow* window)
{
    const std::optional<QPoint> shown = ShownClientOrigin(window);
    // Its frame first: a move of a framed window is sent by it.
    if (shown && !window->frameMargins().isNull() && *shown != window->position())
        window->setPosition(*shown);
}

// Places a window once more when it shows on the screen: only then has the window
// manager framed it (its title bar's true height is known) and has the window taken
// the size its first contents ask for. With a wanted place the frame goes there (as
// near as the work area allows); without one the window moves only as far as its
// frame needs to lie in the work area.
class PlaceWhenShown : public QObject {
public:
    PlaceWhenShown(QWidget* window, std::optional<QPoint> wanted) : QObject(window), window_(window), wanted_(wanted)
    {
        setObjectName(kName);
        // A window not made yet gets its native window as it is shown.
        if (window->windowHandle())
            window->windowHandle()->installEventFilter(this);
        else
            window->installEventFilter(this);
    }

    static inline const QString kName = QStringLiteral("PlaceWhenShown");

    // Armed for the window's next showing, unless it is on the screen already.
    static void arm(QWidget* window, std::optional<QPoint> wanted)
    {
        if (window->windowHandle() && window->windowHandle()->isExposed())
            return;
        if (auto* armed = window->findChild<PlaceWhenShown*>(kName, Qt::FindDirectChildrenOnly)) {
            if (wanted)
                armed->wanted_ = wanted;
            return;
        }
        new PlaceWhenShown(window, wanted);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle()) {
            window_->removeEventFilter(this);
            window_->windowHandle()->installEventFilter(this);
        } else if (event->type() == QEvent::Expose && window_->windowHandle() == watched
                   && window_->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            followShownPlace(window_->windowHandle());
            if (const QScreen* screen = window_->screen(); screen && window_->isVisible())
                placeFrame(window_, screen, wanted_.value_or(frameTopLeft(window_)));
            setObjectName(QString());   // done: the next showing arms a watch of its own
            deleteLater();
        }
        return false;
    }

private:
    QWidget* window_;
    std::optional<QPoint> wanted_;
};

const QScreen* screenOf(const QWidget* window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

} // namespace

bool xReadPosition(QWidget* window, const QString& windowKey, int defaultTop, int defaultLeft)
{
    if (!window)
        return true;
    const QScreen* screen = screenOf(window);
    if (!screen) {   // nothing to place the window on: it stays where it is
        ShowMessageOK(QStringLiteral("화면크기 설정에 문제가 발생하였습니다 [ xReadPosition ]"));
        return true;
    }
    // Placed again by its own frame once the window manager has framed it.
    PlaceWhenShown::arm(window, placeWindow(window, screen, windowKey, defaultTop, defaultLeft));
    return true;
}

void PlaceFrameAt(QWidget* window, QPoint frameTopLeft)
{
    if (!window || !screenOf(window))
        return;
    placeFrame(window, screenOf(window), frameTopLeft);
    PlaceWhenShown::arm(window, frameTopLeft);
}

void KeepInWorkArea(QWidget* window)
{
    if (!window || !screenOf(window))
        return;
    placeFrame(window, screenOf(window), frameTopLeft(window));
    PlaceWhenShown::arm(window, std::nullopt);
}

xb::Status writeWindowPlace(const QString& windowKey, const WindowPlace& place)
{
    return writeSettings(kPositionFile, {
        {windowKey, QStringLiteral("TOP"), QString::number(place.top)},
        {windowKey, QStringLiteral("LEFT"), QString::number(place.left)},
        {windowKey, QStringLiteral("HEIGHT"), QString::number(place.height)},
        {windowKey, QStringLiteral("WIDTH"), QString::number(place.width)},
    });
}

QPoint WindowFramePosition(const QWidget* window)
{
    return window ? frameTopLeft(window) : QPoint();
}

xb::Status xWritePosition(QWidget* window, const QString& windowKey)
{
    if (!window)
        return {};
    const QPoint place = frameTopLeft(window);
    return writeWindowPlace(windowKey, WindowPlace{place.y(), place.x(), window->height(), window->width()});
}

// ---- grid layouts ----

bool LoadGridLayout(const QString& windowKey, GridLayout& grid)
{
    // A folder that cannot be made keeps nothing: the designed layout and font stand.
    std::ignore = ensureSettingsFolder();
    IniFile ini = settingsIni(windowKey + QStringLiteral(".INI"));
    const QString var = QStringLiteral("VAR");
    if (ini.readString(var, QStringLiteral("STA"), QStringLiteral("NO")) == QLatin1String("GO")) {
        for (int i = 0; i < grid.columns.size(); ++i) {
            GridColumn& column = grid.columns[i];
            const QString key = QString::number(i);
            column.fieldName = ini.readString(QStringLiteral("FLD"), key, column.fieldName);
            column.width = readIntOr(ini, QStringLiteral("LEN"), key, column.width);
            column.align = alignFromText(ini.readString(QStringLiteral("ALI"), key, alignText(column.align)));
        }
    }
    // Unwritten, the saved columns are passed over once more; they are not lost.
    std::ignore = ini.writeString(var, QStringLiteral("STA"), QStringLiteral("GO"));
    int size = readIntOr(ini, var, QStringLiteral("FSIZE"), grid.fontSize);
    if (size < 8 || size > 20)
        size = 9;
    grid.fontSize = size;
    grid.fontName = ini.readString(var, QStringLiteral("FNAME"), QStringLiteral("굴림체"));
    return true;
}

xb::Status SaveGridLayout(const QString& windowKey, const GridLayout& grid)
{
    QVector<IniFile::Value> values;
    for (int i = 0; i < grid.columns.size(); ++i) {
        const GridColumn& column = grid.columns[i];
        const QString key = QString::number(i);
        values.append({QStringLiteral("FLD"), key, column.fieldName});
        values.append({QStringLiteral("LEN"), key, QString::number(column.width)});
        values.append({QStringLiteral("ALI"), key, alignText(column.align)});
    }
    values.append({QStringLiteral("VAR"), QStringLiteral("FSIZE"), QString::number(grid.fontSize)});
    values.append({QStringLiteral("VAR"), QStringLiteral("FNAME"), grid.fontName});
    return writeSettings(windowKey + QStringLiteral(".INI"), values);
}

xb::Status ResetGridLayout(const QString& windowKey)
{
    return writeSettings(windowKey + QStringLiteral(".INI"), {{QStringLiteral("VAR"), QStringLiteral("STA"), QStringLiteral("NO")}});
}

// ---- option strings ----

QString ReadStringSetting(const QString& section, const QString& key, const QString& defaultValue)
{
    std::ignore = ensureSettingsFolder();   // made for the writes to come; a read gives its default without it
    QString fallback = defaultValue;
    if (IsBlank(fallback))
        fallback = QStringLiteral("_");
    const QString value = upperCaseAscii(settingsIni(kStringFile).readString(section, key, fallback));
    if (key == QLatin1String("SORT") && value == QLatin1String("0"))
        return QStringLiteral("1");
    return value;
}

xb::Status WriteStringSetting(const QString& section, const QString& key, const QString& value)
{
    return writeSettings(kStringFile, {{section, key, value}});
}

// ---- remembered search fields ----

int ReadFoundChoice(const QString& key)
{
    std::ignore = ensureSettingsFolder();   // made for the writes to come; a read gives its default without it
    return settingsIni(kFoundFile).readInteger(QStringLiteral("SET"), key, 0);
}

xb::Status WriteFoundChoice(const QString& key, int value)
{
    return writeSettings(kFoundFile, {{QStringLiteral("SET"), key, QString::number(value)}});
}

// ---- form colour ----

QColor colorFromWindowsValue(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 windowsValueFromColor(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

FormColorChoice ReadFormColorChoice()
{
    std::ignore = ensureSettingsFolder();   // made for the writes to come; a read gives its default without it
    const IniFile ini = settingsIni(kColorFile);
    const QString section = QStringLiteral("COLOR");
    return {ini.readString(section, QStringLiteral("ColorMode"), QStringLiteral("3")),
            colorFromWindowsValue(quint32(ini.readInteger(section, QStringLiteral("ColorUser"), 0xFFFFFF)))};
}

xb::Status WriteFormColorChoice(const FormColorChoice& choice)
{
    const QString section = QStringLiteral("COLOR");
    return writeSettings(kColorFile, 
        {{section, QStringLiteral("ColorMode"), choice.mode},
         {section, QStringLiteral("ColorUser"), QString::number(windowsValueFromColor(choice.user))}});
}

const std::array<quint32, 12>& RotationColors()
{
    return kRotationColors;
}

QColor GetFormColor()
{
    const FormColorChoice choice = ReadFormColorChoice();
    if (choice.mode == QLatin1String("2")) {
        IniFile ini = settingsIni(kColorFile);
        const QString section = QStringLiteral("COLOR");
        int index = ini.readInteger(section, QStringLiteral("Color"), 0) + 1;
        if (index > 12 || index < 1)
            index = 1;
        // Unwritten, the next window takes this colour again: the rotation only pauses.
        std::ignore = ini.writeInteger(section, QStringLiteral("Color"), index);
        return colorFromWindowsValue(kRotationColors[std::size_t(index - 1)]);
    }
    if (choice.mode == QLatin1String("3"))
        return choice.user;
    return colorFromWindowsValue(kGrey);
}

} // namespace nq
