// The company list report ("업체명부"): the companies of a record set, in its order
// and filter, in one of three template layouts of the data folder's sys folder,
// chosen per PC by REP_FORM of section CORPREP in LOG/KVFORM.INI ("0", "1" or "2";
// FormCorpRepForm sets it):
//
//   "0" KVPrtC0  KVprt#C0.txt  lines 1-6 page head, 7 separator, 8-9 a company,
//                              10-11 page foot
//   "1" KVPrtC1  KVprt#C1.txt  lines 1-10 page head, 11 separator, 12-16 a company,
//   "2" KVPrtC2  KVprt#C2.txt  17-18 page foot (C2 adds e-mail and home page)
//
// The separator goes before every company but the first of a page; the head fills
// .TITLE (centred over template line 1), .DATE and .PG; the foot is printed as it
// stands. The Excel target gets one row per company of every token but .SEQ and
// the ones whose name holds "_". Another REP_FORM value prints nothing and says the
// layout is not set. A missing template stops with the loader's message.
//
//     PrintCompanyList(true, marked > 0, companies);
#pragma once

#include <QList>
#include <QString>

namespace nq {

class QtTable;
struct TemplateItem;

// REP_FORM, trimmed ("0" when unset).
QString ReadCompanyListForm();
// Stores REP_FORM; false when the settings file cannot be written (after a message).
bool WriteCompanyListForm(const QString& form);

// Prints the record set in the chosen layout, titled "업체명부".
void PrintCompanyList(bool rangeSelectable, bool presetFromTop, QtTable& companies);

// One layout of the list. The printers differ only by their layout and tokens.
struct CompanyListLayout {
    QString templateFile;
    QString formName;
    int lastLine = 0;        // template lines 1..lastLine+1 are read
    int headLines = 0;       // lines 1..headLines
    int separator = 0;       // line number
    int detailFirst = 0;
    int detailLast = 0;
    int footerFirst = 0;     // two lines
    int footerReserved = 10;
    QList<TemplateItem> (*items)(const QtTable& companies, int seq) = nullptr;
};

class CompanyListPrinter {
public:
    QtTable* DataSet = nullptr;
    bool RangeSelectable = false;
    bool PresetFromTop = false;

    void PrintList(const QString& title);

    const CompanyListLayout& layout() const { return layout_; }

protected:
    explicit CompanyListPrinter(const CompanyListLayout& layout) : layout_(layout) {}

private:
    const CompanyListLayout& layout_;
};

// "업체명부#1": number, representative, name, phone, fax, address; 2 lines.
class KVPrtC0 : public CompanyListPrinter {
public:
    KVPrtC0();
};

// "업체명부#2": with contact, title, addresses, category, class date; 4 lines.
class KVPrtC1 : public CompanyListPrinter {
public:
    KVPrtC1();
};

// "업체명부#3": as #2, with e-mail and home page.
class KVPrtC2 : public CompanyListPrinter {
public:
    KVPrtC2();
};

} // namespace nq
