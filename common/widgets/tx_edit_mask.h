// The edit-mask engine behind TxEdit, as plain logic (no widget): parsing of the
// three-field mask "mask;save-literals;blank", the masked text with its input and
// literal positions, typing, blanking, pasting and validation.
//
// Positions count code page 949 bytes, as every width in the stored data does: a
// Hangul character fills two consecutive input positions, and no operation ever
// leaves half of one behind.
#pragma once

#include <QChar>
#include <QString>
#include <vector>

namespace nq {

// Bytes a character takes in code page 949: 1 for ASCII, 2 for a double-byte
// character, 0 for one that code page 949 cannot hold.
int cp949Width(QChar ch);

class EditMask {
public:
    enum class LetterCase { Keep, Upper, Lower };

    struct Position {
        QChar directive;   // input directive (L l A a C c 0 9 #); null for a literal
        QChar literal;     // the literal shown (first half of a double-byte literal)
        bool literalTrail = false;   // second byte of a double-byte literal
        LetterCase letterCase = LetterCase::Keep;
    };

    EditMask() = default;
    explicit EditMask(const QString& format);

    bool isEmpty() const { return positions_.empty(); }
    int size() const { return int(positions_.size()); }   // the character count, in bytes
    bool rightAligned() const { return rightAligned_; }
    bool saveLiterals() const { return saveLiterals_; }
    QChar blank() const { return blank_; }

    const Position& at(int pos) const { return positions_[std::size_t(pos)]; }
    bool isInput(int pos) const { return pos >= 0 && pos < size() && !at(pos).directive.isNull(); }
    bool isRequired(int pos) const;
    bool accepts(int pos, QChar ch) const;

    // The first input position at or after pos (size() when none).
    int nextInput(int pos) const;
    // The last input position before pos (-1 when none).
    int previousInput(int pos) const;

private:
    std::vector<Position> positions_;
    bool rightAligned_ = false;
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
};

class MaskedText {
public:
    enum class Typed { Entered, SkippedLiteral, Refused };

    explicit MaskedText(const EditMask& mask = EditMask());

    const EditMask& mask() const { return mask_; }

    // The text as shown: unfilled input positions hold the blank character.
    QString display() const;
    // The value: blanks read as spaces; literals kept when the mask saves them,
    // otherwise only the input characters with trailing blanks (leading ones for a
    // right-aligned mask) dropped.
    QString text() const;
    // The input characters only, blanks as spaces, trimmed as text() trims them.
    QString inputCharacters() const;

    // Sets the value: with saved literals it is aligned to the mask subfield by
    // subfield (a subfield's text wider than its run loses blanks and dashes before
    // anything else); otherwise its characters fill the input positions in order.
    void setText(const QString& value);
    void setInputCharacters(const QString& characters);

    // Types one character at caret; on success caret moves to the next input position.
    // The literal closing the run at caret ends the run: its rest is blanked and the
    // caret moves behind the literal. In a run of digits any separator (a character
    // that is no letter or digit: blank, dash, parenthesis, point) typed behind a
    // digit of the run ends it the same way, and one typed right behind a literal
    // is passed over.
    Typed type(int& caret, QChar ch);
    // Blanks the input positions in [from, to), widened to whole characters.
    void blank(int from, int to);
    struct Pasted {
        int caret = 0;   // behind the pasted text
        QString lost;    // letters and digits the box could hold that found no place
    };
    // Feeds text (its surrounding blanks dropped) through the mask from caret as if
    // typed; what a position cannot take is passed over and takes no place. When a
    // letter or digit finds no room at the end of the box, a blank or dash of the last
    // run of digits gives way to it. When one still finds no place, or a point or
    // dash that no position takes belongs to a number (before a digit, or a dash
    // behind one: "1.5", "-3" in a box of digits), nothing is pasted: the text stays
    // as it was and lost names what would have been cut or passed over.
    Pasted paste(int caret, const QString& text);
    // The shown characters of [from, to).
    QString slice(int from, int to) const;

    // The position where the character covering pos starts.
    int characterStart(int pos) const;
    // Bytes of the character at pos (1 or 2).
    int characterWidth(int pos) const;
    // Where a caret at pos rests: on a character start, off literals, at most size().
    int caretAt(int pos) const;

    // Index in display() of a position, and back.
    int indexOf(int pos) const;
    int positionOf(int index) const;

    // The first required position that is not filled, or -1.
    int firstInvalid() const;

    // Whether an input position holds a character (not the blank character, not a space).
    bool isFilled(int pos) const;
    // The first input position that holds no character, or size() when every one does.
    int firstFree() const;
    // Right-aligns what was typed into the run of input positions the caret is in and
    // fills the positions in front of it with '0' ("5" in a run of two becomes "05"),
    // then moves the caret behind the literal that closes the run. Only when the run
    // is filled up to the caret and empty from it on; false, changing nothing, otherwise.
    bool padRun(int& caret);

private:
    struct Cell {
        QChar ch;
        bool trail = false;   // second byte of a double-byte character
    };

    void put(int pos, QChar ch, int width);
    void clearCharacterAt(int pos);
    QChar shaped(int pos, QChar ch) const;
    bool fits(int pos, QChar ch, int width) const;
    // A character that is no letter or digit.
    static bool isSeparator(QChar ch);
    // An input position that takes digits only, or digits and signs ('0', '9', '#').
    bool isDigitPosition(int pos) const;
    // A letter or digit some input position of the mask takes.
    bool canHold(QChar ch) const;
    // Takes the first blank (else the first dash) out of the last run, of digits only,
    // the rest of the run moving one place to the left; false when it has neither.
    bool squeezeLastRun();

    EditMask mask_;
    std::vector<Cell> cells_;
};

} // namespace nq
