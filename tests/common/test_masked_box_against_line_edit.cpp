// A masked TxEdit played side by side with Qt's own masked line edit (the same mask in
// Qt's characters): seeded, reproducible sequences of real key, mouse (every button,
// double clicks, Shift) and clipboard events on every mask the program's boxes use
// (read from its sources: the window declarations and every mask set in code), from
// an empty box, a full and a partly filled value, a value put in ahead and a value the
// mask cannot show. After every step both are compared: what each shows, what each
// would store (the line edit's text read as the box reads its own: blanks as spaces,
// literals kept), the caret and the selection, and what a copy put on the clipboard.
// They agree except where a row of ownRules() says why this program does otherwise;
// a row excuses only what it names (the caret and selection, or the value too). A
// disagreement no row explains fails the test with its seed and the shortest
// sequence that still shows it.
//
// After each sequence every way out of the box (Tab, a click elsewhere, Enter, the
// form's F12) hands on the same: the value untouched, a whole value of the box's kind,
// nothing, or a refusal that leaves the box as it was; one way out, in turn, is played
// with real events and must do what the model says. Number boxes, which have no mask
// to compare, get the same property over generated typing.
//
// Several seeds run in the suite; NQ_MASK_SEED runs one seed only, NQ_MASK_SEQUENCES
// sets the number of sequences per mask, start and seed (a larger run by hand).
#include "common/settings/messages.h"
#include "support/box_probe.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_box_model.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/tx_edit_number.h"
#include "support/window_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using nq::EntryBoxModel;
using nq::TxEdit;
using Prefix = TxEdit::PhonePrefix;

// ---------------------------------------------------------------------------------
// Masks and starts

struct MaskCase {
    QString format;
    Prefix prefix;
    QString full;
    QString partial;
    QString unshowable;   // a stored value the mask cannot show, or empty
};

