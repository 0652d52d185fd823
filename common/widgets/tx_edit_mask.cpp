/*
 * Implements a mask whose positions count code page 949 bytes. EditMask parses a format string
 * into one Position per byte: input directives, literals, and a second trail Position for each
 * double-byte literal. MaskedText keeps one Cell per position and its own copy of the mask. Text
 * enters through setInputCharacters, setText, type and paste, which all write through put; put
 * first clears any double-byte character its cells overlap. Reads skip trail cells, and the caret
 * and validation helpers map a position back to the start of its character.
 */
#include "common/widgets/tx_edit_mask.h"

#include "xbase/cp949.h"

#include <algorithm>

namespace nq {

int cp949Width(QChar ch)
{
    if (ch.unicode() < 0x80)
        return 1;
    // A surrogate half cannot be converted on its own, so a character outside the Basic
    // Multilingual Plane has width 0, and the callers drop or refuse it.
    if (ch.isSurrogate())
        return 0;
    const std::string bytes = xb::cp949::fromUtf16(std::u16string(1, char16_t(ch.unicode())));
    return bytes.size() == 2 ? 2 : 0;   // a character without a counterpart comes back as '?'
}

// ---------------------------------------------------------------------------------
// EditMask

EditMask::EditMask(const QString& format)
{
    // The save flag and the blank character are fields behind ';', but only a ';'
    // among the last four characters separates a field.
    QString mask = format;
    // Only a ';' among the last four characters, not escaped by a backslash, splits off the
    // fields. For "9999.99.99;0;_" the scan starts at index 10 and finds ';' there, so the mask is
    // "9999.99.99", saveLiterals_ becomes false and the blank is '_'.
    for (int i = std::max<int>(0, int(format.size()) - 4); i < format.size(); ++i) {
        if (format[i] != QLatin1Char(';') || (i > 0 && format[i - 1] == QLatin1Char('\\')))
            continue;
        mask = format.left(i);
        const QString saveField = format.mid(i + 1).section(QLatin1Char(';'), 0, 0);
        const QString blankField = format.mid(i + 1).section(QLatin1Char(';'), 1, 1);
        if (!saveField.isEmpty())
            saveLiterals_ = saveField[0] != QLatin1Char('0');
        if (!blankField.isEmpty())
            blank_ = blankField[0];
        break;
    }
    // This overrides the save field read above. A format as short as ";0" still saves literals.
    if (format.size() < 4)
        saveLiterals_ = true;

    // The case set by '>' or '<' applies to every later directive until changed; "<>" or "><"
    // returns to Keep and takes no position.
    LetterCase letterCase = LetterCase::Keep;
    // A double-byte literal takes two positions, the second flagged literalTrail so that readers
    // and setText step over it once.
    auto addLiteral = [this](QChar ch) {
        positions_.push_back({QChar(), ch, false, LetterCase::Keep});
        if (cp949Width(ch) == 2)
            positions_.push_back({QChar(), ch, true, LetterCase::Keep});
    };
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        const QChar next = i + 1 < mask.size() ? mask[i + 1] : QChar();
        switch (c.unicode()) {
        // '!' takes no position, and it right-aligns the whole mask wherever it stands.
        case '!':
            rightAligned_ = true;
            break;
        case '>':
        case '<':
            if ((c == QLatin1Char('<') && next == QLatin1Char('>')) || (c == QLatin1Char('>') && next == QLatin1Char('<'))) {
                letterCase = LetterCase::Keep;
                ++i;
            } else {
                letterCase = c == QLatin1Char('>') ? LetterCase::Upper : LetterCase::Lower;
            }
            break;
        // A backslash makes the next character a literal, even a directive letter. A backslash at
        // the very end is dropped.
        case '\\':
            if (!next.isNull())
                addLiteral(mask[++i]);
            break;
        // Each directive is one byte. A double-byte character needs two consecutive positions that
        // both accept it (see fits).
        case 'L': case 'l': case 'A': case 'a': case 'C': case 'c': case '0': case '9': case '#':
            positions_.push_back({c, QChar(), false, letterCase});
            break;
        default:
            addLiteral(c);
        }
    }
}

