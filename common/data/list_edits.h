// One seat's edits of a list kept in the places of one record (a customer's
// documents, a planner day's time slots), laid onto the list as it is stored now.
// Another seat may have added, changed, emptied or moved entries since this seat
// read the list; only the places this seat changed are written, and each change is
// made on the entry it began on, found by what that entry held, never by its number.
//
// Owns nothing and reads no table: the caller reads the stored list under its lock,
// applies the edits, and writes the places that came out different.
//
//     QVector<Doc> now = storedDocs(table);                // under the record's lock
//     ApplyListEdits(shown, edited, now, sameFile, isBlank);
//     if (packed(now).size() > kRows) refuse; else write(now);
#pragma once

#include <QVector>

#include <algorithm>

namespace nq {

// The place of the first entry of `entries` that `matches` takes and no earlier
// step claimed: `preferred` first, then in order; -1 when there is none.
template <class Entry, class Matches>
qsizetype FindUnclaimed(const QVector<Entry>& entries, const QVector<bool>& claimed, qsizetype preferred,
                        const Matches& matches)
{
    if (preferred >= 0 && preferred < entries.size() && !claimed[preferred] && matches(entries[preferred]))
        return preferred;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (!claimed[i] && matches(entries[i]))
            return i;
    return -1;
}

// Lays the seat's edits onto `stored`. `shown` is the list as the seat read it when
// the edit began and `edited` the same places as the seat holds them now (places
// past the end of either count as blank). A place the seat left as shown is not
// touched. A changed entry is looked for in `stored`: an entry equal to the one
// shown (the same place first), else one `same(stored, shown)` takes for it (an
// entry another seat changed meanwhile: the later save stands), and it becomes the
// edited one (blank where the seat emptied it). An entry typed into a blank place,
// or one no longer found (another seat emptied it: this seat's change keeps it),
// goes into a blank place, the same place first, else it is appended: the caller
// refuses a list grown past its places. A place this seat wrote is not taken again.
template <class Entry, class Same, class Blank>
void ApplyListEdits(const QVector<Entry>& shown, const QVector<Entry>& edited, QVector<Entry>& stored, Same same,
                    Blank blank)
{
    const Entry none{};
    const qsizetype places = std::max(shown.size(), edited.size());
    QVector<bool> written(stored.size(), false);
    const auto find = [&](qsizetype preferred, const auto& matches) {
        return FindUnclaimed(stored, written, preferred, matches);
    };
    for (qsizetype i = 0; i < places; ++i) {
        const Entry& was = i < shown.size() ? shown[i] : none;
        const Entry& now = i < edited.size() ? edited[i] : none;
        if (was == now)
            continue;
        qsizetype at = -1;
        if (!blank(was)) {
            at = find(i, [&](const Entry& e) { return e == was; });
            if (at < 0)
                at = find(i, [&](const Entry& e) { return !blank(e) && same(e, was); });
        }
        if (at < 0) {
            if (blank(now))
                continue;   // emptied here, already gone there
            at = find(i, [&](const Entry& e) { return blank(e); });
        }
        if (at < 0) {
            stored.append(now);
            written.append(true);
            continue;
        }
        stored[at] = now;
        written[at] = true;
    }
}

} // namespace nq
