// TxZipCode: the post-code lookup of every address entry, and the part of its search
// window FormZipSeek that the lookups need. Two reference tables serve it: the
// lot-number post codes POSTCODE.DBF and the road-name post codes ZIPCODE.DBF
// (both read only; openers in table_open.h). A table that is not installed is a
// message and no result: the caller's fields stay as they were.
//
//     TxZipCode zip;
//     if (zip.SeekAddress(address1, address2, false)) { ... zip.Zip, zip.Address1,
//                                                       zip.Address2, zip.AreaCode }
//     if (std::uint32_t rec = zip.PickAddress(false)) postcodes.go(rec);   // maintenance
#pragma once

#include "common/widgets/placed_dialog.h"
#include "xbase/result.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QLineEdit;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace nq {

// One row of a search: the columns the two grids show.
struct ZipRow {
    QString zip, etc, sido, gugun, dong, ddd;
    QString roadName, bulkPlace, legalDong;   // road-name rows only
    std::uint32_t recNo = 0;
};

// The bytes address line 1 holds in every address group.
inline constexpr int kAddressLine1Bytes = 40;

// The address a row gives. A line 1 longer than an address line holds is cut at a
// whole character; the rest (overflow) continues in front of line 2.
struct ZipAddress {
    bool roadName = false;
    QString zip, address1, address2, areaCode;
    std::uint32_t recNo = 0;
    QString overflow;
};

// Line 2 behind the overflow of line 1 (once, also when the lookup is made again).
QString ContinuedLine2(const QString& overflow, const QString& line2);

// Rows of the lot-number (road = false) or road-name table: a text of digits (after
// "-" is removed) lists from that post code on; any other text the rows whose ETC
// contains it. At most `limit` rows.
xb::Result<std::vector<ZipRow>> SearchZipRows(bool road, const QString& text, int limit = 1000);
ZipAddress TakeLotRow(const ZipRow& row, const QString& address2In);
ZipAddress TakeRoadRow(const ZipRow& row);
// The exact post code ("999-999") looked up without a window.
xb::Result<std::optional<ZipAddress>> LookupZipRow(bool road, const QString& zip);

class FormZipSeek : public PlacedDialog {
public:
    explicit FormZipSeek(QWidget* parent = nullptr);

    bool RoadMode = false;
    QString SearchText;
    QString Address2In;
    ZipAddress Result;   // on OK

    QLineEdit* searchBox() const { return search_; }
    QTableView* grid() const;
    void Search();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void confirm() override;

private:
    void setupGrid();
    QTabWidget* tabs_;
    QLineEdit* search_;
    QTableView* lotGrid_;
    QTableView* roadGrid_;
    QStandardItemModel* lot_;
    QStandardItemModel* road_;
    std::vector<ZipRow> rows_;
};

class TxZipCode {
public:
    bool RoadName = false;
    QString Zip;
    QString Address1;
    QString Address2;
    QString AreaCode;

    bool SeekAddress(const QString& address1, const QString& address2, bool roadName, QWidget* parent = nullptr);
    bool LookupZip(const QString& zip, const QString& address1, const QString& address2, bool roadName,
                   QWidget* parent = nullptr);
    // The search window without a search text: the record number of the row the user
    // takes (the result fields filled as well), 0 when cancelled.
    std::uint32_t PickAddress(bool roadName, QWidget* parent = nullptr);

private:
    bool tablesThere(bool roadName) const;
    // The search window; the address taken (also into the result fields), or none.
    std::optional<ZipAddress> runSearch(bool roadName, const QString& text, const QString& address2, QWidget* parent);
    void take(const ZipAddress& a);
};

inline constexpr const char* kNoRoadTable = "자료실에서 전국도로명주소 우편번호를 다운받아 설치하셔야 합니다";

} // namespace nq
