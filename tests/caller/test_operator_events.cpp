// The operators' event texts: items by tag, from a character, with exclusions, the
// last match winning, and nothing read past the 19th item; what the LG U+ login,
// ring and channel events and the KT login codes come to.
#include "caller/operator_events.h"

#include <gtest/gtest.h>

using namespace nq;

namespace {

// n items "Kk:k" (1..n) and then the given ones.
QString items(int n, const QStringList& tail = {})
{
    // Item i is Ki:i, which matches none of the tags the tests ask for: items(2, {"X"}) is
    // K1:1|K2:2|X.
    QStringList all;
    for (int i = 1; i <= n; ++i)
        all << QStringLiteral("K%1:%1").arg(i);
    return (all + tail).join(QLatin1Char('|'));
}

} // namespace

TEST(OperatorEvent, ItemsByTag)
{
    // from is the 1-based position where the value starts: the tag's length plus one, or further
    // to skip a prefix, as EXTEN: with 12 skips SIP/1 and leaves 234. An item holding an excluded
    // tag is passed over even if it also holds the asked one, and the default comes back only when
    // no item has the tag.
    const struct {
        const char* text;
        const char* tag;
        int from;
        QStringList excluded;
        const char* want;
    } cases[] = {
        {"ISDIAL:0|CALLERID:0212345678", "CALLERID:", 10, {}, "0212345678"},
        {"ISDIAL:0|CALLERID:0212345678", "ISDIAL:", 8, {}, "0"},
        {"ISDIAL:0|CALLERID:0212345678", "UNIQUEID:", 10, {}, "-"},           // absent
        {"CALLERID:111|CALLERID:222", "CALLERID:", 10, {}, "222"},             // the last wins
        {"CALLERID:111|AGENT:CALLERID:222", "CALLERID:", 10, {"AGENT:"}, "111"},
        {"MSG:bad|DOMAIN:x MSG:y", "MSG:", 5, {"DOMAIN:"}, "bad"},
        {"", "CALLERID:", 10, {}, "-"},
        {"CALLERID:", "CALLERID:", 10, {}, ""},                                // empty value
        {"garbage without separators", "CALLERID:", 10, {}, "-"},
        {"STATUS:1||||EXTEN:SIP/1234", "EXTEN:", 12, {}, "234"},
    };
    for (const auto& c : cases) {
        const OperatorEvent event(QString::fromUtf8(c.text));
        EXPECT_EQ(event.value(QString::fromUtf8(c.tag), c.from, c.excluded, QStringLiteral("-")), QString::fromUtf8(c.want))
            << c.text << " / " << c.tag;
    }
}

TEST(OperatorEvent, ItemsPastTheNineteenthAreIgnored)
{
    // Twenty-five items are cut to kMaxItems.
    EXPECT_EQ(OperatorEvent(items(25)).items().size(), OperatorEvent::kMaxItems);
    // 19 items, the last holding the caller: read.
    EXPECT_EQ(OperatorEvent(items(18, {"CALLERID:0215550000"})).value("CALLERID:", 10), "0215550000");
    // A 20th item neither adds a caller nor overrides the first.
    EXPECT_EQ(OperatorEvent(items(19, {"CALLERID:0215550000"})).value("CALLERID:", 10), "");
    // The second CALLERID is item 20 (two items, seventeen, then it), so it is dropped and the
    // first caller stands.
    const LgRing ring = parseLgRing("ISDIAL:0|CALLERID:0215551111|" + items(17, {"CALLERID:0219999999"}));
    EXPECT_EQ(ring.direction, "0");
    EXPECT_EQ(ring.caller, "0215551111");
}

TEST(OperatorEvent, LgLoginResults)
{
    const struct {
        const char* text;
        bool loggedIn;
        const char* statusText;
    } cases[] = {
        {"STATUS:1|EXTEN:SIP/12345|CALLERID:07055567788|MSG:ok", true, "로그인 성공함 전화번호(07055567788)  내선번호(2345)"},
        {"STATUS:00|CALLERID:1", true, "로그인 성공함 전화번호(1)  내선번호()"},   // above "0" as text
        {"STATUS:0|MSG:wait", false, "로그인 실패함 ( wait )"},
        {"STATUS:-1|MSG:x", false, "로그인 실패함 ( 계정없음 )"},
        {"STATUS:-2|MSG:x", false, "로그인 실패함 ( 패스워드 오류 )"},
        {"STATUS:-9|MSG:서버 점검중|DOMAIN:lg MSG:no", false, "로그인 실패함 ( 서버 점검중 )"},
        {"", false, "로그인 실패함 (  )"},
    };
    // A STATUS above 0 logs in, with the extension taken as the digits past SIP/1 (12345 gives
    // 2345); -1 and -2 fail with fixed reasons, other failures show the MSG item while skipping
    // the one inside DOMAIN, and an empty text fails with an empty reason.
    for (const auto& c : cases) {
        const LgLoginResult r = parseLgLoginResult(QString::fromUtf8(c.text));
        EXPECT_EQ(r.loggedIn, c.loggedIn) << c.text;
        EXPECT_EQ(r.statusText, QString::fromUtf8(c.statusText)) << c.text;
    }
}

TEST(OperatorEvent, RingAndChannelPeers)
{
    // Without ISDIAL the direction is X.
    EXPECT_EQ(parseLgRing("CALLERID:0212345678").direction, "X");
    EXPECT_EQ(parseLgRing("ISDIAL:1|CALLERID:0212345678").direction, "1");
    // Items that carry CALLERID: inside another tag, here UNIQUEID and INEXTEN, are not taken for
    // the caller.
    EXPECT_EQ(lgRingPeer(OperatorEvent("ISDIAL:0|UNIQUEID:CALLERID:9|CALLERID:0212345678|INEXTEN:CALLERID:7")),
              "0212345678");
    // In the same way, CALLER1ID: inside CALLER2ID is skipped, and a CHANNEL1 item yields no peer.
    EXPECT_EQ(lgChannelPeer(OperatorEvent("CHANNELLIST|CALLER1ID:0311112222|CALLER2ID:CALLER1ID:5")), "0311112222");
    EXPECT_EQ(lgChannelPeer(OperatorEvent("CHANNEL1:CALLER1ID:1")), "");
}

TEST(OperatorEvent, KtLoginCodes)
{
    const struct {
        int code;
        const char* caption;
        const char* page;
    } cases[] = {{200, "서버요청성공", "서버로 요청성공함"},
                 {301, "다른위치사용", "다른 위치에서 로그인"},
                 {505, "인증키타입", "인증키 타입이 틀릴 경우"},
                 {406, "기타요청실패", "기타 요청 실패"},
                 {-1, "기타요청실패", "기타 요청 실패"}};
    // 406 and -1 both fall to the generic texts.
    for (const auto& c : cases) {
        EXPECT_EQ(ktCaptionText(c.code), QString::fromUtf8(c.caption)) << c.code;
        EXPECT_EQ(ktPageText(c.code), QString::fromUtf8(c.page)) << c.code;
    }
}
