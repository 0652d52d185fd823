// The memo search's work apart from its window: the search words of a typed text,
// the owner's number a memo file is named by, and whether a memo file holds every
// word (with the memo as rich text, each word's first place in red).
//
// Memo files are code page 949 text under the data folder's MEMO, named
// "<table code>-<number>.TXT" (KVC-17.TXT).
#pragma once

#include <QString>
#include <QStringList>

namespace nq {

inline constexpr int kMemoScanMaxWords = 100;

// The words of the text, split at every ",": the trimmed text's parts as they stand
// (a blank after a comma belongs to the next word), a final comma ending nothing,
// an empty part kept as an empty word (which no memo holds). At most 100 words.
QStringList SplitMemoWords(const QString& text);

// The owner's number a memo file name gives, right-aligned in ten characters; empty
// when the name is not "<tableCode>-<something>.<3 letters>".
QString MemoFileKey(const QString& fileName, const QString& tableCode);

struct MemoMatch {
    bool hit = false;        // every word was found, or the file could not be read
    bool unreadable = false;
    QStringList lines;       // the memo's lines that are not blank, as they stand
    QString html;            // the lines as rich text, the words' first places in red
};

// Reads the memo and tests the words in order (exact, letter case counts) until
// one is missing. An unreadable file is a hit whose text ends in "메모파일오류".
MemoMatch MatchMemoFile(const QString& path, const QStringList& words);

// The extra height of a memo's grid row: 18 pixels for each line beyond two.
inline int MemoRowExtraHeight(int lines)
{
    return lines > 2 ? lines * 18 - 36 : 0;
}

} // namespace nq
