// What the telephone operators' clients tell us, as plain values: the LG U+ lines'
// event texts ("KEY:value|KEY:value|..."), split once and read by item, and the
// texts the KT client's login codes stand for. The call window and the settings
// window read the same events through these; nothing here holds state or talks to
// a client.
//
// An event text holds at most 19 items: the items after the 19th are ignored, so a
// longer text never overrides what the first 19 said.
//
//     const OperatorEvent event(text);
//     const QString caller = event.value("CALLERID:", 10);   // from its 10th character
#pragma once

#include <QString>
#include <QStringList>

namespace nq {

class OperatorEvent {
public:
    static constexpr int kMaxItems = 19;

    explicit OperatorEvent(const QString& text);

    const QStringList& items() const { return items_; }
    // Whether an item holds `tag` (and none of `excluded`).
    bool has(const QString& tag, const QStringList& excluded = {}) const;
    // The text of the item holding `tag` and none of `excluded`, from its character
    // `from` (counted from 1) to its end; the items are read in order and the last
    // that matches wins. `absent` when no item matches.
    QString value(const QString& tag, int from, const QStringList& excluded = {}, const QString& absent = {}) const;

private:
    QStringList items_;
};

// An LG U+ login result: "STATUS:", "EXTEN:", "CALLERID:" and "MSG:" (an item
// holding "DOMAIN:" is no message).
struct LgLoginResult {
    QString status, extension, callerId, message;
    bool loggedIn = false;   // a status above "0", compared as text
    QString statusText;      // what the settings window shows for the line
};
LgLoginResult parseLgLoginResult(const QString& text);

// An LG U+ ring as the call window reads it: the direction ("0" incoming, "X" when
// the event says nothing) and the caller's number as sent.
struct LgRing {
    QString direction;
    QString caller;
};
LgRing parseLgRing(const QString& text);

// The peer of an LG U+ ring or channel list as the settings window reads it (items
// that belong to another channel, extension or agent excepted); empty when none.
QString lgRingPeer(const OperatorEvent& event);
QString lgChannelPeer(const OperatorEvent& event);

// The KT client's login codes: the short text the call window puts in its caption,
// and the longer one the settings window shows.
QString ktCaptionText(int code);
QString ktPageText(int code);

} // namespace nq
