// The entry box's model on its own, with no widget: one table of box kinds, what each
// holds, how it is reached and what the shop enters, against what the box then stores
// or how it refuses. test_tx_edit.cpp plays the same through the widget with real
// keys and clicks, which shows that TxEdit hands the model what the shop did.
#include "common/widgets/entry_box_model.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <string>

namespace {

using nq::EntryBoxModel;
using P = EntryBoxModel::Prefix;
using R = EntryBoxModel::Reach;

enum class Holds { Nothing, Stored, Suggested, SuggestedSetAgain };
// How the box is reached: Tab, a click on the character at an index of the text shown
// (kPastEnd: right of the text), Ctrl+A, a click at the right then End and Shift+Home,
// a click at the right then Home, or a click at the left edge then a message box.
enum class How { Tab, Click, CtrlA, ShiftHome, Home, AfterMessage };
constexpr int kPastEnd = -1;

struct Case {
    const char* format;   // "mark": a solar/lunar mark box
    P prefix;
    const char* value;
    Holds holds;
    How how;
    int index;            // How::Click: the character clicked
    const char* typed;    // keys typed one by one ("" for none), or nullptr
    const char* pasted;   // else what is pasted
    const char* stored;   // value() once left
    const char* refusal;  // nullptr: taken; else refused, quoting this ("" : a beep only)
};

struct Played {
    QStringList said;
    bool beeped = false;
    bool leftValid = true;
};

void hear(Played& played, const EntryBoxModel::Said& said)
{
    played.beeped = played.beeped || said.beep;
    if (!said.message.isEmpty())
        played.said << said.message;
}

void click(EntryBoxModel& box, int index, bool entering)
{
    const int at = index == kPastEnd ? int(box.shown().size()) : index;
    box.press(at);
    box.release(entering, at, true);
}

Played play(EntryBoxModel& box, const Case& c)
{
    const bool mark = QByteArray(c.format) == "mark";
    box.setSolarLunarMark(mark);
    box.setFormat(mark ? QString() : QString::fromLatin1(c.format));
    box.setMaxBytes(mark ? 2 : 0);
    box.setPrefix(c.prefix);
    const QString value = QString::fromUtf8(c.value);
    if (c.holds == Holds::Suggested || c.holds == Holds::SuggestedSetAgain)
        box.suggest(value);
    if (c.holds != Holds::Suggested)
        box.setValue(c.holds == Holds::Nothing ? QString() : value);

    const auto enterByClick = [&box](int index) {
        box.enter(R::Click, int(box.shown().size()));   // the cursor stood where the program left it
        click(box, index, true);
    };
    switch (c.how) {
    case How::Tab: box.enter(R::Tab, int(box.shown().size())); break;
    case How::Click: enterByClick(c.index); break;
    case How::CtrlA:
        enterByClick(int(box.shown().size()) / 2);
        box.selectAll();
        break;
    case How::ShiftHome:
        enterByClick(kPastEnd);
        box.end();
        box.shiftHome();
        break;
    case How::Home:
        enterByClick(kPastEnd);
        box.home();
        break;
    case How::AfterMessage: {
        enterByClick(0);
        box.leave(R::Refocus);
        box.enter(R::Refocus, 0);
        break;
    }
    }
    Played played;
    if (c.typed) {
        for (QChar ch : QString::fromUtf8(c.typed))
            hear(played, box.type(QString(ch)));
    } else {
        hear(played, box.paste(QString::fromUtf8(c.pasted)));
    }
    played.leftValid = !box.leave(R::Keyboard).refused();
    return played;
}

TEST(EntryBoxModelTest, EveryBoxKindStoresWhatTheShopEntered)
{
    const auto N = Holds::Nothing, S = Holds::Stored, G = Holds::Suggested, A = Holds::SuggestedSetAgain;
    const char* number = "999,999,999";
    const char* mobile = "###-##########";
    const char* phone = "####-#########";
    const char* date = "9999.99.99";
    const Case cases[] = {
        // Numbers: the caret on the character clicked as the box showed it ("      1,500"),
        // also back from a message box; Tab or a click takes a zero whole.
        {number, P::None, "1,500", S, How::Click, 7, "2", nullptr, "     12,500", nullptr},   // between 1 and ,
        {number, P::None, "1,500", S, How::Click, 9, "7", nullptr, "     15,700", nullptr},
        {number, P::None, "1,500", S, How::Click, 0, "2", nullptr, "     21,500", nullptr},   // in the blanks
        {number, P::None, "1,500", S, How::AfterMessage, 0, "2", nullptr, "     21,500", nullptr},
        {number, P::None, "1,500", S, How::Click, kPastEnd, "0", nullptr, "     15,000", nullptr},
        {number, P::None, "1,500", S, How::Home, 0, "9", nullptr, "     91,500", nullptr},
        {number, P::None, "1,500", S, How::Tab, 0, "2", nullptr, "          2", nullptr},
        {number, P::None, "1,500", S, How::CtrlA, 0, nullptr, "3,000", "      3,000", nullptr},
        {number, P::None, "1,500", S, How::CtrlA, 0, nullptr, "1,234원", "      1,234", nullptr},
        {number, P::None, "1,500", S, How::CtrlA, 0, nullptr, "12.50", "      1,500", "숫자만 남기면 값이 달라집니다"},
        {number, P::None, "0", G, How::Click, 5, "500", nullptr, "        500", nullptr},
        {number, P::None, "0", S, How::Tab, 0, "7", nullptr, "          7", nullptr},
        {number, P::None, "", N, How::Click, kPastEnd, "1234", nullptr, "      1,234", nullptr},
        {number, P::None, "1,500", S, How::Click, 8, "", nullptr, "      1,500", nullptr},
        // A quantity's 1 worked out again as another box of the row is left.
        {"99,999", P::None, "1", A, How::Click, kPastEnd, "3", nullptr, "     3", nullptr},
        {"99,999", P::None, "1", A, How::Click, 0, "2", nullptr, "     2", nullptr},
        // Dates, month-days, times and days typed over from the first position: that
        // value, or what the keys changed as it shows; a date pasted whole, a word refused.
        {date, P::None, "2025.03.15", S, How::Click, 0, "2026.1.2", nullptr, "2026.01.02", nullptr},
        {date, P::None, "2025.03.15", S, How::Home, 0, "2026.1.", nullptr, "2026.01.15", nullptr},
        {date, P::None, "2025.03.15", S, How::Click, 0, "2026", nullptr, "2026.03.15", nullptr},
        {date, P::None, "2025.03.15", S, How::Tab, 0, "2026.1.2", nullptr, "2026.01.02", nullptr},
        {date, P::None, "2025.03.15", S, How::Tab, 0, "2026.12.1", nullptr, "2026.12.01", nullptr},   // month typed whole
        {date, P::None, "2025.03.15", S, How::Click, 0, "2026.12.", nullptr, "2026.12.15", nullptr},
        {date, P::None, "2025.03.15", S, How::AfterMessage, 0, "2026", nullptr, "2026.03.15", nullptr},
        {date, P::None, "", N, How::Tab, 0, "20260105", nullptr, "2026.01.05", nullptr},
        {date, P::None, "2025.03.15", S, How::CtrlA, 0, nullptr, "2026/1/5", "2026.01.05", nullptr},
        {date, P::None, "2025.03.15", S, How::Click, 0, nullptr, "내일", "2025.03.15", "날짜가 아닙니다"},
        {date, P::None, "2025.02.30", S, How::Tab, 0, "", nullptr, "2025.02.30", nullptr},   // nobody touched it
        {"99.99", P::None, "03.15", S, How::Click, 0, "1.2", nullptr, "01.02", nullptr},
        {"99:99", P::None, "12:30", S, How::Click, 0, "9:5", nullptr, "09:05", nullptr},
        {"99:99", P::None, "12:30", S, How::Click, 0, "11:5", nullptr, "11:05", nullptr},
        {"99:99:99", P::None, "12:30:45", S, How::Home, 0, "9:5:7", nullptr, "09:05:07", nullptr},
        {"99", P::None, "15", S, How::Click, 0, "2", nullptr, "25", nullptr},
        // Mobiles after "01": what is selected is replaced, the prefix too; the rest of a
        // number after it, or a whole number in its place.
        {mobile, P::Mobile, "01", G, How::CtrlA, 0, nullptr, "1588-1234", "1588-1234", nullptr},
        {mobile, P::Mobile, "01", G, How::ShiftHome, 0, "1588-1234", nullptr, "1588-1234", nullptr},
        {mobile, P::Mobile, "01", G, How::Click, kPastEnd, "0-1234-5678", nullptr, "010-1234-5678 ", nullptr},
        {mobile, P::Mobile, "01", G, How::Tab, 0, "0-1234-5678", nullptr, "010-1234-5678 ", nullptr},
        {mobile, P::Mobile, "01", G, How::Tab, 0, nullptr, "010-1234-5678", "010-1234-5678 ", nullptr},
        {mobile, P::Mobile, "010-1234-5678", S, How::Home, 0, "011-123-4567", nullptr, "011-123-4567  ", nullptr},
        {mobile, P::Mobile, "010-1234-5678", S, How::Home, 0, "016", nullptr, "016-1234-5678 ", nullptr},
        // Phones with an area code: a bare one selected whole and typed over, a number
        // typed whole from the first position, or its area code only, or what follows it.
        {phone, P::AreaCode, "031 -", S, How::CtrlA, 0, "1588-1234", nullptr, "1588-1234     ", nullptr},
        {phone, P::AreaCode, "031 -", S, How::Home, 0, nullptr, "1588-1234", "1588-1234     ", nullptr},
        {phone, P::AreaCode, "02  -1234-5678", S, How::Home, 0, "031-123-4567", nullptr, "031 -123-4567 ", nullptr},
        {phone, P::AreaCode, "02  -1234-5678", S, How::Home, 0, "031", nullptr, "031 -1234-5678", nullptr},
        // A stored number clicked: typed from its first position it is the number typed;
        // clicked past its end (full), the caret stands behind it and keys are refused.
        {phone, P::AreaCode, "02  -1234-5678", S, How::Click, 0, "987-6543", nullptr, "987 -6543     ", nullptr},
        {phone, P::AreaCode, "02  -1234-5678", S, How::Click, kPastEnd, "987-6543", nullptr, "02  -1234-5678", ""},
        // Phones without a prefix: the same from the first position.
        {phone, P::None, "02  -1234-5678", S, How::Click, 0, "02-987-6543", nullptr, "02  -987-6543 ", nullptr},
        {phone, P::None, "031 -123-4567", S, How::Click, 0, "032", nullptr, "032 -123-4567 ", nullptr},
        // Stored values the mask cannot show: as stored until the shop types over them.
        {phone, P::None, "02-123-4567-8", S, How::Tab, 0, "", nullptr, "02-123-4567-8", nullptr},
        {phone, P::None, "02-1-234-5678", S, How::Click, 6, "", nullptr, "02-1-234-5678", nullptr},
        {phone, P::AreaCode, "02-123-4567 내선 5", S, How::Click, 6, "", nullptr, "02-123-4567 내선 5", nullptr},
        {phone, P::AreaCode, "02-123-4567 내선 5", S, How::Click, 6, "02-765-4321", nullptr, "02  -765-4321 ", nullptr},
        {phone, P::None, "02-123-4567-8", S, How::Click, kPastEnd, nullptr, "031-123-4567", "031 -123-4567 ", nullptr},
        // A phone refused as it is left is quoted as the shop entered it.
        {phone, P::None, "", N, How::Click, 0, "02-12-34-56", nullptr, "02-12-34-56", "02-12-34-56"},
        // The solar/lunar mark: 양, 음 or blank.
        {"mark", P::None, "", N, How::Click, 0, nullptr, "음력", "음", nullptr},
        {"mark", P::None, "양", S, How::Tab, 0, nullptr, " 양력 ", "양", nullptr},
        {"mark", P::None, "", N, How::Click, 0, "양", nullptr, "양", nullptr},
        {"mark", P::None, "", N, How::Click, 0, "19", nullptr, "", ""},
        {"mark", P::None, "", N, How::Click, 0, nullptr, "양음", "", ""},
        // Plain text: a suggestion replaced whole wherever clicked.
        {"", P::None, "김상담", G, How::Click, kPastEnd, "lee", nullptr, "lee", nullptr},
        {"", P::None, "김상담", G, How::Click, 1, "lee", nullptr, "lee", nullptr},
        {"", P::None, "김상담", S, How::Click, 1, "x", nullptr, "김x상담", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " \"" + c.value + "\" reached " + std::to_string(int(c.how)) + " at "
                     + std::to_string(c.index) + ": " + (c.typed ? c.typed : c.pasted));
        EntryBoxModel box;
        const Played played = play(box, c);
        EXPECT_EQ(box.value(), QString::fromUtf8(c.stored));
        if (c.refusal) {
            EXPECT_TRUE(played.beeped || !played.leftValid);
            const QString heard = played.said.join(u'|') + u'|' + box.enteredText();
            EXPECT_TRUE(heard.contains(QString::fromUtf8(c.refusal))) << heard.toStdString();
        } else {
            EXPECT_TRUE(played.said.isEmpty()) << played.said.join(u'|').toStdString();
            EXPECT_TRUE(played.leftValid);
            EXPECT_FALSE(played.beeped);
        }
    }
}

// A value nobody touched is the value as it was set and judged by no check; the first
// touch makes it the shop's, and Esc brings back the value on entry.
TEST(EntryBoxModelTest, AValueNobodyTouchedStaysAsStored)
{
    EntryBoxModel box;
    box.setFormat(QStringLiteral("####-#########"));
    box.setPrefix(P::AreaCode);
    box.setValue(QStringLiteral("02-123-4567 내선 5"));
    EXPECT_TRUE(box.showsStored());
    EXPECT_EQ(box.shown(), QStringLiteral("02-123-4567 내선 5"));
    box.enter(R::Tab, 0);
    EXPECT_FALSE(box.leave(R::Keyboard).refused());
    EXPECT_FALSE(box.touched());
    EXPECT_TRUE(box.holdsStorablePhone());
    EXPECT_EQ(box.value(), QStringLiteral("02-123-4567 내선 5"));

    box.enter(R::Tab, 0);
    box.type(QStringLiteral("0"));
    EXPECT_TRUE(box.touched());
    EXPECT_FALSE(box.showsStored());
    box.reset();
    EXPECT_TRUE(box.showsStored());
    EXPECT_EQ(box.value(), QStringLiteral("02-123-4567 내선 5"));

    EntryBoxModel day;
    day.setFormat(QStringLiteral("9999.99.99"));
    day.setValue(QStringLiteral("2025.02.30"));
    EXPECT_EQ(day.storableDate().fault, nq::DateFault::None);
    day.enter(R::Click, 0);
    click(day, 9, true);
    day.type(QStringLiteral("8"));
    EXPECT_EQ(day.value(), QStringLiteral("2025.02.38"));
    EXPECT_NE(day.storableDate().fault, nq::DateFault::None);
}

// Gestures as the masked edit takes them, each step one token: "click:N" (the character
// boundary N of the text shown, "click:end" past it; "shift+click:N"), "left", "right",
// "home", "end" (each with "shift+" or "ctrl+"), "bs", "del", "ctrl+del", "ctrl+bs",
// "type:..." (keys one by one), "space", "paste:...", "cut", "undo", "esc", "tab" (left and
// entered again by Tab). The box is entered by its first click. Cases the comparison
// with the line edit found are among them.
struct Gestures {
    const char* format;
    P prefix;
    const char* value;
    const char* steps;
    const char* shown;     // what the box shows at the end, as its mask shows it
    int caret;             // where its caret stands (-1: not asked)
    bool touched;
};

void playGestures(EntryBoxModel& box, const QString& steps)
{
    bool entered = false;
    for (const QString& token : steps.split(u' ', Qt::SkipEmptyParts)) {
        const QString what = token.section(u':', 0, 0);
        const QString arg = token.section(u':', 1);
        const bool shift = what.startsWith(QLatin1String("shift+"));
        const bool ctrl = what.startsWith(QLatin1String("ctrl+"));
        const QString key = what.section(u'+', -1);
        using M = EntryBoxModel::Move;
        if (key == QLatin1String("click")) {
            if (!entered)
                box.enter(R::Click, int(box.shown().size()));
            const int at = arg == QLatin1String("end") ? int(box.shown().size()) + 5 : arg.toInt();
            box.press(at, shift);
            box.release(!entered, at, true);
            entered = true;
        } else if (key == QLatin1String("left")) {
            box.move(ctrl ? M::WordLeft : M::Left, shift);
        } else if (key == QLatin1String("right")) {
            box.move(ctrl ? M::WordRight : M::Right, shift);
        } else if (key == QLatin1String("home")) {
            box.move(M::Home, shift);
        } else if (key == QLatin1String("end")) {
            box.move(M::End, shift);
        } else if (key == QLatin1String("bs") || key == QLatin1String("del")) {
            const bool backspace = key == QLatin1String("bs");
            ctrl ? box.eraseWord(backspace) : box.erase(backspace);
        } else if (key == QLatin1String("type")) {
            for (QChar ch : arg)
                box.type(QString(ch));
        } else if (key == QLatin1String("space")) {
            box.type(QStringLiteral(" "));
        } else if (key == QLatin1String("paste")) {
            box.paste(arg);
        } else if (key == QLatin1String("cut")) {
            box.cut();
        } else if (key == QLatin1String("undo")) {
            box.undo();
        } else if (key == QLatin1String("esc")) {
            box.reset();
        } else if (key == QLatin1String("tab")) {
            box.leave(R::Keyboard);
            box.enter(R::Tab, 0);
        } else {
            ADD_FAILURE() << "no such step: " << token.toStdString();
        }
    }
}

TEST(EntryBoxModelTest, KeysAndClicksEditAsTheMaskedEdit)
{
    const char* date = "9999.99.99";
    const char* mobile = "###-##########";
    const char* phone = "####-#########";
    const Gestures cases[] = {
        // A click just inside the right end of a full date or time puts the caret behind
        // the last position: Backspace blanks the one before it.
        {date, P::None, "2025.03.15", "click:end bs bs type:19", "2025.03.19", 10, true},
        {date, P::None, "2025.03.15", "click:10 bs bs type:19", "2025.03.19", 10, true},
        {"99:99", P::None, "12:30", "click:end bs bs type:45", "12:45", 5, true},
        // Shift with the caret's keys selects; typing replaces the selection.
        {date, P::None, "2025.03.15", "click:0 end shift+left shift+left type:19", "2025.03.19", 10, true},
        {date, P::None, "2025.03.15", "click:0 shift+right shift+right bs", "__25.03.15", 0, true},
        {date, P::None, "2025.03.15", "click:9 shift+home", "2025.03.15", 0, false},
        {date, P::None, "2025.03.15", "click:2 shift+end del", "20__.__.__", 2, true},
        {date, P::None, "2025.03.15", "click:2 shift+click:6 type:7", "207_._3.15", 3, true},
        // Left and Right on a selection step from the caret and drop the selection.
        {date, P::None, "2025.03.15", "click:2 shift+right shift+right left type:9", "2029.03.15", 5, true},
        {date, P::None, "2025.03.15", "click:2 shift+right shift+right right type:9", "2025.09.15", 8, true},
        // Typed over a selection in an empty box, the key goes where the selection began.
        {date, P::None, "", "click:0 right right shift+click:10 type:3", "__3_.__.__", 3, true},
        // A click into the blank tail of a box puts the caret behind what it holds, so a
        // date or number typed after a click into an empty box's middle is that value.
        {date, P::None, "", "click:3 type:20240101", "2024.01.01", 10, true},
        {date, P::None, "2024", "click:8 type:0101", "2024.01.01", 10, true},
        {"999-99-99999", P::None, "", "click:5 type:1234567890", "123-45-67890", 12, true},
        // Ctrl moves by a word; Ctrl+Delete blanks to the word's end, and what is shown
        // is what is stored.
        {date, P::None, "2025.03.15", "click:0 ctrl+right ctrl+right type:2", "2025.03.25", 9, true},
        {date, P::None, "2025.03.15", "click:5 ctrl+del", "2025.__.15", 5, true},
        {date, P::None, "2025.03.15", "click:10 ctrl+bs", "2025.03.__", 8, true},
        // A click on a literal: the caret moves on the way it came.
        {date, P::None, "2025.03.15", "click:0 click:4 type:1", "2025.13.15", 6, true},
        {date, P::None, "2025.03.15", "click:9 click:4 type:1", "2021.03.15", 5, true},
        // Undo takes back the edits since the caret last moved, one run after another.
        {date, P::None, "2025.03.15", "click:0 type:2026 undo", "2025.03.15", 0, false},
        {date, P::None, "2025.03.15", "click:0 type:202604 undo", "2026.03.15", 5, true},
        {date, P::None, "2025.03.15", "click:0 type:202604 undo undo", "2025.03.15", 0, false},
        {date, P::None, "2025.03.15", "click:5 bs bs undo", "202_.03.15", 3, true},
        {date, P::None, "2025.03.15", "click:5 bs bs undo undo", "2025.03.15", 4, false},
        // Found by the comparison with the line edit: Ctrl+Delete with nothing left to
        // select takes the character at the caret, Ctrl+Backspace at the start nothing;
        // a selection made of blanks goes all the same; a key typed at a literal the
        // caret was left on by Ctrl+Z goes behind it.
        {"9999.99", P::None, "2025.03", "click:5 shift+click:2 ctrl+del", "2025._3", 5, true},
        {date, P::None, "2025.03", "click:1 left ctrl+bs", "2025.03.__", 0, false},
        {date, P::None, "", "click:3 shift+end type:a", "____.__.__", 0, false},
        {"##:##", P::None, "12:34", "click:3 bs undo type:a", "12:34", 3, false},
        // A cut leaves the caret at the selection's start, also on the literal Ctrl+Z
        // left it on (seeds 777, 17 and 43 of the comparison).
        {"999999-9999999", P::None, "801231", "click:13 bs undo shift+end cut", "801231-_______", 6, true},
        {"9999.99", P::None, "20", "click:3 ctrl+right bs undo shift+click:5 cut", "20__.__", 4, true},
        {"9999.99", P::None, "", "click:2 paste:9876 bs undo shift+click:6 cut", "9876.__", 4, true},
        // The first click into a stored phone puts the caret where it lands.
        {mobile, P::Mobile, "010-1234-5678", "click:12 bs type:9", "010-1234-5698_", 12, true},
        {mobile, P::Mobile, "010-1234-5678", "click:6 type:7", "010-1274-5678_", 7, true},
        {phone, P::AreaCode, "02  -1234-5678", "click:13 bs type:9", "02__-1234-5698", 13, true},
        {phone, P::AreaCode, "02  -1234-5678", "click:7 type:7", "02__-1274-5678", 8, true},
        // A box holding only its prefix takes the rest of the number after it.
        {mobile, P::Mobile, "01", "click:1 type:0-1234-5678", "010-1234-5678_", -1, true},
        // A phone shown as stored loses its last character to Backspace, nothing to Delete.
        {phone, P::AreaCode, "02-123-4567 내선 5", "click:4 bs", "02-123-4567 내선 ", -1, true},
        {phone, P::AreaCode, "02-123-4567 내선 5", "click:4 del", "02-123-4567 내선 5", -1, false},
        {phone, P::AreaCode, "02-123-4567 내선 5", "click:4 bs bs bs bs", "02__-123-4567_", 13, true},
        // Esc: the value on entry back, untouched again; a refused key touches nothing.
        {date, P::None, "2025.02.30", "click:0 tab type:20260105 esc", "2025.02.30", -1, false},
        {date, P::None, "2025.02.30", "click:0 type:a", "2025.02.30", 0, false},
        {phone, P::AreaCode, "02-123-4567 내선 5", "click:3 type:0 esc", "02-123-4567 내선 5", -1, false},
    };
    for (const Gestures& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " \"" + c.value + "\": " + c.steps);
        EntryBoxModel box;
        box.setFormat(QString::fromLatin1(c.format));
        box.setPrefix(c.prefix);
        box.setValue(QString::fromUtf8(c.value));
        playGestures(box, QString::fromUtf8(c.steps));
        QString shown = box.shown();
        if (!box.showsStored())
            for (int pos = 0; pos < box.masked().mask().size(); ++pos)
                if (box.masked().mask().isInput(pos) && !box.masked().isFilled(pos))
                    shown[box.masked().indexOf(pos)] = u'_';
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        if (c.caret >= 0) {
            EXPECT_EQ(box.caret(), c.caret);
        }
        EXPECT_EQ(box.touched(), c.touched);
    }
}

