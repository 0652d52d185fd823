// One text that two seats changed at once (a memo), merged by its lines: the text
// as this seat read it when its change began, as this seat holds it now, and as it
// is stored now (another seat saved it meanwhile). Where the two changed different
// lines both changes are kept; where both changed the same lines differently there
// is no merge, and the caller refuses its save by name.
//
// Owns nothing; it reads and writes no file or table, shows no message.
//
//     const std::optional<QStringList> merged = MergeLines(shown, typed, storedNow);
//     if (!merged) refuse(kMemoChangedElsewhere); else save(*merged);
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace nq {

// The three-way merge of `mine` and `theirs`, both made from `base`. A line changed,
// removed or added on one side only is taken from that side; lines changed alike on
// both sides are taken once; lines that both sides added at the same place (neither
// changed a line there) are all kept, the stored side's first. Where the two sides
// changed one line, or lines that overlap, differently: nothing.
std::optional<QStringList> MergeLines(const QStringList& base, const QStringList& mine, const QStringList& theirs);

// The same for whole texts, split at '\n'; a CR before it is no part of a line. The
// merged text ends its lines as `mine` does (CR LF when it holds one, else LF).
std::optional<QString> MergeText(const QString& base, const QString& mine, const QString& theirs);

// What a refused save of a memo says: another PC changed the same lines meanwhile,
// and what the shop does about it. `what` names the memo ("메모", "거래처 메모").
QString MemoChangedElsewhere(const QString& what);

} // namespace nq
