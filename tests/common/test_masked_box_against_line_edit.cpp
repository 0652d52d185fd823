// A masked TxEdit played side by side with Qt's own masked line edit (the same mask in
// Qt's characters): seeded, reproducible sequences of real key, mouse and clipboard
// events on every mask the windows use, from an empty box, a full and a partly filled
// value, a value put in ahead and a value the mask cannot show. After every step both
// are compared: what each shows, what each would store (the line edit's text read as
// the box reads its own: blanks as spaces, literals kept), the caret and the selection,
// and what a copy put on the clipboard. They agree except where a row of kOwnRules says
// why this program does otherwise; a disagreement no row explains fails the test with
// the shortest sequence that still shows it.
//
// NQ_MASK_SEQUENCES sets the number of sequences per mask and start (a larger run by
// hand), NQ_MASK_SEED the seed; both are fixed otherwise.
#include "common/settings/messages.h"
#include "common/widgets/entry_box_model.h"
#include "common/widgets/tx_edit.h"
#include "support/window_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using nq::EntryBoxModel;
using nq::TxEdit;
using Prefix = TxEdit::PhonePrefix;

// ---------------------------------------------------------------------------------
// Masks and starts

struct MaskCase {
    const char* format;
    Prefix prefix;
    const char* full;
    const char* partial;
    const char* unshowable;   // a stored value the mask cannot show, or nullptr
};

const MaskCase kMasks[] = {
    {"9999.99.99", Prefix::None, "2025.03.15", "2025.03", nullptr},
    {"####.##.##", Prefix::None, "2025.03.15", "2025.0", nullptr},
    {"9999.99", Prefix::None, "2025.03", "20", nullptr},
    {"99.99", Prefix::None, "03.15", "1", nullptr},
    {"##:##", Prefix::None, "12:30", "1", nullptr},
    {"99:99", Prefix::None, "12:30", "12", nullptr},
    {"99:99:99", Prefix::None, "12:30:45", "12:3", nullptr},
    {"99:99:99:999", Prefix::None, "12:30:45:123", "12", nullptr},
    {"999-99-99999", Prefix::None, "123-45-67890", "123-4", nullptr},
    {"999999-9999999", Prefix::None, "801231-1234567", "801231", nullptr},
    {"999-999", Prefix::None, "123-456", "12", nullptr},
    {"###-###", Prefix::None, "123-456", "1", nullptr},
    {"####-#########", Prefix::None, "0212-3456789", "02", "02-123-4567 내선 5"},
    {"###-##########", Prefix::None, "010-12345678", "010", "02-123-4567-8"},
    {"####-#########", Prefix::AreaCode, "02  -1234-5678", "02  -", "02-123-4567 내선 5"},
    {"###-##########", Prefix::Mobile, "010-1234-5678", "01", nullptr},
    {"99", Prefix::None, "15", "1", nullptr},
    {"9999", Prefix::None, "2025", "20", nullptr},
};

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