bool EditMask::isRequired(int pos) const
{
    if (!isInput(pos))
        return false;
    const char16_t d = at(pos).directive.unicode();
    // Only '0' and the upper-case letters must be filled; '9', '#' and lower-case directives may
    // stay blank. firstInvalid relies on this.
    return d == u'0' || d == u'A' || d == u'C' || d == u'L';
}

bool EditMask::accepts(int pos, QChar ch) const
{
    // A character of width 0 or a control character is refused at every position, whatever the
    // directive.
    if (!isInput(pos) || cp949Width(ch) == 0 || ch.category() == QChar::Other_Control)
        return false;
    const bool asciiDigit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    switch (at(pos).directive.unicode()) {
    case '0': case '9':
        return asciiDigit;
    case '#':
        return asciiDigit || ch == QLatin1Char(' ') || ch == QLatin1Char('+') || ch == QLatin1Char('-');
    case 'L': case 'l':
        return ch.isLetter();
    case 'A': case 'a':
        return ch.isLetter() || asciiDigit;
    default:   // C, c
        return true;
    }
}

int EditMask::nextInput(int pos) const
{
    // A negative pos starts the search at 0.
    for (pos = std::max(pos, 0); pos < size(); ++pos)
        if (isInput(pos))
            return pos;
    return size();
}

int EditMask::previousInput(int pos) const
{
    // A pos above size() starts the search at the last position.
    for (pos = std::min(pos, size()) - 1; pos >= 0; --pos)
        if (isInput(pos))
            return pos;
    return -1;
}

// ---------------------------------------------------------------------------------
// MaskedText

MaskedText::MaskedText(const EditMask& mask) : mask_(mask)
{
    cells_.resize(std::size_t(mask_.size()));
    // This puts the literals in place and blanks every input cell, so a new text displays the bare
    // mask.
    setInputCharacters(QString());
}

QString MaskedText::display() const
{
    QString shown;
    for (const Cell& cell : cells_)
        if (!cell.trail)
            shown += cell.ch;
    return shown;
}

QString MaskedText::text() const
{
    if (!mask_.saveLiterals())
        return inputCharacters();
    QString value;
    for (int pos = 0; pos < mask_.size(); ++pos) {
        const Cell& cell = cells_[std::size_t(pos)];
        if (!cell.trail)
            value += mask_.isInput(pos) && cell.ch == mask_.blank() ? QChar(QLatin1Char(' ')) : cell.ch;
    }
    return value;
}

QString MaskedText::inputCharacters() const
{
    QString chars;
    for (int pos = 0; pos < mask_.size(); ++pos) {
        const Cell& cell = cells_[std::size_t(pos)];
        if (mask_.isInput(pos) && !cell.trail)
            chars += cell.ch == mask_.blank() ? QChar(QLatin1Char(' ')) : cell.ch;
    }
    // A right-aligned mask trims leading blanks and any other trims trailing ones: "12" typed into
    // four positions reads "12", not "12  ".
    if (mask_.rightAligned()) {
        int start = 0;
        while (start < chars.size() && chars[start] == QLatin1Char(' '))
            ++start;
        return chars.mid(start);
    }
    int end = int(chars.size());
    while (end > 0 && chars[end - 1] == QLatin1Char(' '))
        --end;
    return chars.left(end);
}