// Every mask a box of the program is given: the formats of the window declarations
// ({"caption", "9999.99.99"...}), of the boxes set up in code (setTextFormat,
// valueBox, a mask constant) and of the condition dialogs, read from the sources, so
// that a new mask joins the comparison by itself.
// A mask is digits ('9', '0', '#') in runs joined by a point, a colon or a dash.
std::vector<QString> programMasks()
{
    static const QRegularExpression literal(QStringLiteral("\"([90#]*[9#][90#]*(?:[.:-][90#]+)*)\""));
    std::set<QString> found;
    for (const char* folder : {"books", "caller", "common", "companies", "customers", "invoices", "messaging", "owners",
                               "print", "shell", "setup"}) {
        QDirIterator files(QStringLiteral(NQ_SOURCE_DIR "/") + QLatin1String(folder), {QStringLiteral("*.cpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString source = QString::fromUtf8(file.readAll());
            for (const QString& line : source.split(u'\n')) {
                static const QStringList places = {QStringLiteral("setTextFormat"), QStringLiteral("valueBox"),
                                                   QStringLiteral("FieldShape"), QStringLiteral("ConditionTest"),
                                                   QStringLiteral("mask"), QStringLiteral("Mask")};
                if (std::none_of(places.cbegin(), places.cend(), [&](const QString& p) { return line.contains(p); }))
                    continue;
                auto matches = literal.globalMatch(line);
                while (matches.hasNext()) {
                    const QString mask = matches.next().captured(1);
                    if (mask.size() >= 2)
                        found.insert(mask);
                }
            }
        }
    }
    return {found.begin(), found.end()};
}

// A value of the box's kind filling its mask (full), its first runs (partial), and for
// a phone a stored text the mask cannot show.
std::vector<MaskCase> boxKinds()
{
    std::vector<MaskCase> kinds;
    for (const QString& format : programMasks()) {
        const nq::EditMask mask(format);
        if (nq::isPhoneMask(mask)) {
            // As the windows give them: a mobile's box with "01" or none, another phone's
            // with its area code or none.
            const bool mobile = !mask.isInput(3);
            kinds.push_back({format, Prefix::None, mobile ? "010-12345678" : "0212-3456789", mobile ? "010" : "02",
                             mobile ? "02-123-4567-8" : "02-123-4567 내선 5"});
            if (mobile)
                kinds.push_back({format, Prefix::Mobile, "010-1234-5678", "01", {}});
            else
                kinds.push_back({format, Prefix::AreaCode, "02  -1234-5678", "02  -", "02-123-4567 내선 5"});
            continue;
        }
        // Digits of a real day and time, run after run; other runs count on.
        const QString day = QStringLiteral("20250315");
        const QString time = QStringLiteral("123045123");
        const bool date = nq::isDateMask(mask);
        const bool clock = nq::isTimeMask(mask);
        QString digits = date ? (mask.size() == 5 ? QStringLiteral("0315") : day) : clock ? time : QStringLiteral("12345678901234567890");
        nq::MaskedText full(mask), partial(mask);
        int inputs = 0;
        for (int pos = 0; pos < mask.size(); ++pos)
            inputs += mask.isInput(pos) ? 1 : 0;
        full.setInputCharacters(digits.left(inputs));
        partial.setInputCharacters(digits.left(std::max(1, inputs / 2)));
        kinds.push_back({format, Prefix::None, full.text(), partial.text().trimmed(), {}});
    }
    return kinds;
}

enum class Start { Empty, Full, Partial, Suggested, Unshowable };
const char* kStartNames[] = {"empty", "full", "partial", "suggested", "unshowable"};

// The box's mask in Qt's characters: Qt's 9 is a required digit and 0 an optional one,
// the other way round; '_' is the blank.
QString qtMask(const QString& format)
{
    QString mask;
    for (QChar ch : format)
        mask += ch == u'9' ? u'0' : ch == u'0' ? u'9' : ch;
    return mask + QStringLiteral(";_");
}

// ---------------------------------------------------------------------------------
// Gestures

enum class G { Click, ShiftClick, MiddleClick, RightClick, DoubleClick, Key, Type, Paste, Cut, Copy, Undo, Esc, TabAround };

struct Gesture {
    G kind = G::Click;
    int index = 0;   // a click: the character boundary (kPastEnd: far right of the text)
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;    // typed or pasted
};
constexpr int kPastEnd = 1000;

std::string describe(const Gesture& g)
{
    const auto mods = [&g] {
        std::string m;
        if (g.modifiers & Qt::ControlModifier)
            m += "Ctrl+";
        if (g.modifiers & Qt::ShiftModifier)
            m += "Shift+";
        return m;
    };
    switch (g.kind) {
    case G::Click:
    case G::ShiftClick:
        return std::string(g.kind == G::ShiftClick ? "Shift+" : "") + "click "
               + (g.index == kPastEnd ? std::string("past the end") : "at " + std::to_string(g.index));
    case G::MiddleClick:
    case G::RightClick:
    case G::DoubleClick:
        return mods() + (g.kind == G::MiddleClick ? "middle click " : g.kind == G::RightClick ? "right click " : "double click ")
               + (g.index == kPastEnd ? std::string("past the end") : "at " + std::to_string(g.index));
    case G::Key: return mods() + QKeySequence(g.key).toString().toStdString();
    case G::Type: return "type '" + g.text.toStdString() + "'";
    case G::Paste: return "paste \"" + g.text.toStdString() + "\"";
    case G::Cut: return "Ctrl+X";
    case G::Copy: return "Ctrl+C";
    case G::Undo: return "Ctrl+Z";
    case G::Esc: return "Esc";
    case G::TabAround: return "Tab out and Shift+Tab back";
    }
    return "?";
}

std::vector<Gesture> generate(std::mt19937& random, int length, const QString& fullValue)
{
    const auto pick = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
    const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                          Qt::ControlModifier | Qt::ShiftModifier};
    const QString separators = QStringLiteral(".:- ");
    const QStringList pastes = {QStringLiteral("7"), QStringLiteral("42"), QStringLiteral("123"), QStringLiteral("9876"),
                                fullValue, QStringLiteral("abc"), QStringLiteral("1-2"), QStringLiteral("2026.01.05")};
    std::vector<Gesture> steps;
    steps.push_back({G::Click, pick(length + 1), 0, {}, {}});
    const int count = 3 + pick(10);
    for (int i = 0; i < count; ++i) {
        const int roll = pick(100);
        Gesture g;
        if (roll < 9) {
            g = {G::Click, pick(5) == 0 ? kPastEnd : pick(length + 1), 0, {}, {}};
        } else if (roll < 12) {
            // The other buttons, with Shift now and then.
            const G other[] = {G::MiddleClick, G::RightClick};
            g = {other[pick(2)], pick(6) == 0 ? kPastEnd : pick(length + 1), 0,
                 pick(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier, {}};
        } else if (roll < 16) {
            g = {G::ShiftClick, pick(length + 1), 0, {}, {}};
        } else if (roll < 40) {
            g = {G::Key, 0, keys[pick(4)], mods[pick(4)], {}};
        } else if (roll < 50) {
            g = {G::Key, 0, pick(2) ? Qt::Key_Backspace : Qt::Key_Delete, {}, {}};
        } else if (roll < 53) {
            g = {G::Key, 0, pick(2) ? Qt::Key_Backspace : Qt::Key_Delete, Qt::ControlModifier, {}};
        } else if (roll < 78) {
            g = {G::Type, 0, 0, {}, QString(QChar(u'0' + pick(10)))};
        } else if (roll < 83) {
            g = {G::Type, 0, 0, {}, QString(separators[pick(int(separators.size()))])};
        } else if (roll < 85) {
            g = {G::Type, 0, 0, {}, QStringLiteral("a")};
        } else if (roll < 89) {
            g = {G::Paste, 0, 0, {}, pastes[pick(int(pastes.size()))]};
        } else if (roll < 91) {
            g = {G::Cut, 0, 0, {}, {}};
        } else if (roll < 93) {
            g = {G::Copy, 0, 0, {}, {}};
        } else if (roll < 96) {
            g = {G::Undo, 0, 0, {}, {}};
        } else if (roll < 98) {
            g = {G::Esc, 0, 0, {}, {}};
        } else {
            g = {G::TabAround, 0, 0, {}, {}};
        }
        steps.push_back(g);
    }
    return steps;
}

// ---------------------------------------------------------------------------------
// What each shows

struct Seen {
    QString shown;   // blanks as '_'
    QString value;   // read as the box reads its text, trailing blanks dropped
    int caret = 0;
    int from = -1;   // the selection, or -1
    int to = -1;
    bool operator==(const Seen&) const = default;
};

// The index behind the last letter or digit the text shows (0 when it shows none).
int lastHeldIndex(const QString& shown)
{
    for (int i = int(shown.size()) - 1; i >= 0; --i)
        if (shown[i].isLetterOrNumber())
            return i + 1;
    return 0;
}

std::string print(const Seen& s)
{
    std::string out = "\"" + s.shown.toStdString() + "\" value \"" + s.value.toStdString() + "\" caret "
                      + std::to_string(s.caret);
    if (s.from >= 0)
        out += " selected " + std::to_string(s.from) + ".." + std::to_string(s.to);
    return out;
}

// What the box shows with its unfilled positions as the line edit shows them.
QString blanksAsQt(const TxEdit& box)
{
    const EntryBoxModel& model = nq::test::BoxProbe::model(box);
    if (model.showsStored())
        return model.shown();
    QString shown = model.masked().display();
    for (int pos = 0; pos < model.masked().mask().size(); ++pos)
        if (model.masked().mask().isInput(pos) && !model.masked().isFilled(pos))
            shown[model.masked().indexOf(pos)] = u'_';
    return shown;
}

Seen seenIn(const TxEdit& box)
{
    const EntryBoxModel& model = nq::test::BoxProbe::model(box);
    Seen seen{blanksAsQt(box), nq::test::BoxProbe::typed(box), model.caret()};
    while (seen.value.endsWith(u' '))
        seen.value.chop(1);
    int from = 0, to = 0;
    if (model.selection(from, to)) {
        seen.from = from;
        seen.to = to;
    }
    return seen;
}

Seen seenIn(const QLineEdit& edit, const nq::EditMask& mask)
{
    Seen seen{edit.displayText(), edit.displayText(), edit.cursorPosition()};
    for (int pos = 0; pos < std::min(mask.size(), int(seen.value.size())); ++pos)
        if (mask.isInput(pos) && seen.value[pos] == u'_')
            seen.value[pos] = u' ';
    while (seen.value.endsWith(u' '))
        seen.value.chop(1);
    if (edit.hasSelectedText()) {
        seen.from = edit.selectionStart();
        seen.to = edit.selectionEnd();
    }
    return seen;
}

// ---------------------------------------------------------------------------------
// This program's own rules: where the box does otherwise than Qt's masked line edit,
// and why. Each row judges one step from what the box held before it.

struct Before {
    Seen seen;
    bool suggested = false;
    bool showsStored = false;
    bool phoneTyping = false;
    bool freshRun = false;
    bool onlyPrefix = false;
    bool full = false;
    bool empty = false;
    bool userSelection = false;
    bool phone = false;
    bool date = false;
    QString valueOnEntry;
    bool touchedOnEntry = false;
};

struct Step {
    const Gesture& gesture;
    const Before& before;
    const TxEdit& box;
    bool said;   // the box told something (a refused paste, a check of leaving)
};

// What a row excuses: where the caret goes and what is selected only, or the value too.
enum class Excuses { Caret, Value };

struct OwnRule {
    const char* rule;
    const char* reason;
    Excuses excuses;
    std::function<bool(const Step&)> applies;
};

// A press that places the caret (Shift aside): the left or the middle button.
bool placesCaret(const Gesture& g)
{
    return (g.kind == G::Click || g.kind == G::MiddleClick) && !(g.modifiers & Qt::ShiftModifier);
}

bool edits(const Gesture& g)
{
    return g.kind == G::Type || g.kind == G::Paste || g.kind == G::Cut
           || (g.kind == G::Key && (g.key == Qt::Key_Backspace || g.key == Qt::Key_Delete));
}

const std::vector<OwnRule>& ownRules()
{
    static const std::vector<OwnRule> rules = {
        {"A value put in ahead (a suggestion) is selected whole by the click that reaches it and replaced "
         "whole by the first key or paste.",
         "The shop keeps it or types its own value; digits typed into it would make a third value.",
         Excuses::Value,
         [](const Step& s) {
             return s.before.suggested
                    && (edits(s.gesture) || s.gesture.kind == G::Click || s.gesture.kind == G::ShiftClick
                        || s.gesture.kind == G::MiddleClick || s.gesture.kind == G::DoubleClick);
         }},
        {"A phone box holding only its prefix selects what follows the prefix when it is entered, and the "
         "number typed there follows the prefix.",
         "A new entry's area code or mobile prefix is put in ahead; the rest of the number is typed after it.",
         Excuses::Value,
         [](const Step& s) { return s.before.onlyPrefix; }},
        {"A phone typed from the first position (or after a bare prefix) is that number: its groups follow "
         "the separators typed, and Backspace takes back the last key typed; a pasted phone number is "
         "taken as its groups.",
         "02-987-6543 typed over 02-1234-5678 is 02-987-6543, not a mix of both.",
         Excuses::Value,
         [](const Step& s) {
             return s.before.phone && (s.before.phoneTyping || nq::test::BoxProbe::model(s.box).phoneTyping() || s.gesture.kind == G::Paste);
         }},
        {"A separator (no letter or digit) typed in a run of digits ends the run: a date's or time's run is "
         "padded with 0 and the run behind it typed afresh, another run is blanked behind the caret.",
         "2026.1.2 typed over 2025.03.15 is 2026.01.02 and 9:5 over 12:30 is 09:05, as the shop typed them.",
         Excuses::Value,
         [](const Step& s) {
             const bool separator = s.gesture.kind == G::Type && !s.gesture.text[0].isLetterOrNumber();
             return separator || (s.before.freshRun && s.gesture.kind == G::Type);
         }},
        {"A date or time pasted whole (2026.01.05, 2026/1/5, 20260105, 9:30) is that value wherever the caret "
         "stands, its runs padded as typing pads them; a paste on the first position or past the end replaces "
         "the value; a paste that would not fit whole is refused with a message, never cut.",
         "A cut or shifted paste would store another value without a word.",
         Excuses::Value,
         [](const Step& s) { return s.gesture.kind == G::Paste; }},
        {"A stored value the mask cannot show (02-123-4567 내선 5) is shown and kept as stored until the shop "
         "replaces it; Backspace takes its last character off.",
         "It is saved byte for byte when nobody changed it.",
         Excuses::Value,
         [](const Step& s) { return s.before.showsStored; }},
        {"A click past what a box that is not full holds (its blank tail, or past the text) puts the caret "
         "behind what it holds.",
         "At the mask's end every key would be refused, and a date typed from the middle of an empty box "
         "would lose its last digits; behind what it holds typing goes on.",
         Excuses::Caret,
         [](const Step& s) {
             return placesCaret(s.gesture) && !s.before.full
                    && (s.gesture.index >= int(s.before.seen.shown.size())
                        || s.gesture.index > lastHeldIndex(s.before.seen.shown));
         }},
        {"Home and End with Ctrl held go to the first position and behind the last, as without it.",
         "The masked edit takes Home and End whatever Ctrl says; the line edit ignores Ctrl+Home and Ctrl+End.",
         Excuses::Caret,
         [](const Step& s) {
             return s.gesture.kind == G::Key && (s.gesture.modifiers & Qt::ControlModifier)
                    && (s.gesture.key == Qt::Key_Home || s.gesture.key == Qt::Key_End);
         }},
        {"Ctrl+Z takes back the last run of keys typed without a move of the caret, or the last Backspace, "
         "Delete, cut or paste, and puts the caret where it stood before them.",
         "The masked edit leaves undo to the edit; the line edit groups its own record of commands otherwise "
         "(a Backspace now alone, now with the keys typed before it) and puts its caret by that record.",
         Excuses::Value,
         [](const Step& s) { return s.gesture.kind == G::Undo; }},
        {"Cut and Copy take the caret's character when nothing else is selected.",
         "The caret is shown as a selection of the character at it, which typing overwrites.",
         Excuses::Value,
         [](const Step& s) { return (s.gesture.kind == G::Cut || s.gesture.kind == G::Copy) && !s.before.userSelection; }},
        {"Esc puts back the value on entry, and the box is untouched again when it was untouched on entry.",
         "What the shop put back it did not change, so no check judges it.",
         Excuses::Value,
         [](const Step& s) {
             return s.gesture.kind == G::Esc && nq::test::BoxProbe::typed(s.box) == s.before.valueOnEntry
                    && s.box.touched() == s.before.touchedOnEntry;
         }},
        {"Entered by Tab the box selects what it holds (auto-select); leaving hands on the finished value "
         "(a run a separator began or a time's run left half filled padded, a phone laid out), and a box "
         "left holding no date or time is refused with a message.",
         "The masked edit's own entry and exit.",
         Excuses::Value,
         [](const Step& s) { return s.gesture.kind == G::TabAround; }},
    };
    return rules;
}

// ---------------------------------------------------------------------------------
// The two boxes

class Bench {
public:
    Bench()
    {
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        box_ = new TxEdit(window_.get());
        other_ = new TxEdit(window_.get());
        edit_ = new QLineEdit(window_.get());
        edit_->setFocusPolicy(Qt::NoFocus);   // played beside the box, never taking its focus
        edit_->setFont(box_->font());
        for (QLineEdit* e : {static_cast<QLineEdit*>(box_), static_cast<QLineEdit*>(other_), edit_}) {
            e->setFixedWidth(360);
            layout->addWidget(e);
        }
        // The form's save: the box asked as every save asks it.
        auto* save = new QShortcut(QKeySequence(Qt::Key_F12), window_.get());
        save->setContext(Qt::WindowShortcut);
        QObject::connect(save, &QShortcut::activated, window_.get(), [this] { saved_ = nq::CheckBox(*box_, QStringLiteral("칸")); });
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    TxEdit* box() const { return box_; }

    // After a sequence: what every way out hands on, from copies of the box's model
    // (leaving: Tab, a click elsewhere, Enter; saving: F12), is the same and of the
    // box's kind; then the way out `way` (0 Tab, 1 a click elsewhere, 2 Enter, 3 F12)
    // is played with real events and does what the model says. False with why.
    bool waysOut(int way, std::string& why, std::map<std::string, int>& handedOn)
    {
        EntryBoxModel leaving = nq::test::BoxProbe::model(*box_);
        const EntryBoxModel::Finished left = leaving.leave(EntryBoxModel::Reach::Keyboard);
        EntryBoxModel saving = nq::test::BoxProbe::model(*box_);
        const EntryBoxModel::Finished saved = saving.finish(EntryBoxModel::Exit::Save);
        static const char* kinds[] = {"untouched", "whole", "empty", "refused"};
        const auto said = [&](const EntryBoxModel::Finished& f) {
            return std::string(kinds[int(f.kind)]) + " \"" + f.value.toStdString() + "\"";
        };
        if (left.kind != saved.kind || left.value != saved.value) {
            why = "leaving hands on " + said(left) + ", F12 " + said(saved);
            return false;
        }
        ++handedOn[kinds[int(saved.kind)]];
        if (const std::string fault = ofItsKind(saving, saved); !fault.empty()) {
            why = said(saved) + ": " + fault;
            return false;
        }
        if (!box_->hasFocus())
            return true;   // nothing to leave for real
        const QString before = nq::test::BoxProbe::typed(*box_);
        const int told = messages_.count();
        saved_ = true;
        switch (way) {
        case 0: QTest::keyClick(box_, Qt::Key_Tab); break;
        case 1: QTest::mouseClick(other_, Qt::LeftButton); break;
        case 2: QTest::keyClick(box_, Qt::Key_Return); break;
        default: QTest::keyClick(box_, Qt::Key_F12); break;
        }
        QApplication::processEvents();
        QApplication::processEvents();
        // F12 is refused by the save, or by the box, which holds a function key back
        // from every shortcut while it refuses what is typed.
        const bool refused = way == 3 ? !saved_ || (messages_.count() > told && box_->hasFocus())
                                      : messages_.count() > told && box_->hasFocus();
        const EntryBoxModel::Finished& expected = way == 3 ? saved : left;
        const char* ways[] = {"Tab", "a click elsewhere", "Enter", "F12"};
        if (refused != expected.refused() || (!refused && nq::test::BoxProbe::typed(*box_) != expected.value)
            || (refused && nq::test::BoxProbe::typed(*box_) != before)) {
            why = std::string(ways[way]) + " played: " + (refused ? "refused" : "took") + " \""
                  + nq::test::BoxProbe::typed(*box_).toStdString() + "\", the model said " + said(expected);
            return false;
        }
        return true;
    }

    // The box and the line edit with this mask and start; the box not yet entered.
    void begin(const MaskCase& m, Start start)
    {
        if (box_->hasFocus()) {
            box_->setText(QString());   // left unchanged: no check of leaving
            other_->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
        }
        box_->setSuggesting(false);
        box_->setTextFormat(m.format);
        box_->setPhonePrefix(m.prefix);
        const QString value = start == Start::Full || start == Start::Suggested ? m.full
                              : start == Start::Partial                        ? m.partial
                              : start == Start::Unshowable                     ? m.unshowable
                                                                               : QString();
        if (start == Start::Suggested)
            box_->suggest(value);
        else
            box_->setText(value);
        mask_ = nq::EditMask(m.format);
        edit_->setInputMask(qtMask(m.format));
        edit_->setText(blanksAsQt(*box_));
        setValue_ = nq::test::BoxProbe::typed(*box_);
        undoComparable_ = true;
        messages_.clear();
    }

    // Plays one step on both; false with what differs when no row explains it.
    bool play(const Gesture& g, std::string& why, std::map<int, int>& rowsUsed)
    {
        Before before = snapshot();
        const int said = messages_.count();
        QString clipboardBox, clipboardEdit;
        act(g, box_, true);
        if (g.kind == G::Copy || g.kind == G::Cut)
            clipboardBox = QApplication::clipboard()->text();
        act(g, edit_, false);
        if (g.kind == G::Copy || g.kind == G::Cut)
            clipboardEdit = QApplication::clipboard()->text().replace(u'_', u' ');
        const Seen box = seenIn(*box_);
        const Seen edit = seenIn(*edit_, mask_);
        const bool clipboardAgrees = clipboardBox.replace(u'_', u' ') == clipboardEdit;
        if (g.kind == G::Undo && !undoComparable_) {
            resync();   // the line edit's own undo history went with a resync
            return true;
        }
        if (box == edit && clipboardAgrees)
            return true;
        const Step step{g, before, *box_, messages_.count() > said};
        // A row that names only the caret and the selection leaves the value compared.
        const bool valueAgrees = box.shown == edit.shown && box.value == edit.value && clipboardAgrees;
        const auto& rules = ownRules();
        for (std::size_t i = 0; i < rules.size(); ++i) {
            if (rules[i].applies(step) && (valueAgrees || rules[i].excuses == Excuses::Value)) {
                ++rowsUsed[int(i)];
                resync();
                return true;
            }
        }
        why = "box " + print(box) + ", line edit " + print(edit) + ", before " + print(before.seen);
        if (!clipboardAgrees)
            why += ", clipboard \"" + clipboardBox.toStdString() + "\" vs \"" + clipboardEdit.toStdString() + "\"";
        return false;
    }

    QWidget* window() const { return window_.get(); }

private:
    Before snapshot() const
    {
        const EntryBoxModel& model = nq::test::BoxProbe::model(*box_);
        Before b;
        b.seen = seenIn(*box_);
        b.suggested = box_->holdsSuggestion();
        b.showsStored = model.showsStored();
        b.phoneTyping = model.phoneTyping();
        b.freshRun = model.typingFreshRun();
        b.phone = model.isPhone();
        b.date = model.isDate();
        b.full = model.masked().firstFree() >= model.masked().mask().size();
        b.empty = model.holdsNothing();
        int from = 0, to = 0;
        b.userSelection = model.selection(from, to);
        // A box with a prefix holding it and nothing after it (a new entry's).
        const QString value = nq::test::BoxProbe::typed(*box_);
        const int dash = int(value.indexOf(u'-'));
        b.onlyPrefix = model.prefix() != EntryBoxModel::Prefix::None && !value.trimmed().isEmpty()
                       && (value.trimmed() == QStringLiteral("01") || (dash > 0 && value.mid(dash + 1).trimmed().isEmpty()));
        b.valueOnEntry = valueOnEntry_;
        b.touchedOnEntry = touchedOnEntry_;
        return b;
    }

    void noteEntry()
    {
        valueOnEntry_ = nq::test::BoxProbe::typed(*box_);
        touchedOnEntry_ = box_->touched();
    }

    static QPoint placeOf(QLineEdit* e, int index)
    {
        return index == kPastEnd ? QPoint(e->width() - 4, e->height() / 2) : nq::test::boundaryPoint(e, index);
    }

    void act(const Gesture& g, QLineEdit* e, bool isBox)
    {
        switch (g.kind) {
        case G::Click:
        case G::ShiftClick: {
            const bool entering = isBox && !box_->hasFocus();
            QTest::mouseClick(e, Qt::LeftButton, g.kind == G::ShiftClick ? Qt::ShiftModifier : Qt::NoModifier,
                              placeOf(e, g.index));
            if (entering)
                noteEntry();
            break;
        }
        case G::MiddleClick:
        case G::RightClick:
        case G::DoubleClick: {
            const bool entering = isBox && !box_->hasFocus();
            if (g.kind == G::RightClick) {
                // The menu the right button opens is closed unused.
                QTimer::singleShot(0, [] {
                    if (QWidget* menu = QApplication::activePopupWidget())
                        menu->close();
                });
            }
            if (g.kind == G::DoubleClick)
                QTest::mouseDClick(e, Qt::LeftButton, g.modifiers, placeOf(e, g.index));
            else
                QTest::mouseClick(e, g.kind == G::MiddleClick ? Qt::MiddleButton : Qt::RightButton, g.modifiers,
                                  placeOf(e, g.index));
            QApplication::processEvents();
            if (entering && box_->hasFocus())
                noteEntry();
            break;
        }
        case G::Key: QTest::keyClick(e, Qt::Key(g.key), g.modifiers); break;
        case G::Type: QTest::keyClick(e, g.text[0].toLatin1()); break;
        case G::Paste:
            QApplication::clipboard()->setText(g.text);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            break;
        case G::Cut: QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier); break;
        case G::Copy: QTest::keyClick(e, Qt::Key_C, Qt::ControlModifier); break;
        case G::Undo: QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier); break;
        case G::Esc: QTest::keyClick(e, Qt::Key_Escape); break;
        case G::TabAround:
            if (isBox) {
                QTest::keyClick(box_, Qt::Key_Tab);
                QApplication::processEvents();
                if (!box_->hasFocus()) {
                    QTest::keyClick(other_, Qt::Key_Tab, Qt::ShiftModifier);
                    QApplication::processEvents();
                    noteEntry();   // entered anew (a box refused as it was left keeps its entry)
                }
            }
            break;
        }
    }

    // The line edit put where the box stands, after a step a row explains.
    void resync()
    {
        edit_->setText(blanksAsQt(*box_));
        const EntryBoxModel& model = nq::test::BoxProbe::model(*box_);
        int from = 0, to = 0;
        if (model.selection(from, to)) {
            const int anchor = model.caret() == from ? to : from;
            edit_->setSelection(anchor, model.caret() - anchor);
        } else {
            edit_->setSelection(model.caret(), 0);   // exactly there, also on a literal
        }
        undoComparable_ = false;
    }

    // What a finished value must be: untouched, the value as it was set; empty, only
    // literals; whole, a value of the box's kind (a real day, a time of hours 00-23 and
    // minutes and seconds 00-59, one phone number laid out, a value the mask shows as
    // it is); refused, said with a message and the box left as the shop typed it.
    std::string ofItsKind(const EntryBoxModel& after, const EntryBoxModel::Finished& f) const
    {
        using Kind = EntryBoxModel::Finished::Kind;
        const nq::EditMask& mask = after.masked().mask();
        switch (f.kind) {
        case Kind::Untouched:
            return f.value == setValue_ ? "" : "untouched, but set as \"" + setValue_.toStdString() + "\"";
        case Kind::Empty: return after.holdsNothing() && !after.showsStored() ? "" : "holds more than its literals";
        case Kind::Refused:
            if (nq::FinishedRefusal(*box_, f, true).isEmpty())
                return "refused without a word";
            return after.value() == nq::test::BoxProbe::typed(*box_) ? "" : "the refusal changed the box to \"" + after.value().toStdString() + "\"";
        case Kind::Whole: break;
        }
        if (nq::isDateMask(mask)) {
            nq::DateRule rule;
            rule.required = false;
            return nq::checkDate(after.masked(), rule).fault == nq::DateFault::None ? "" : "no day";
        }
        if (nq::isTimeMask(mask)) {
            const QStringList runs = f.value.split(u':');
            const auto widths = nq::timeRuns(mask);
            for (int i = 0; i < int(runs.size()); ++i) {
                static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
                const int most = i == 0 ? 23 : i < 3 ? 59 : 999;
                if (runs[i].size() != widths[std::size_t(i)].second || !digits.match(runs[i]).hasMatch()
                    || runs[i].toInt() > most)
                    return "no time";
            }
            return "";
        }
        if (nq::isPhoneMask(mask)) {
            const std::optional<QString> laidOut = nq::PhoneNumberInField(f.value, mask.size());
            if (!laidOut)
                return "no phone number";
            nq::MaskedText shown(mask);
            shown.setText(*laidOut);
            return shown.text() == f.value || f.value.trimmed() == *laidOut ? "" : "not laid out by the phone routine";
        }
        nq::MaskedText shown(mask);
        shown.setText(f.value);
        return shown.text() == f.value ? "" : "not a value its mask shows";
    }

    std::unique_ptr<QWidget> window_;
    QString setValue_;   // the box's value as the sequence began
    bool saved_ = true;  // what the last F12 said
    TxEdit* box_ = nullptr;
    TxEdit* other_ = nullptr;
    QLineEdit* edit_ = nullptr;
    nq::EditMask mask_;
    nq::MessageRecorder messages_;
    QString valueOnEntry_;
    bool touchedOnEntry_ = false;
    bool undoComparable_ = true;
};

int fromEnvironment(const char* name, int fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? fallback : value.toInt();
}

struct Failure {
    int step = -1;
    std::string why;
};

Failure runSequence(Bench& bench, const MaskCase& m, Start start, const std::vector<Gesture>& steps,
                    std::map<int, int>& rowsUsed, int way, std::map<std::string, int>& handedOn)
{
    bench.begin(m, start);
    std::string why;
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (!bench.play(steps[i], why, rowsUsed))
            return {int(i), why};
    if (!bench.waysOut(way, why, handedOn))
        return {int(steps.size()), "ways out: " + why};
    return {};
}

// The shortest sequence that still shows a disagreement: steps dropped (the first
// click, which enters the box, kept) while one remains.
std::vector<Gesture> shrink(Bench& bench, const MaskCase& m, Start start, std::vector<Gesture> steps, int way,
                            Failure& failure)
{
    std::map<int, int> ignored;
    std::map<std::string, int> alsoIgnored;
    const auto cut = [](std::vector<Gesture>& sequence, const Failure& f) {
        if (f.step < int(sequence.size()))
            sequence.resize(std::size_t(f.step) + 1);
    };
    cut(steps, failure);
    bool dropped = true;
    while (dropped) {
        dropped = false;
        for (std::size_t i = 1; i < steps.size(); ++i) {
            std::vector<Gesture> shorter = steps;
            shorter.erase(shorter.begin() + std::ptrdiff_t(i));
            const Failure f = runSequence(bench, m, start, shorter, ignored, way, alsoIgnored);
            if (f.step >= 0) {
                cut(shorter, f);
                steps = shorter;
                failure = f;
                dropped = true;
                break;
            }
        }
    }
    return steps;
}

// The seeds of the suite; NQ_MASK_SEED runs one alone.
std::vector<unsigned> seeds()
{
    const QByteArray one = qgetenv("NQ_MASK_SEED");
    if (!one.isEmpty())
        return {unsigned(one.toUInt())};
    return {20261216u, 777u, 17u, 43u, 47u};
}

TEST(MaskedBoxAgainstLineEdit, GeneratedGesturesAgreeButForTheProgramsOwnRules)
{
    Bench bench;
    const std::vector<MaskCase> kinds = boxKinds();
    // The masks of the windows the program is known to have, among them the stock
    // dialog's time and both phone boxes: read from the sources, not listed here.
    for (const char* known : {"9999.99.99", "####.##.##", "99:99", "##:##", "99:99:99", "99:99:99:999",
                              "####-#########", "###-##########", "999-99-99999", "999999-9999999", "###-###"}) {
        EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [&](const MaskCase& k) { return k.format == QLatin1String(known); }))
            << known;
    }
    const int perStart = fromEnvironment("NQ_MASK_SEQUENCES", 12);
    std::map<int, int> rowsUsed;
    std::map<std::string, int> handedOn;
    int sequences = 0, steps = 0, failures = 0;
    for (const unsigned seed : seeds()) {
        std::mt19937 random(seed);
        for (const MaskCase& m : kinds) {
            for (Start start : {Start::Empty, Start::Full, Start::Partial, Start::Suggested, Start::Unshowable}) {
                if (start == Start::Unshowable && m.unshowable.isEmpty())
                    continue;
                for (int n = 0; n < perStart; ++n) {
                    const std::vector<Gesture> sequence = generate(random, int(m.full.size()), m.full);
                    const int way = sequences % 4;
                    ++sequences;
                    steps += int(sequence.size());
                    Failure failure = runSequence(bench, m, start, sequence, rowsUsed, way, handedOn);
                    if (failure.step < 0)
                        continue;
                    const std::vector<Gesture> shortest = shrink(bench, m, start, sequence, way, failure);
                    std::string shown;
                    for (const Gesture& g : shortest)
                        shown += "\n    " + describe(g);
                    ADD_FAILURE() << "seed " << seed << ", " << m.format.toStdString() << " (prefix " << int(m.prefix)
                                  << "), " << kStartNames[int(start)] << ":" << shown << "\n  then " << failure.why;
                    if (++failures >= 12)
                        return;
                }
            }
        }
    }
    std::string used;
    for (const auto& [row, count] : rowsUsed)
        used += "\n  " + std::to_string(count) + "x " + ownRules()[std::size_t(row)].rule;
    std::string out;
    for (const auto& [kind, count] : handedOn)
        out += " " + std::to_string(count) + " " + kind;
    std::printf("%d sequences (%d steps) on %d box kinds, %d seeds; ways out handed on:%s; own rules applied:%s\n",
                sequences, steps, int(kinds.size()), int(seeds().size()), out.c_str(), used.c_str());
}