enum class G { Click, ShiftClick, Key, Type, Paste, Cut, Copy, Undo, Esc, TabAround };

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
        if (roll < 12) {
            g = {G::Click, pick(5) == 0 ? kPastEnd : pick(length + 1), 0, {}, {}};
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
    const EntryBoxModel& model = box.model();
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
    const EntryBoxModel& model = box.model();
    Seen seen{blanksAsQt(box), box.text(), model.caret()};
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

struct OwnRule {
    const char* rule;
    const char* reason;
    std::function<bool(const Step&)> applies;
};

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
         [](const Step& s) {
             return s.before.suggested
                    && (edits(s.gesture) || s.gesture.kind == G::Click || s.gesture.kind == G::ShiftClick);
         }},
        {"A phone box holding only its prefix selects what follows the prefix when it is entered, and the "
         "number typed there follows the prefix.",
         "A new entry's area code or mobile prefix is put in ahead; the rest of the number is typed after it.",
         [](const Step& s) { return s.before.onlyPrefix; }},
        {"A phone typed from the first position (or after a bare prefix) is that number: its groups follow "
         "the separators typed, and Backspace takes back the last key typed; a pasted phone number is "
         "taken as its groups.",
         "02-987-6543 typed over 02-1234-5678 is 02-987-6543, not a mix of both.",
         [](const Step& s) {
             return s.before.phone && (s.before.phoneTyping || s.box.model().phoneTyping() || s.gesture.kind == G::Paste);
         }},
        {"A separator (no letter or digit) typed in a run of digits ends the run: a date's or time's run is "
         "padded with 0 and the run behind it typed afresh, another run is blanked behind the caret.",
         "2026.1.2 typed over 2025.03.15 is 2026.01.02 and 9:5 over 12:30 is 09:05, as the shop typed them.",
         [](const Step& s) {
             const bool separator = s.gesture.kind == G::Type && !s.gesture.text[0].isLetterOrNumber();
             return separator || (s.before.freshRun && s.gesture.kind == G::Type);
         }},
        {"A date pasted whole (2026.01.05, 2026/1/5, 20260105) is that date wherever the caret stands; a "
         "paste on the first position or past the end replaces the value; a paste that would not fit whole "
         "is refused with a message, never cut.",
         "A cut or shifted paste would store another value without a word.",
         [](const Step& s) { return s.gesture.kind == G::Paste; }},
        {"A stored value the mask cannot show (02-123-4567 내선 5) is shown and kept as stored until the shop "
         "replaces it; Backspace takes its last character off.",
         "It is saved byte for byte when nobody changed it.",
         [](const Step& s) { return s.before.showsStored; }},
        {"A click past what a box that is not full holds (its blank tail, or past the text) puts the caret "
         "behind what it holds.",
         "At the mask's end every key would be refused, and a date typed from the middle of an empty box "
         "would lose its last digits; behind what it holds typing goes on.",
         [](const Step& s) {
             return s.gesture.kind == G::Click && !s.before.full
                    && (s.gesture.index >= int(s.before.seen.shown.size())
                        || s.gesture.index > lastHeldIndex(s.before.seen.shown));
         }},
        {"Home and End with Ctrl held go to the first position and behind the last, as without it.",
         "The masked edit takes Home and End whatever Ctrl says; the line edit ignores Ctrl+Home and Ctrl+End.",
         [](const Step& s) {
             return s.gesture.kind == G::Key && (s.gesture.modifiers & Qt::ControlModifier)
                    && (s.gesture.key == Qt::Key_Home || s.gesture.key == Qt::Key_End);
         }},
        {"Ctrl+Z takes back the last run of keys typed without a move of the caret, or the last Backspace, "
         "Delete, cut or paste, and puts the caret where it stood before them.",
         "The masked edit leaves undo to the edit; the line edit groups its own record of commands otherwise "
         "(a Backspace now alone, now with the keys typed before it) and puts its caret by that record.",
         [](const Step& s) { return s.gesture.kind == G::Undo; }},
        {"Cut and Copy take the caret's character when nothing else is selected.",
         "The caret is shown as a selection of the character at it, which typing overwrites.",
         [](const Step& s) { return (s.gesture.kind == G::Cut || s.gesture.kind == G::Copy) && !s.before.userSelection; }},
        {"Esc puts back the value on entry, and the box is untouched again when it was untouched on entry.",
         "What the shop put back it did not change, so no check judges it.",
         [](const Step& s) {
             return s.gesture.kind == G::Esc && s.box.text() == s.before.valueOnEntry
                    && s.box.touched() == s.before.touchedOnEntry;
         }},
        {"Entered by Tab the box selects what it holds (auto-select); leaving pads a run a separator began "
         "and lays out a phone, and a box left holding no date or time is refused with a message.",
         "The masked edit's own entry and exit.",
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
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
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
        box_->setTextFormat(QString::fromLatin1(m.format));
        box_->setPhonePrefix(m.prefix);
        const QString value = QString::fromUtf8(start == Start::Full || start == Start::Suggested ? m.full
                                                : start == Start::Partial                        ? m.partial
                                                : start == Start::Unshowable                     ? m.unshowable
                                                                                                  : "");
        if (start == Start::Suggested)
            box_->suggest(value);
        else
            box_->setText(value);
        mask_ = nq::EditMask(QString::fromLatin1(m.format));
        edit_->setInputMask(qtMask(QString::fromLatin1(m.format)));
        edit_->setText(blanksAsQt(*box_));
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
        const auto& rules = ownRules();
        for (std::size_t i = 0; i < rules.size(); ++i) {
            if (rules[i].applies(step)) {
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
        const EntryBoxModel& model = box_->model();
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
        const QString value = box_->text();
        const int dash = int(value.indexOf(u'-'));
        b.onlyPrefix = model.prefix() != EntryBoxModel::Prefix::None && !value.trimmed().isEmpty()
                       && (value.trimmed() == QStringLiteral("01") || (dash > 0 && value.mid(dash + 1).trimmed().isEmpty()));
        b.valueOnEntry = valueOnEntry_;
        b.touchedOnEntry = touchedOnEntry_;
        return b;
    }

    void noteEntry()
    {
        valueOnEntry_ = box_->text();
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
        const EntryBoxModel& model = box_->model();
        int from = 0, to = 0;
        if (model.selection(from, to)) {
            const int anchor = model.caret() == from ? to : from;
            edit_->setSelection(anchor, model.caret() - anchor);
        } else {
            edit_->setSelection(model.caret(), 0);   // exactly there, also on a literal
        }
        undoComparable_ = false;
    }

    std::unique_ptr<QWidget> window_;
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
                    std::map<int, int>& rowsUsed)
{
    bench.begin(m, start);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::string why;
        if (!bench.play(steps[i], why, rowsUsed))
            return {int(i), why};
    }
    return {};
}