void MaskedText::setInputCharacters(const QString& characters)
{
    // Every cell is reset first, so characters left from an earlier value never survive a shorter
    // one.
    for (int pos = 0; pos < mask_.size(); ++pos)
        cells_[std::size_t(pos)] = mask_.isInput(pos) ? Cell{mask_.blank(), false}
                                                      : Cell{mask_.at(pos).literal, mask_.at(pos).literalTrail};
    if (!mask_.rightAligned()) {
        int pos = mask_.nextInput(0);
        for (QChar ch : characters) {
            const int width = cp949Width(ch);
            if (width == 0)
                continue;
            // A double-byte character whose next position is a literal or the end cannot start
            // here. It moves on to the next run rather than being split.
            while (pos < mask_.size() && width == 2 && !mask_.isInput(pos + 1))
                pos = mask_.nextInput(pos + 1);
            if (pos >= mask_.size())
                break;
            put(pos, ch == QLatin1Char(' ') ? mask_.blank() : ch, width);
            pos = mask_.nextInput(pos + width);
        }
        return;
    }
    // Characters are taken from the last one backwards. With size 10 and input at 9, a Hangul
    // character gets pos 9-1=8, fills 8 and 9, and end becomes 8.
    int end = mask_.size();   // fill from the right: the last character ends on the last input position
    for (auto it = characters.crbegin(); it != characters.crend(); ++it) {
        const int width = cp949Width(*it);
        if (width == 0)
            continue;
        int pos = mask_.previousInput(end);
        // A double-byte character needs the position in front of it to be input too; otherwise it
        // steps back to the previous run.
        while (pos >= 0 && width == 2 && !mask_.isInput(pos - 1))
            pos = mask_.previousInput(pos);
        if (pos < 0)
            break;
        pos -= width - 1;
        put(pos, *it == QLatin1Char(' ') ? mask_.blank() : *it, width);
        end = pos;
    }
}

void MaskedText::setText(const QString& value)
{
    if (!mask_.saveLiterals()) {
        setInputCharacters(value);
        return;
    }
    // Subfield by subfield: each run of input positions takes the value's characters
    // up to the literal that closes it (or as many as fit), padded with blanks.
    setInputCharacters(QString());
    // taken indexes the next unread character of value and only moves forward.
    int taken = 0;
    int pos = 0;
    while (pos < mask_.size()) {
        if (!mask_.isInput(pos)) {
            // A literal in the value that matches the mask's literal is consumed, so "2024.05.01"
            // steps over its points. A value without them ("20240501") consumes none here.
            if (!mask_.at(pos).literalTrail && taken < value.size() && value[taken] == mask_.at(pos).literal)
                ++taken;
            ++pos;
            continue;
        }
        int end = pos;
        while (end < mask_.size() && mask_.isInput(end))
            ++end;
        // A null closing char means the last run, which reads to the end of the value.
        const QChar closing = end < mask_.size() ? mask_.at(end).literal : QChar();
        QString part;
        int bytes = 0;
        // The value's characters up to the closing literal. When they are more than the
        // run holds, blanks and dashes give way first, leftmost first ("1-234-5678" in a
        // run of nine is "1234-5678"), so that no digit of a phone is lost.
        qsizetype stop = taken;
        while (stop < value.size() && (closing.isNull() || value[stop] != closing))
            ++stop;
        QString whole = value.mid(taken, stop - taken);
        const auto widthOf = [](const QString& text) {
            int sum = 0;
            for (QChar ch : text)
                sum += cp949Width(ch);
            return sum;
        };
        while (widthOf(whole) > end - pos) {
            const auto gap = std::find_if(whole.cbegin(), whole.cend(),
                                          [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('-'); });
            if (gap == whole.cend())
                break;
            whole.remove(gap - whole.cbegin(), 1);
        }
        // Once blanks and dashes are gone and the subfield fits, all of it is consumed up to its
        // closing literal.
        const bool fitsWhole = widthOf(whole) <= end - pos;
        if (fitsWhole) {
            part = whole;
            bytes = widthOf(whole);
            taken = int(stop);
        }
        // A subfield that still does not fit is cut at the run's width and the rest spills into
        // the next run. "20240501" fills 2024, then 05, then 01.
        while (!fitsWhole && taken < value.size() && (closing.isNull() || value[taken] != closing)) {
            const int width = cp949Width(value[taken]);
            if (bytes + width > end - pos)
                break;
            part += value[taken++];
            bytes += width;
        }
        // A right-aligned mask puts the part against the end of its run.
        int at = mask_.rightAligned() ? end - bytes : pos;
        for (QChar ch : part) {
            const int width = cp949Width(ch);
            if (width == 0)
                continue;
            put(at, ch == QLatin1Char(' ') ? mask_.blank() : ch, width);
            at += width;
        }
        pos = end;
    }
}

QChar MaskedText::shaped(int pos, QChar ch) const
{
    switch (mask_.at(pos).letterCase) {
    case EditMask::LetterCase::Upper:
        return ch.toUpper();
    case EditMask::LetterCase::Lower:
        return ch.toLower();
    default:
        return ch;
    }
}

