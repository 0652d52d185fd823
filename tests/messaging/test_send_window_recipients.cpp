// Every send window sends to the recipients it showed when its list opened it, and
// keeps what the shop typed into it: seeded sequences over the e-mail window and the
// four SMS vendor windows, each opened by a group request over a list of customers,
// then minimised and brought back, hidden and shown, covered, the list's records
// changed and deleted through another data set, the list narrowed and closed, rows
// and letters typed between. What reaches the peer (a real SMTP server, the vendors'
// local HTTP servers and component fakes) is compared with what the window showed
// as it opened and what was typed into it.
#include "messaging/form_kv_mail_send.h"
#include "messaging/form_kv_sms_msoft_call.h"
#include "messaging/form_kv_sms_munjane.h"
#include "messaging/form_kv_sms_namoo_call.h"
#include "messaging/form_kv_sms_surem_call.h"

#include "common/data/customer_tables.h"
#include "common/data/mail_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/tx_sms.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "messaging/mail_sending.h"
#include "messaging/tx_sms_dispatch.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/shell_service.h"
#include "platform/text.h"
#include "support/local_http_server.h"
#include "support/sms_component_fakes.h"
#include "support/smtp_peer.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace nq;
using nq::test::click;
using nq::test::control;

namespace {

// Customers 1..6 are written each round. Step choices pick among them with bounded(kCustomers).
constexpr int kCustomers = 6;

// A phone or address as the peers and the window compare it: digits of a phone,
// an address as written.
QString normal(const QString& text)
{
    // For example, "010-2000-0001" becomes "01020000001" and "c1@test" stays as written. A text is
    // taken as an address only if it holds '@'.
    const QString t = text.trimmed();
    return t.contains('@') ? t : QString(t).remove(QRegularExpression("[^0-9]"));
}

QStringList sorted(QStringList list)
{
    // Both sides are normalised and sorted, so comparisons ignore order, hyphens and surrounding
    // spaces.
    for (QString& s : list)
        s = normal(s);
    std::sort(list.begin(), list.end());
    return list;
}

// A send window as the shop meets it.
struct SendWindow {
    // This name appears in the scoped trace, and "e-mail" also selects the body check after
    // sending.
    const char* name;
    std::function<QWidget*(QtTable& list)> open;          // by the list's group request
    std::function<QStringList(QWidget*)> shown;            // the recipients it lists
    std::function<void(QWidget*, int row, const QString& address)> typeRow;   // none: no grid to type into
    // A plain function pointer is enough here, since no letter finder captures any state.
    QPlainTextEdit* (*letter)(QWidget*);
    std::function<void(QWidget*)> send;
    std::function<QStringList()> reached;                  // at the peer, so far
};

class SendWindowRecipients : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        // Each test starts with empty mail-template and customer tables and an existing settings
        // folder.
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVMAIL.DBF"), mailTemplateFields());
        test::createTable(dataFile("NQM.DBF"), nqmFields());
        ASSERT_TRUE(ensureSettingsFolder());
    }

    // Keys of this PC's settings ("section/key=value" lines), beside the data folder's.
    void writeUserIni(const QString& lines)
    {
        IniFile ini(settingsFile("KVUSER.INI"));
        for (const QString& line : lines.split('\n', Qt::SkipEmptyParts))
            ASSERT_TRUE(ini.writeString(line.section('/', 0, 0), line.section('/', 1).section('=', 0, 0),
                                        line.section('=', 1)).ok());
    }

    // The list: customers 1..kCustomers with a mobile and an address each, those of
    // an earlier round deleted.
    void addCustomers()
    {
        QtTable t;
        const xb::Status opened = OpenTableNQM(dataDir(), t, true, false);
        ASSERT_TRUE(opened.ok()) << opened.message();
        // Records left by an earlier seed are deleted one at a time under lock and committed, so
        // only this round's customers stay live.
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip()) {
            ASSERT_TRUE(t.lockRecord().ok());
            ASSERT_TRUE(t.deleteRecord().ok());
            ASSERT_TRUE(t.unlockRecord().ok());
            ASSERT_TRUE(t.commit().ok());
        }
        // The list is cleared so that records[n-1] is always customer n of this round.
        records.clear();
        for (int n = 1; n <= kCustomers; ++n) {
            ASSERT_TRUE(t.append().ok());
            ASSERT_TRUE(t.setText("KVM01", QStringLiteral("고객%1").arg(n)).ok());
            ASSERT_TRUE(t.setText("KVM05", QString::number(n)).ok());
            // For example, n = 3 gives "010-2000-0003". KVM05 holds n, the key the group job and
            // the filter use, and KVM49 is the field the job names as its SMS field.
            ASSERT_TRUE(t.setText("KVM12", QStringLiteral("010-2000-%1").arg(n, 4, 10, QChar('0'))).ok());
            ASSERT_TRUE(t.setText("KVM18", QStringLiteral("c%1@test").arg(n)).ok());
            ASSERT_TRUE(t.setText("KVM49", "1").ok());
            // The record number is kept so elsewhere() can go straight to the customer.
            records << t.recNo();
            ASSERT_TRUE(t.unlockRecord().ok());
            ASSERT_TRUE(t.commit().ok());
        }
    }

    // Record n changed or deleted through a data set of its own, as another window does.
    void elsewhere(int n, const std::function<xb::Status(QtTable&)>& act)
    {
        // A data set separate from the window's list is used, so the change reaches the file but
        // not the list's cursor. The window is expected to keep what it showed anyway.
        QtTable t;
        const xb::Status opened = OpenTableNQM(dataDir(), t, false, false);
        ASSERT_TRUE(opened.ok()) << opened.message();
        ASSERT_TRUE(t.go(records.value(n - 1)).ok());
        ASSERT_TRUE(t.lockRecord().ok());
        ASSERT_TRUE(act(t).ok());
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }

    QList<std::uint32_t> records;   // of customers 1..kCustomers
    MessageRecorder messages;
    RecordingShellService shell;
};

