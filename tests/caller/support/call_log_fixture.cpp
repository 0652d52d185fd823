#include "support/call_log_fixture.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"

#include <gtest/gtest.h>

namespace nq::test {

IncomingCall deviceCall(const QString& number, const QString& dateTime, const QString& key)
{
    IncomingCall c;
    c.port = 1;
    c.line = 1;
    c.dateTime = dateTime;
    c.number = number;
    c.callKey = key;
    return c;
}

std::map<QString, int> loggedCallKeys()
{
    QtTable t;
    EXPECT_TRUE(OpenTableKVCIDT(GetDataFolder(), t, false, false).ok());
    std::map<QString, int> keys;
    EXPECT_TRUE(t.setOrder(0).ok());
    for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
        ++keys[t.trimmed("CIDSNUM")];
    return keys;
}

} // namespace nq::test