bool MaskedText::fits(int pos, QChar ch, int width) const
{
    if (!mask_.accepts(pos, ch))
        return false;
    // A double-byte character needs both its positions to accept it; at the last position it never
    // fits.
    return width == 1 || (pos + 1 < mask_.size() && mask_.accepts(pos + 1, ch));
}

MaskedText::Typed MaskedText::type(int& caret, QChar ch)
{
    const int width = cp949Width(ch);
    // A caret at or past the end takes nothing; a negative caret is treated as 0.
    if (width == 0 || caret >= mask_.size())
        return Typed::Refused;
    int pos = std::max(caret, 0);
    // A separator typed by habit right behind the literal the caret just skipped: the
    // literal itself, or in a run of digits any separator ("02) 1234", "02 - 1234").
    if (pos > 0 && !mask_.isInput(pos - 1)
        && (mask_.at(pos - 1).literal == ch || (isSeparator(ch) && isDigitPosition(pos))))
        return Typed::SkippedLiteral;
    // Typing the literal the caret rests on moves the caret past it and changes no cell.
    if (!mask_.isInput(pos) && ch == mask_.at(pos).literal && !mask_.at(pos).literalTrail) {
        caret = caretAt(pos + cp949Width(ch));
        return Typed::SkippedLiteral;
    }
    pos = mask_.nextInput(pos);
    // The literal that closes the run typed into, typed ahead of time: the run ends
    // there. The rest of the run is blanked and the caret goes behind the literal,
    // also where the run would take the character ('#' takes a '-'): "02-" in a phone
    // box "####-#########" is "02  -", and the digits after it stay in their run
    // instead of being pushed one place on and out of the box. In a run of digits
    // any other separator typed behind a digit ends it the same way: "(02) " and
    // "02 " are "02  -" too.
    int literal = pos;
    // literal ends as the first non-input position at or after pos, the literal that closes the
    // run.
    while (literal < mask_.size() && mask_.isInput(literal))
        ++literal;
    const bool closes = literal < mask_.size() && !mask_.at(literal).literalTrail
                        && (mask_.at(literal).literal == ch
                            || (isSeparator(ch) && isDigitPosition(pos) && mask_.isInput(pos - 1)));
    if (closes) {
        blank(pos, literal);
        caret = caretAt(literal + cp949Width(mask_.at(literal).literal));
        return Typed::SkippedLiteral;
    }
    // Only the character's first position is checked for shaping: put stores the same shaped
    // character in both cells of a double-byte one.
    if (pos < mask_.size() && fits(pos, ch, width)) {
        put(pos, shaped(pos, ch), width);
        caret = caretAt(pos + width);
        return Typed::Entered;
    }
    return Typed::Refused;
}

bool MaskedText::isSeparator(QChar ch)
{
    // The null character is excluded, so a missing neighbour never counts as a separator.
    return !ch.isNull() && !ch.isLetterOrNumber();
}

bool MaskedText::isDigitPosition(int pos) const
{
    if (!mask_.isInput(pos))
        return false;
    const QChar d = mask_.at(pos).directive;
    return d == QLatin1Char('0') || d == QLatin1Char('9') || d == QLatin1Char('#');
}

void MaskedText::put(int pos, QChar ch, int width)
{
    // Clearing first removes any character the new one overlaps. Typing 'a' at 4 over a Hangul
    // character at 3 and 4 blanks both before 'a' is written.
    for (int p = pos; p < pos + width; ++p)
        clearCharacterAt(p);
    cells_[std::size_t(pos)] = {ch, false};
    if (width == 2)
        cells_[std::size_t(pos + 1)] = {ch, true};
}

void MaskedText::clearCharacterAt(int pos)
{
    // Only input cells are reset; a literal overlapped by the range keeps its character.
    const int start = characterStart(pos);
    const int width = characterWidth(start);
    for (int p = start; p < start + width; ++p)
        if (mask_.isInput(p))
            cells_[std::size_t(p)] = {mask_.blank(), false};
}