// The shortest sequence that still shows a disagreement: steps dropped (the first
// click, which enters the box, kept) while one remains.
std::vector<Gesture> shrink(Bench& bench, const MaskCase& m, Start start, std::vector<Gesture> steps, Failure& failure)
{
    std::map<int, int> ignored;
    steps.resize(std::size_t(failure.step) + 1);
    bool dropped = true;
    while (dropped) {
        dropped = false;
        for (std::size_t i = 1; i < steps.size(); ++i) {
            std::vector<Gesture> shorter = steps;
            shorter.erase(shorter.begin() + std::ptrdiff_t(i));
            const Failure f = runSequence(bench, m, start, shorter, ignored);
            if (f.step >= 0) {
                shorter.resize(std::size_t(f.step) + 1);
                steps = shorter;
                failure = f;
                dropped = true;
                break;
            }
        }
    }
    return steps;
}

TEST(MaskedBoxAgainstLineEdit, GeneratedGesturesAgreeButForTheProgramsOwnRules)
{
    Bench bench;
    const int perStart = fromEnvironment("NQ_MASK_SEQUENCES", 60);
    std::mt19937 random(unsigned(fromEnvironment("NQ_MASK_SEED", 20261216)));
    std::map<int, int> rowsUsed;
    int sequences = 0, steps = 0, masks = 0, failures = 0;
    for (const MaskCase& m : kMasks) {
        ++masks;
        for (Start start : {Start::Empty, Start::Full, Start::Partial, Start::Suggested, Start::Unshowable}) {
            if (start == Start::Unshowable && !m.unshowable)
                continue;
            for (int n = 0; n < perStart; ++n) {
                const std::vector<Gesture> sequence =
                    generate(random, int(QString::fromUtf8(m.full).size()), QString::fromUtf8(m.full));
                ++sequences;
                steps += int(sequence.size());
                Failure failure = runSequence(bench, m, start, sequence, rowsUsed);
                if (failure.step < 0)
                    continue;
                const std::vector<Gesture> shortest = shrink(bench, m, start, sequence, failure);
                std::string shown;
                for (const Gesture& g : shortest)
                    shown += "\n    " + describe(g);
                ADD_FAILURE() << m.format << " (prefix " << int(m.prefix) << "), " << kStartNames[int(start)]
                              << ":" << shown << "\n  then " << failure.why;
                if (++failures >= 12)
                    return;
            }
        }
    }
    std::string used;
    for (const auto& [row, count] : rowsUsed)
        used += "\n  " + std::to_string(count) + "x " + ownRules()[std::size_t(row)].rule;
    std::printf("%d sequences (%d steps) on %d masks; own rules applied:%s\n", sequences, steps, masks, used.c_str());
}

} // namespace