// Number boxes have no mask to compare: over generated typing (digits, commas, a
// minus, Backspace, Delete, the caret's keys, Ctrl+A, pastes) every way out hands on
// the same, and that is the number as the box shows it, laid out, no digit lost or
// added; or, where a comma the shop typed does not part the number in threes ("1,5"),
// a refusal that names the number its digits alone would make, the box keeping "1,5".
TEST(MaskedBoxAgainstLineEdit, NumberBoxesHandOnTheNumberTheyShowOnEveryWayOut)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new TxEdit(&window);
    auto* other = new TxEdit(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    nq::MessageRecorder messages;
    const int perSeed = fromEnvironment("NQ_MASK_SEQUENCES", 12) * 10;
    const QString keys = QStringLiteral("0123456789,,-");
    const QStringList pastes = {QStringLiteral("1,234"), QStringLiteral("12.5"), QStringLiteral("1,5"), QStringLiteral("700")};
    int sequences = 0, refused = 0;
    for (const unsigned seed : seeds()) {
        std::mt19937 random(seed);
        const auto pick = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
        for (int n = 0; n < perSeed; ++n) {
            const QString format = pick(2) ? QStringLiteral("999,999,999") : QStringLiteral("9,999,999");
            other->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            box->setTextFormat(format);
            box->setText(pick(2) ? QStringLiteral("1500") : QString());
            nq::test::clickAt(box, pick(2) ? nq::test::Edge::Right : nq::test::Edge::Middle);
            std::string played;
            for (int step = 0, count = 2 + pick(8); step < count; ++step) {
                const int roll = pick(10);
                if (roll < 6) {
                    const QChar key = keys[pick(int(keys.size()))];
                    QTest::keyClick(box, key.toLatin1());
                    played += std::string(" '") + key.toLatin1() + "'";
                } else if (roll < 8) {
                    const int moves[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End};
                    const int key = moves[pick(6)];
                    QTest::keyClick(box, Qt::Key(key));
                    played += " " + QKeySequence(key).toString().toStdString();
                } else if (roll < 9) {
                    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                    played += " Ctrl+A";
                } else {
                    const QString pasted = pastes[pick(int(pastes.size()))];
                    QApplication::clipboard()->setText(pasted);
                    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
                    played += " paste \"" + pasted.toStdString() + "\"";
                }
            }
            ++sequences;
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + format.toStdString() + ":" + played);
            const QString shown = box->QLineEdit::text().trimmed();
            EntryBoxModel leaving = nq::test::BoxProbe::model(*box);
            const EntryBoxModel::Finished left = leaving.leave(EntryBoxModel::Reach::Keyboard);
            EntryBoxModel saving = nq::test::BoxProbe::model(*box);
            const EntryBoxModel::Finished saved = saving.finish(EntryBoxModel::Exit::Save);
            ASSERT_EQ(int(left.kind), int(saved.kind));
            ASSERT_EQ(left.value, saved.value);
            // Grouped otherwise than in threes only by a comma the shop typed.
            const bool misgrouped = shown.contains(u',') && !nq::pastedNumber(shown);
            if (saved.refused()) {
                ++refused;
                ASSERT_TRUE(misgrouped) << shown.toStdString();
                QString digits = nq::DigitsOf(shown);
                if (shown.startsWith(u'-'))
                    digits.prepend(u'-');
                EXPECT_EQ(saved.digits, nq::formatNumberText(digits, format).trimmed());
                EXPECT_EQ(saved.value, shown);
            } else {
                EXPECT_EQ(saved.value, nq::formatNumberText(saved.value, format));   // laid out
                EXPECT_EQ(nq::DigitsOf(saved.value), nq::DigitsOf(shown));          // no digit lost or added
            }
            // One way out played for real does the same.
            const int told = messages.count();
            if (n % 2 == 0)
                QTest::keyClick(box, Qt::Key_Tab);
            else
                QTest::keyClick(box, Qt::Key_Return);
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(messages.count() > told && box->hasFocus(), saved.refused());
            if (saved.refused()) {
                EXPECT_TRUE(messages.lastText().contains(QStringLiteral("숫자만 남기면 값이 달라집니다 (") + saved.digits + u')'))
                    << messages.lastText().toStdString();
                EXPECT_EQ(box->QLineEdit::text().trimmed(), shown);
                QTest::keyClick(box, Qt::Key_Escape);   // gives back the value on entry
            } else {
                EXPECT_EQ(nq::test::BoxProbe::typed(*box), saved.value);
            }
        }
    }
    std::printf("%d number sequences, %d refused for a comma out of place\n", sequences, refused);
}

} // namespace