QStringList listedPhones(QWidget* w)
{
    // Only items with a mobile number in this form count, so list lines without one are skipped.
    static const QRegularExpression phone(QStringLiteral("01\\d-\\d{3,4}-\\d{4}"));
    QStringList phones;
    auto* names = control<QListWidget>(w, "ListBoxNames");
    for (int i = 0; i < names->count(); ++i)
        if (const auto m = phone.match(names->item(i)->text()); m.hasMatch())
            phones << m.captured();
    return phones;
}

QPlainTextEdit* smsMemo(QWidget* w)
{
    return control<QPlainTextEdit>(w, "MemoMessage");
}

// A group job of the list, as the lists hand it to the dispatcher.
void sendGroup(QtTable& list)
{
    TxSMS job;
    job.Mode = QStringLiteral("A");
    job.DataSet = &list;
    job.KeyField = QStringLiteral("KVM05");
    job.SmsField = QStringLiteral("KVM49");
    job.Name = QStringLiteral("KVM01");
    job.Phone = QStringLiteral("KVM12");
    // The dispatcher is expected to report that it handed the job to a window.
    EXPECT_EQ(SendSms(job), 1);
}

// The numbers of a form post's sRecv ("a|b|c", percent-encoded).
QStringList posted(const QByteArray& body)
{
    // For example, "a=1&sRecv=010%7C011&b=2" gives "010|011" after decoding and then ["010",
    // "011"]. The 6 skips "sRecv=", and empty pieces are dropped.
    const int at = int(body.indexOf("sRecv="));
    if (at < 0)
        return {};
    const QByteArray value = QByteArray::fromPercentEncoding(body.mid(at + 6).split('&').at(0));
    return QString::fromLatin1(value).split('|', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(SendWindowRecipients, WhatIsSentIsWhatTheWindowShowedAndWhatWasTypedIntoIt)
{
    // The clock is fixed so date and time fields are the same on every run.
    ScopedFixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    test::SmtpPeer smtp;
    LocalHttpServer munjaneServer;
    // Each vendor path answers with a canned reply, so login, balance and send all succeed against
    // the local servers.
    munjaneServer.reply("/csmember/Login_proc.asp", "1|A7");
    munjaneServer.reply("/csmember/CashCheck_proc.asp", "1|100000|18.5|40|200|3");
    munjaneServer.reply("/csmember/SendGroupMsg_Proc.asp", "1|100|0");
    LocalHttpServer msoftServer;
    msoftServer.reply("/member/Login_proc.asp", "1");
    msoftServer.reply("/member/CashCheck_proc.asp", "100000");
    msoftServer.reply("/member/price_proc.asp", "20|50|200");
    msoftServer.reply("/sendmsg/SendMsg_Proc.asp", "1");
    // These are set when the windows are made and owned by their backends. They are read only
    // while that window is alive.
    test::FakeSuremSms* surem = nullptr;
    test::FakeNamoo* namoo = nullptr;

    // Credentials for every vendor are written together with the local servers' base addresses.
    // Only the code passed in differs between windows.
    const auto ini = [&](const char* code) {
        writeUserIni("SMS/SMS=" + QString(code) +
                     "\nSMS/User5ID=me\nSMS/User5Pass=pw\nSMS/User4ID=me\nSMS/User4Pass=pw\nSMS/UserSID=me\n"
                     "SMS/UserSPass=pw\nSMS/UserNID=me\nSMS/UserNPass=pw\nSMS/OKTele=Y\nSMS/UserTele=02-555-0000\n"
                     "WEB/MunjaneSite=" + munjaneServer.base() + "\nWEB/MSoftSite=" + msoftServer.base());
    };
    // This is the one open window. Resetting it destroys the previous window before a new one
    // takes its place.
    std::unique_ptr<QWidget> window;
    const auto smsWindow = [&](const char* name, const char* code, std::function<QWidget*()> make,
                               std::function<QStringList()> reached) {
        return SendWindow{name,
                          [=, &window](QtTable& list) {
                              // The settings come first, then the window registers with the
                              // dispatcher, and only then is the group job sent. The job reaches
                              // the registered window.
                              ini(code);
                              window.reset(make());
                              sendGroup(list);
                              return window.get();
                          },
                          listedPhones, {}, smsMemo,
                          [](QWidget* w) { ASSERT_TRUE(click(w, "SpeedButtonSendOK")); },
                          std::move(reached)};
    };
    const std::vector<SendWindow> windows = {
        {"e-mail",
         [&](QtTable& list) {
             // The mail account points at the local SMTP peer's port.
             EXPECT_TRUE(SaveMailAccount({"127.0.0.1", QString::number(smtp.port()), "mailer", "secret", "shop@test"}));
             auto* mail = new FormKVMailSend;
             window.reset(mail);
             // As the shell hands a request over: hidden, told, shown.
             mail->hide();
             mail->Mode = "A";
             mail->Name = "KVM01";
             mail->EMail = "KVM18";
             mail->DataSet = &list;
             mail->show();
             return mail;
         },
         [](QWidget* w) {
             QStringList addresses;
             QTableWidget* grid = static_cast<FormKVMailSend*>(w)->grid();
             // Column 1 holds addresses. Rows without an '@' in that column are not counted as
             // recipients.
             for (int r = 0; r < grid->rowCount(); ++r)
                 if (grid->item(r, 1) && grid->item(r, 1)->text().contains('@'))
                     addresses << grid->item(r, 1)->text().trimmed();
             return addresses;
         },
         [](QWidget* w, int row, const QString& address) {
             QTableWidget* grid = static_cast<FormKVMailSend*>(w)->grid();
             // This writes into existing cells of the row after the last shown one. Column 2 is
             // marked "typed".
             grid->item(row, 1)->setText(address);
             grid->item(row, 2)->setText("typed");
         },
         [](QWidget* w) { return control<QPlainTextEdit>(w, "MemoMail"); },
         [](QWidget* w) { ASSERT_TRUE(click(w, "SMTP 메일전송")); },
         [&] {
             QStringList to;
             for (const QJsonObject& m : smtp.messages())
                 to << m["to_address"].toString();
             return to;
         }},
        smsWindow("munjane", "5", [] { auto* w = new FormKVSmsMunjane; w->registerWithDispatcher(); return w; },
                  [&] {
                      QStringList to;
                      for (const auto& r : munjaneServer.requestsTo("/csmember/SendGroupMsg_Proc.asp"))
                          to += posted(r.body);
                      return to;
                  }),
        smsWindow("msoft", "4", [] { auto* w = new FormKVSmsMSoftCall; w->registerWithDispatcher(); return w; },
                  [&] {
                      QStringList to;
                      for (const auto& r : msoftServer.requestsTo("/sendmsg/SendMsg_Proc.asp"))
                          to += posted(r.body);
                      return to;
                  }),
        smsWindow("surem", "1",
                  [&] {
                      auto api = std::make_unique<test::FakeSuremSms>();
                      surem = api.get();
                      auto* w = new FormKVSmsSuremCall(
                          nullptr, std::make_unique<SuremBackend>(std::move(api), std::make_unique<test::FakeSuremMms>()));
                      w->registerWithDispatcher();
                      return w;
                  },
                  [&] {
                      QStringList to;
                      for (const auto& s : surem->sends)
                          to << s.recipientFirst + s.recipientMiddle + s.recipientLast;
                      return to;
                  }),
        smsWindow("namoo", "3",
                  [&] {
                      auto api = std::make_unique<test::FakeNamoo>();
                      namoo = api.get();
                      auto* w = new FormKVSmsNamooCall(
                          nullptr, std::make_unique<NamooBackend>(std::move(api), "000", "KEY", "www.example.com"));
                      w->registerWithDispatcher();
                      return w;
                  },
                  [&] {
                      QStringList to;
                      for (const auto& s : namoo->sends)
                          to << s.recipient;
                      return to;
                  }),
    };

    // NQ_SEND_SEEDS raises or lowers the number of sequences per window. Without it, 3 are run.
    const int seeds = qEnvironmentVariableIsSet("NQ_SEND_SEEDS") ? qEnvironmentVariableIntValue("NQ_SEND_SEEDS") : 3;
    for (const SendWindow& c : windows) {
        for (int seed = 1; seed <= seeds; ++seed) {
            // A seeded generator replays the same sequence for a given seed. The trace names the
            // window and seed on failure.
            QRandomGenerator random{quint32(seed)};
            QStringList played;
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            addCustomers();
            // A letter kept from an earlier run, to be read as the window opens and
            // never over the one being typed.
            ASSERT_TRUE(WriteStringSetting("KVMailSend", "MailSave", random.bounded(2) ? "Y" : "N"));
            {
                QFile kept(settingsFile("KVMAIL.TXT"));
                ASSERT_TRUE(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
                kept.write(toCp949("<p>saved letter</p>"));
            }
            auto list = std::make_unique<QtTable>();
            // This is the list that hands the job over. It can later be narrowed, widened or
            // closed underneath the window.
            ASSERT_TRUE(OpenTableNQM(dataDir(), *list, true, false).ok());
            // The list narrowed to the marked rows, as a bulk action does.
            QStringList marked;
            // Each customer is marked with chance 2 in 3. If none is marked, customer 1 is used so
            // the group is never empty.
            for (int n = 1; n <= kCustomers; ++n)
                if (random.bounded(3) > 0)
                    marked << QString::number(n);
            if (marked.isEmpty())
                marked << "1";
            // For example, marks 1 and 3 give ",1,3,". Customer 1 matches ",1," but customer 13
            // would not, because commas bound each key.
            ASSERT_TRUE(list->setFilter("','+alltrim(KVM05)+',' $ '," + marked.join(',') + ",'").ok());
            // Notices are cleared so the later check sees only this round.
            messages.clear();
            QWidget* w = c.open(*list);
            ASSERT_NE(w, nullptr);
            QApplication::processEvents();
            ASSERT_TRUE(w->isVisible());
            // The recipients shown at opening are the expectation. Later list changes must not
            // alter it, and only typed rows add to it.
            QStringList expected = c.shown(w);
            ASSERT_EQ(expected.size(), marked.size()) << expected.join(' ').toStdString();
            QPlainTextEdit* letter = c.letter(w);
            letter->setFocus();
            letter->moveCursor(QTextCursor::End);
            QTest::keyClicks(letter, "hello");
            // The letter is read back rather than assumed, so any text the window restored stays
            // part of what is expected.
            QString typed = letter->toPlainText();
            int nextRow = int(expected.size());
            // Deliveries already at the peer are counted so only this round's sends are compared.
            const int before = int(c.reached().size());
            for (int step = 0; step < 12; ++step) {
                switch (random.bounded(9)) {
                case 0:
                    played << "minimised and brought back";
                    w->showMinimized();
                    QApplication::processEvents();
                    w->showNormal();
                    break;
                case 1:
                    played << "hidden and shown";
                    w->hide();
                    QApplication::processEvents();
                    w->show();
                    break;
                case 2: {
                    played << "covered";
                    QWidget other;
                    other.resize(300, 200);
                    test::showActive(&other);
                    QApplication::processEvents();
                    other.close();
                    test::showActive(w);
                    break;
                }
                case 3: {
                    const int n = 1 + int(random.bounded(kCustomers));
                    played << QStringLiteral("customer %1 changed elsewhere").arg(n);
                    elsewhere(n, [&](QtTable& t) {
                        xb::Status s = t.setText("KVM18", QStringLiteral("moved%1@test").arg(n));
                        // The phone is changed only if the address change succeeded. Otherwise the
                        // failing status is returned.
                        return s ? t.setText("KVM12", QStringLiteral("010-9999-%1").arg(n, 4, 10, QChar('0'))) : s;
                    });
                    break;
                }
                case 4: {
                    const int n = 1 + int(random.bounded(kCustomers));
                    played << QStringLiteral("customer %1 deleted elsewhere").arg(n);
                    elsewhere(n, [](QtTable& t) { return t.deleteRecord(); });
                    break;
                }
                case 5:
                    // The list may already have been closed by an earlier step, and then this step
                    // is skipped.
                    if (list) {
                        played << "the list shows everyone";
                        list->clearFilter();
                        EXPECT_TRUE(list->goTop().ok());
                    }
                    break;
                case 6:
                    played << "the list closed";
                    list.reset();
                    break;
                case 7:
                    // Only the e-mail window has a grid. For SMS windows this step changes
                    // nothing.
                    if (c.typeRow) {
                        const QString address = QStringLiteral("typed%1@test").arg(nextRow);
                        played << "row typed: " + address;
                        c.typeRow(w, nextRow++, address);
                        expected << address;
                    }
                    break;
                case 8: {
                    const QString more = QStringLiteral(" more%1").arg(step);
                    played << "letter typed";
                    letter->setFocus();
                    letter->moveCursor(QTextCursor::End);
                    QTest::keyClicks(letter, more);
                    typed += more;
                    break;
                }
                }
                QApplication::processEvents();
                // After every step the window must still list the same recipients and hold the
                // same letter.
                ASSERT_EQ(sorted(c.shown(w)), sorted(expected)) << "after " << played.join(", ").toStdString();
                ASSERT_EQ(letter->toPlainText(), typed) << "after " << played.join(", ").toStdString();
            }
            // None of the notices raised during the steps may mention a table.
            EXPECT_FALSE(messages.texts().join('\n').contains("테이블")) << messages.texts().join('\n').toStdString();
            {
                // Whatever the send asks is answered yes.
                MessageRecorder boxes;
                // Four yes answers are queued, enough for the questions a send asks.
                for (int i = 0; i < 4; ++i)
                    boxes.queueAnswer(true);
                c.send(w);
                // The peer must receive exactly the recipients the window showed plus the typed
                // rows, whatever happened to the list.
                EXPECT_EQ(sorted(c.reached().mid(before)), sorted(expected))
                    << played.join(", ").toStdString() << "\n" << boxes.texts().join('\n').toStdString();
            }
            if (std::string(c.name) == "e-mail") {
                // Each mail body sent this round must be the typed letter, never the kept one.
                for (const QJsonObject& m : smtp.messages().mid(before)) {
                    EXPECT_EQ(m["body"].toString().trimmed(), typed.trimmed());
                }
            }
            // The window is destroyed before the next seed reopens the list. The first failing
            // seed ends the test.
            window.reset();
            if (HasFailure())
                return;
        }
    }
}