void MaskedText::blank(int from, int to)
{
    // The range is clamped, so callers may pass bounds past either end.
    from = std::max(from, 0);
    to = std::min(to, mask_.size());
    for (int pos = from; pos < to; ++pos)
        if (mask_.isInput(pos))
            clearCharacterAt(pos);
}

bool MaskedText::canHold(QChar ch) const
{
    // Punctuation never counts, so paste drops a separator no position takes without reporting it.
    if (!ch.isLetterOrNumber())
        return false;
    for (int pos = 0; pos < mask_.size(); ++pos)
        if (mask_.accepts(pos, ch))
            return true;
    return false;
}

bool MaskedText::squeezeLastRun()
{
    const int last = mask_.previousInput(mask_.size());
    if (last < 0)
        return false;
    int start = last;
    while (mask_.isInput(start - 1))
        --start;
    // Only a run whose every position takes digits may be squeezed, which keeps letters from
    // shifting.
    for (int pos = start; pos <= last; ++pos)
        if (!isDigitPosition(pos))
            return false;
    // Blanks before dashes: "1234 - 56" makes room as "1234- 56", then "1234-56".
    for (const bool blanks : {true, false})
        for (int pos = start; pos <= last; ++pos) {
            const QChar ch = cells_[std::size_t(pos)].ch;
            if (blanks ? ch != mask_.blank() && ch != QLatin1Char(' ') : ch != QLatin1Char('-'))
                continue;
            // One removal per call. In the run "12_4" the blank at index 2 goes, the 4 moves left
            // and the run becomes "124_".
            for (int p = pos; p < last; ++p)
                cells_[std::size_t(p)] = cells_[std::size_t(p + 1)];
            cells_[std::size_t(last)] = {mask_.blank(), false};
            return true;
        }
    return false;
}

MaskedText::Pasted MaskedText::paste(int caret, const QString& text)
{
    // A copy of the whole text is kept so that a paste losing any character can be undone in one
    // assignment.
    const MaskedText before = *this;
    Pasted pasted;
    const QString pastedText = text.trimmed();
    // The nearest character on a side of i that is no blank is an ASCII digit.
    const auto digitAt = [&pastedText](qsizetype i, int step) {
        for (i += step; i >= 0 && i < pastedText.size() && pastedText[i] == QLatin1Char(' '); i += step) {
        }
        return i >= 0 && i < pastedText.size() && pastedText[i] >= QLatin1Char('0') && pastedText[i] <= QLatin1Char('9');
    };
    for (qsizetype i = 0; i < pastedText.size(); ++i) {
        const QChar ch = pastedText[i];
        // A blank at the start of a run of digits ("( 02)") takes no place either.
        if (ch == QLatin1Char(' ') && isDigitPosition(caret) && !mask_.isInput(caret - 1))
            continue;
        if (type(caret, ch) != Typed::Refused)
            continue;
        // A point or dash that no position takes, before a digit or a dash behind
        // one, belongs to the number: a fraction, a sign ("1.5", "-3", "1,500-").
        // Passed over, it would join the digits into another number.
        const bool point = ch == QLatin1Char('.'), dash = ch == QLatin1Char('-');
        // The point or dash is recorded as lost, which later undoes the whole paste instead of
        // gluing "1.5" into "15".
        if ((point || dash) && (digitAt(i, 1) || (dash && digitAt(i, -1)))) {
            pasted.lost += ch;
            continue;
        }
        if (!canHold(ch))
            continue;
        // Out of room at the end of the box: a blank or dash of its last run makes room.
        const int last = mask_.previousInput(mask_.size());
        // With the caret past the last input position, squeezing frees the last cell, so the caret
        // goes back there and the character is typed again.
        if (caret > last && squeezeLastRun()) {
            caret = last;
            if (type(caret, ch) != Typed::Refused)
                continue;
        }
        pasted.lost += ch;
    }
    // Any lost character restores the snapshot, and the caret then stays 0 in the result.
    if (!pasted.lost.isEmpty()) {
        *this = before;
        return pasted;
    }
    pasted.caret = caret;
    return pasted;
}

