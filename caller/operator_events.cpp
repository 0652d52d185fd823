/*
 * Splits an LG U+ event text on "|" once, keeping at most kMaxItems items, then reads items by
 * substring match. has() and value() scan every item; value() keeps the last match and cuts it
 * from a 1-based character position. The login, ring and peer parsers call value() with fixed tags
 * and offsets, each offset being the tag's length plus one so the cut starts right after the tag.
 * KT login codes map through a fixed table to two texts, with a fallback for unknown codes.
 */
#include "caller/operator_events.h"

namespace nq {

OperatorEvent::OperatorEvent(const QString& text)
    : items_(text.split(QLatin1Char('|')))
{
    // Keeps items 1 to 19. For a text with 25 items, items 20 to 25 are dropped.
    if (items_.size() > kMaxItems)
        items_.erase(items_.begin() + kMaxItems, items_.end());
}

namespace {

bool matches(const QString& item, const QString& tag, const QStringList& excluded)
{
    // The tag may appear anywhere in the item, not only at its start: "EXTEN:" also matches
    // "INEXTEN:5". The exclusion lists exist to rule out such items.
    if (!item.contains(tag))
        return false;
    for (const QString& other : excluded)
        if (item.contains(other))
            return false;
    return true;
}

} // namespace

bool OperatorEvent::has(const QString& tag, const QStringList& excluded) const
{
    for (const QString& item : items_)
        if (matches(item, tag, excluded))
            return true;
    return false;
}

QString OperatorEvent::value(const QString& tag, int from, const QStringList& excluded, const QString& absent) const
{
    QString found = absent;
    for (const QString& item : items_)
        if (matches(item, tag, excluded))
            found = item.mid(from - 1);
    return found;
}

LgLoginResult parseLgLoginResult(const QString& text)
{
    const OperatorEvent event(text);
    LgLoginResult r;
    r.status = event.value(QStringLiteral("STATUS:"), 8);
    r.extension = event.value(QStringLiteral("EXTEN:"), 12);
    r.callerId = event.value(QStringLiteral("CALLERID:"), 10);
    // An item that holds both "MSG:" and "DOMAIN:" is not taken as the message.
    r.message = event.value(QStringLiteral("MSG:"), 5, {QStringLiteral("DOMAIN:")});
    // The comparison is on text: "1" and "10" are above "0", while "-1" and "" are below it, since
    // '-' sorts before '0'.
    r.loggedIn = r.status.compare(QLatin1String("0")) > 0;
    if (r.loggedIn)
        r.statusText = "로그인 성공함 전화번호(" + r.callerId + ")  내선번호(" + r.extension + ")";
    else if (r.status == QLatin1String("-1"))
        r.statusText = QStringLiteral("로그인 실패함 ( 계정없음 )");
    else if (r.status == QLatin1String("-2"))
        r.statusText = QStringLiteral("로그인 실패함 ( 패스워드 오류 )");
    else
        r.statusText = "로그인 실패함 ( " + r.message + " )";
    return r;
}

LgRing parseLgRing(const QString& text)
{
    const OperatorEvent event(text);
    // With no ISDIAL item, the direction is "X". left(1) keeps only the first character, so
    // "ISDIAL:0" gives "0".
    return {event.value(QStringLiteral("ISDIAL:"), 8, {}, QStringLiteral("X")).left(1),
            event.value(QStringLiteral("CALLERID:"), 10)};
}

QString lgRingPeer(const OperatorEvent& event)
{
    // Items naming another channel, extension, agent or call id are skipped, so only a bare
    // CALLERID item gives the peer.
    static const QStringList others{QStringLiteral("CHANNEL:"), QStringLiteral("RECHANNEL:"),
                                    QStringLiteral("INEXTEN:"), QStringLiteral("AGENT:"),
                                    QStringLiteral("UNIQUEID:")};
    return event.value(QStringLiteral("CALLERID:"), 10, others);
}

QString lgChannelPeer(const OperatorEvent& event)
{
    static const QStringList others{QStringLiteral("CHANNELLIST"), QStringLiteral("CHANNEL1:"),
                                    QStringLiteral("CHANNEL2:"),   QStringLiteral("CALLER2ID:"),
                                    QStringLiteral("INEXTEN:"),    QStringLiteral("UNIQUEID1:"),
                                    QStringLiteral("UNIQUEID2:")};
    // "CALLER1ID:" has 10 characters, so the cut starts at character 11.
    return event.value(QStringLiteral("CALLER1ID:"), 11, others);
}

namespace {

// A KT code with its short caption text and its longer page text.
struct KtText {
    int code;
    const char* caption;
    const char* page;
};

const KtText kKtTexts[] = {
    {200, "서버요청성공", "서버로 요청성공함"},
    {301, "다른위치사용", "다른 위치에서 로그인"},
    {401, "미등록아이디", "미등록 아이디로 로그인"},
    {402, "비번오류5회", "비밀번호 오류횟수 초과(5회 제한)"},
    {403, "임시비번로그인", "임시비밀번호 로그인"},
    {404, "임시비번설정", "임시비밀번호 설정"},
    {405, "비밀번호오류", "비밀번호 오류"},
    {407, "접속IP오류", "접속 IP 오류"},
    {408, "미등록PC", "미등록 PC"},
    {500, "기타http실패", "기타(https/http 요청실패)"},
    {502, "협정만료일", "협정 만료일이 지났음"},
    {503, "인증키유효기간", "인증키 유효기간이 지났음"},
    {504, "인증키비활성", "인증키 비활성"},
    {505, "인증키타입", "인증키 타입이 틀릴 경우"},
};

const KtText* ktText(int code)
{
    // A linear search that returns the first entry with that code. Codes missing from the table
    // give nullptr.
    for (const KtText& t : kKtTexts)
        if (t.code == code)
            return &t;
    return nullptr;
}

} // namespace

QString ktCaptionText(int code)
{
    const KtText* t = ktText(code);
    // Any code not in the table, such as the -1 an uninstalled client's login returns, gets the
    // generic failure caption.
    return t ? QString::fromUtf8(t->caption) : QStringLiteral("기타요청실패");
}

QString ktPageText(int code)
{
    const KtText* t = ktText(code);
    return t ? QString::fromUtf8(t->page) : QStringLiteral("기타 요청 실패");
}

} // namespace nq