// What a box hands on is one routine's, the same whether it is left (Tab, a click
// elsewhere, Enter) or saved with the caret still in it: the value untouched, a whole
// value of its kind, nothing, or refused at a position. Times are padded the same
// typed or pasted, with any separator, in every time mask; a run is judged also with
// one digit typed; a typed comma out of place in a number is refused as its paste is;
// a phone is laid out by the phone routine.
TEST(EntryBoxModelTest, EveryWayOutHandsOnTheSameFinishedValue)
{
    using K = EntryBoxModel::Finished::Kind;
    using F = EntryBoxModel::Finished::Fault;
    const struct {
        const char* format;
        P prefix;
        const char* value;   // set by the program
        const char* steps;   // playGestures' steps after entering by Tab
        K kind;
        const char* handed;  // what is handed on (refused: what the box holds)
        F fault;
        int position;        // refused: the position at fault
    } cases[] = {
        // Times: a run cut short by a separator or left half filled is padded.
        {"99:99", P::None, "15:45", "type:9.30", K::Whole, "09:30", F::None, -1},
        {"99:99", P::None, "15:45", "type:9 space type:30", K::Whole, "09:30", F::None, -1},
        {"99:99", P::None, "15:45", "type:9:30", K::Whole, "09:30", F::None, -1},
        {"99:99", P::None, "15:45", "paste:9:30", K::Whole, "09:30", F::None, -1},
        {"99:99", P::None, "15:45", "paste:9.30", K::Whole, "09:30", F::None, -1},
        {"99:99", P::None, "15:45", "type:123", K::Whole, "12:03", F::None, -1},
        {"99:99", P::None, "12:30", "home type:9:5", K::Whole, "09:05", F::None, -1},
        {"99:99", P::None, "12:30", "home type:9", K::Refused, "92:30", F::Time, 0},
        {"99:99", P::None, "", "type:2359", K::Whole, "23:59", F::None, -1},
        {"99:99", P::None, "", "type:2575", K::Refused, "25:75", F::Time, 0},
        {"99:99", P::None, "12:30", "home type:2400", K::Refused, "24:00", F::Time, 0},
        {"99:99", P::None, "12:30", "home type:2600", K::Refused, "26:00", F::Time, 0},
        {"99:99", P::None, "12:30", "home type:1260", K::Refused, "12:60", F::Time, 3},
        {"99:99", P::None, "", "paste:25:00", K::Refused, "25:00", F::Time, 0},
        {"99:99", P::None, "12:30", "home del right del", K::Refused, ":30", F::Time, 0},
        {"99:99", P::None, "12:30", "click:end bs bs type:7", K::Whole, "12:07", F::None, -1},
        {"##:##", P::None, "", "type:2575", K::Refused, "25:75", F::Time, 0},
        {"##:##", P::None, "", "type:9 space type:5", K::Whole, "09:05", F::None, -1},
        {"99:99:99", P::None, "", "type:9:30", K::Whole, "09:30:00", F::None, -1},
        {"99:99:99", P::None, "", "type:120060", K::Refused, "12:00:60", F::Time, 6},
        {"99:99:99:999", P::None, "12:00:00:000", "type:9:30", K::Whole, "09:30:00:000", F::None, -1},
        {"99:99:99:999", P::None, "12:00:00:000", "type:9.30", K::Whole, "09:30:00:000", F::None, -1},
        {"99:99:99:999", P::None, "12:00:00:000", "paste:9:30", K::Whole, "09:30:00:000", F::None, -1},
        {"99:99:99:999", P::None, "12:00:00:000", "type:12:30:45:5", K::Whole, "12:30:45:005", F::None, -1},
        {"99:99:99:999", P::None, "12:00:00:000", "type:9", K::Whole, "09:00:00:000", F::None, -1},
        {"99:99:99:999", P::None, "", "type:2400", K::Refused, "24:00:  :", F::Time, 0},
        // Untouched, also a time the mask shows half filled; emptied.
        {"99:99", P::None, "9 :30", "", K::Untouched, "9 :30", F::None, -1},
        {"99:99", P::None, "12:30", "del", K::Empty, "  :  ", F::None, -1},
        // Numbers: a typed comma that does not part the number in threes is refused.
        {"999,999,999", P::None, "1,500", "type:1,5", K::Refused, "1,5", F::Number, -1},
        {"999,999,999", P::None, "1,500", "type:1,500", K::Whole, "      1,500", F::None, -1},
        {"999,999,999", P::None, "1,500", "type:15", K::Whole, "         15", F::None, -1},
        {"999,999,999", P::None, "1,500", "click:9 bs", K::Whole, "        100", F::None, -1},
        // Phones laid out by the phone routine; a short number it keeps stays so.
        {"###-##########", P::Mobile, "", "type:01012345678", K::Whole, "010-1234-5678 ", F::None, -1},
        {"####-#########", P::AreaCode, "", "type:0212345678", K::Whole, "02  -1234-5678", F::None, -1},
        {"####-#########", P::AreaCode, "", "type:1234567", K::Whole, "1234-567      ", F::None, -1},
        {"####-#########", P::None, "", "type:02-12-34-56", K::Refused, "02-12-34-56", F::Phone, 0},
        // Dates: a run a point cut short is padded; no day is refused.
        {"9999.99.99", P::None, "2025.03.15", "type:2026.1.2", K::Whole, "2026.01.02", F::None, -1},
        {"9999.99.99", P::None, "2025.03.15", "type:20250230", K::Refused, "2025.02.30", F::Date, 8},
    };
    for (const auto& c : cases) {
        for (const EntryBoxModel::Exit exit : {EntryBoxModel::Exit::Leave, EntryBoxModel::Exit::Save}) {
            SCOPED_TRACE(std::string(c.format) + " \"" + c.value + "\" " + c.steps
                         + (exit == EntryBoxModel::Exit::Leave ? ", left" : ", saved"));
            EntryBoxModel box;
            box.setFormat(QString::fromLatin1(c.format));
            box.setPrefix(c.prefix);
            box.setValue(QString::fromUtf8(c.value));
            if (!QByteArray(c.steps).startsWith("click"))
                box.enter(R::Tab, int(box.shown().size()));
            playGestures(box, QString::fromUtf8(c.steps));
            const EntryBoxModel::Finished finished =
                exit == EntryBoxModel::Exit::Leave ? box.leave(R::Keyboard) : box.finish(exit);
            EXPECT_EQ(int(finished.kind), int(c.kind));
            // Refused, the box holds what the shop typed (its blanks aside).
            EXPECT_EQ(finished.refused() ? finished.value.trimmed() : finished.value, QString::fromUtf8(c.handed));
            EXPECT_EQ(int(finished.fault), int(c.fault));
            if (c.position >= 0) {
                EXPECT_EQ(finished.position, c.position);
            }
            if (finished.refused()) {
                EXPECT_EQ(box.finish(EntryBoxModel::Exit::Save).value, finished.value);   // the box keeps it
            }
            if (c.fault == F::Number) {
                EXPECT_EQ(finished.digits, QStringLiteral("15"));
            }
        }
    }
}

} // namespace