QString MaskedText::slice(int from, int to) const
{
    QString part;
    // Literals are included; trail cells are skipped so each character appears once.
    for (int pos = std::max(from, 0); pos < std::min(to, mask_.size()); ++pos)
        if (!cells_[std::size_t(pos)].trail)
            part += cells_[std::size_t(pos)].ch;
    return part;
}

int MaskedText::characterStart(int pos) const
{
    // A trail cell belongs to the character that starts one position earlier. Position 0 is never
    // a trail.
    return pos > 0 && pos < mask_.size() && cells_[std::size_t(pos)].trail ? pos - 1 : pos;
}

int MaskedText::characterWidth(int pos) const
{
    // pos is expected to be a character start: the width is read from the trail flag of the next
    // cell.
    return pos + 1 < mask_.size() && cells_[std::size_t(pos + 1)].trail ? 2 : 1;
}

int MaskedText::caretAt(int pos) const
{
    // size() is a valid resting place (after the last character). Any other pos goes to its
    // character's start, then forward to the next input position.
    pos = std::clamp(pos, 0, mask_.size());
    if (pos == mask_.size())
        return pos;
    return mask_.nextInput(characterStart(pos));
}

int MaskedText::indexOf(int pos) const
{
    // This counts characters, not bytes: a Hangul character before pos adds one.
    int index = 0;
    for (int p = 0; p < std::min(pos, mask_.size()); ++p)
        if (!cells_[std::size_t(p)].trail)
            ++index;
    return index;
}

int MaskedText::positionOf(int index) const
{
    int seen = 0;
    for (int pos = 0; pos < mask_.size(); ++pos) {
        if (cells_[std::size_t(pos)].trail)
            continue;
        // An index past the last character maps to size().
        if (seen++ == index)
            return pos;
    }
    return mask_.size();
}

int MaskedText::firstInvalid() const
{
    for (int pos = 0; pos < mask_.size(); ++pos) {
        const Cell& cell = cells_[std::size_t(pos)];
        if (!mask_.isRequired(pos) || cell.trail)
            continue;
        // A space fails a required position except under 'C', which accepts a space as a
        // character. The blank character fails everywhere.
        if (cell.ch == mask_.blank()
            || (cell.ch == QLatin1Char(' ') && mask_.at(pos).directive != QLatin1Char('C')))
            return pos;
    }
    return -1;
}

bool MaskedText::isFilled(int pos) const
{
    if (!mask_.isInput(pos))
        return false;
    // A trail position reports the character it belongs to.
    const QChar ch = cells_[std::size_t(characterStart(pos))].ch;
    return ch != mask_.blank() && ch != QLatin1Char(' ');
}

int MaskedText::firstFree() const
{
    for (int pos = 0; pos < mask_.size(); ++pos)
        if (mask_.isInput(pos) && !isFilled(pos))
            return characterStart(pos);
    return mask_.size();
}

bool MaskedText::padRun(int& caret)
{
    // The caret must sit inside a run, with an input position on each side of it within that run.
    if (!mask_.isInput(caret) || !mask_.isInput(caret - 1))
        return false;
    int start = caret;
    while (mask_.isInput(start - 1))
        --start;
    int end = caret;
    while (mask_.isInput(end))
        ++end;
    // The run must be filled exactly in front of the caret, hold no double-byte character, and
    // take '0' at every position, or nothing changes.
    for (int pos = start; pos < end; ++pos)
        if (isFilled(pos) != (pos < caret) || cells_[std::size_t(pos)].trail || !mask_.accepts(pos, QLatin1Char('0')))
            return false;
    const int typed = caret - start;
    // Copying from the last typed cell backwards keeps overlapping moves intact. In a run at 5..6
    // with "5" at 5 and the caret at 6, cell 6 takes the 5 and cell 5 becomes '0', so the run
    // reads "05".
    for (int i = typed - 1; i >= 0; --i)
        cells_[std::size_t(end - typed + i)] = cells_[std::size_t(start + i)];
    for (int pos = start; pos < end - typed; ++pos)
        cells_[std::size_t(pos)] = {QLatin1Char('0'), false};
    // end+1 steps over a one-byte closing literal; for the last run, caretAt clamps it to size().
    caret = caretAt(end + 1);
    return true;
}

} // namespace nq
