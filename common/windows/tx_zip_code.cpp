#include "common/windows/tx_zip_code.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_text.h"
#include "common/widgets/key_map.h"
#include "platform/path_resolver.h"
#include "xbase/expr.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <tuple>

namespace nq {
namespace {

using Opener = xb::Status (*)(const QString&, QtTable&, bool, bool);

// Every column is read trimmed, so padded values compare and display without their blanks.
QString field(const QtTable& t, const char* name)
{
    return t.trimmed(QString::fromLatin1(name));
}

// The three road-only fields stay empty for lot rows. recNo keeps the record number, which the
// grid shows and PickAddress returns.
ZipRow rowOf(const QtTable& t, bool road)
{
    ZipRow r{field(t, "ZIPCODE"), field(t, "ETC"), field(t, "SIDO"), field(t, "GUGUN"), field(t, "DONG"),
             field(t, "DDD"), {}, {}, {}, t.recNo()};
    if (road) {
        r.roadName = field(t, "DNAME");
        r.bulkPlace = field(t, "DR");
        r.legalDong = field(t, "BNAME");
    }
    return r;
}

// road selects the ZIPCODE table, otherwise POSTCODE; both are opened from the data folder.
xb::Status openZip(bool road, QtTable& t)
{
    return road ? OpenTableZIPCODE(GetDataFolder(), t, false, false) : OpenTablePOSTCODE(GetDataFolder(), t, false, false);
}

// Sido and gugun are always joined by a space, even when gugun is empty, and the line ends with a
// space. For example, sido "A", gugun "B", empty dong and road "R" give "A B R ".
QString roadLine1(const ZipRow& r)
{
    QString a = r.sido + QLatin1Char(' ') + r.gugun;
    if (!r.dong.isEmpty())
        a += QLatin1Char(' ') + r.dong;
    return a + QLatin1Char(' ') + r.roadName + QLatin1Char(' ');
}

// Empty parts are skipped, and each present part ends with a space. For example, sido "A", empty
// gugun and dong "D" give "A D ".
QString lotLine1(const ZipRow& r)
{
    QString a = r.sido + QLatin1Char(' ');
    if (!r.gugun.isEmpty())
        a += r.gugun + QLatin1Char(' ');
    if (!r.dong.isEmpty())
        a += r.dong + QLatin1Char(' ');
    return a;
}

// Column titles of the two grids. Search fills the cells in this same order, so a column added
// here must also be added there.
const QStringList kLotTitles = {QStringLiteral("순번"), QStringLiteral("우편번호"), QStringLiteral("지번주소"),
                                QStringLiteral("자료위치"), QStringLiteral("시도"), QStringLiteral("구군"),
                                QStringLiteral("동"), QStringLiteral("DDD")};
const QStringList kRoadTitles = {QStringLiteral("순번"), QStringLiteral("우편번호"), QStringLiteral("도로명주소"),
                                 QStringLiteral("자료위치"), QStringLiteral("시도"), QStringLiteral("구군"),
                                 QStringLiteral("동"), QStringLiteral("도로명"), QStringLiteral("대량배달처"),
                                 QStringLiteral("법정동"), QStringLiteral("DDD")};

} // namespace

xb::Result<std::vector<ZipRow>> SearchZipRows(bool road, const QString& text, int limit)
{
    QtTable t;
    if (xb::Status s = openZip(road, t); !s)
        return s;
    const QString typed = text.trimmed();
    QString digits = typed;
    digits.remove(QLatin1Char('-'));
    xb::Status s;
    // Text made of digits once dashes are dropped, such as "123-456", counts as a post code. The
    // seek still uses the typed text, dash included.
    if (!digits.isEmpty() && IsAllDigits(digits)) {
        s = t.setOrder(QStringLiteral("ZIPCODE"));
        if (s) {
            // Soft seek: the listing starts at the next post code when none matches.
            const xb::Result<bool> hit = t.seek(typed);
            s = hit.status();
        }
    } else {
        s = t.setOrder(QStringLiteral("ETC"));
        if (s)
            s = t.setFilter(QString::fromStdString(xb::quoteLiteral(typed.toStdString())) + QStringLiteral(" $ ETC"));
        if (s)
            s = t.goTop();
    }
    std::vector<ZipRow> rows;
    // The loop stops at eof, at limit rows, or at the first failed step. A failure discards the
    // rows gathered so far and returns the status.
    for (; s && !t.eof() && static_cast<int>(rows.size()) < limit; s = t.skip())
        rows.push_back(rowOf(t, road));
    if (!s)
        return s;
    return rows;
}

QString ContinuedLine2(const QString& overflow, const QString& line2)
{
    // A line 2 that already begins with the overflow (the same lookup made again)
    // does not get it twice; found further on, it is the user's own text and stays.
    if (!overflow.isEmpty() && line2.startsWith(overflow))
        return line2;
    return overflow + line2;
}

namespace {

// Line 1 cut to what the address field holds, without splitting a character; the
// rest continues in front of line 2.
ZipAddress fittedLine1(ZipAddress a, const QString& line2)
{
    a.address2 = line2;
    if (TextLength(a.address1) > kAddressLine1Bytes) {
        QString part;
        SplitAtBytes(a.address1, 1, kAddressLine1Bytes, part, a.overflow);
        a.address1 = part;
    }
    a.address2 = ContinuedLine2(a.overflow, line2);
    return a;
}

} // namespace

ZipAddress TakeLotRow(const ZipRow& row, const QString& address2In)
{
    return fittedLine1({false, row.zip, lotLine1(row), QString(), row.ddd, row.recNo}, address2In);
}

ZipAddress TakeRoadRow(const ZipRow& row)
{
    QString extra = row.legalDong;
    if (!row.bulkPlace.isEmpty())
        extra = extra.isEmpty() ? row.bulkPlace : extra + QLatin1Char(',') + row.bulkPlace;
    return fittedLine1({true, row.zip, roadLine1(row), QString(), row.ddd, row.recNo},
                       extra.isEmpty() ? QString() : QStringLiteral("  (") + extra + QLatin1Char(')'));
}

xb::Result<std::optional<ZipAddress>> LookupZipRow(bool road, const QString& zip)
{
    QtTable t;
    if (xb::Status s = openZip(road, t); !s)
        return s;
    if (xb::Status s = t.setOrder(QStringLiteral("ZIPCODE")); !s)
        return s;
    const xb::Result<bool> hit = t.seek(zip);
    if (!hit)
        return hit.status();
    // A successful seek is not enough: the found row's trimmed code must equal the trimmed input.
    // Otherwise the result is an empty optional rather than an error.
    if (!*hit || t.eof() || field(t, "ZIPCODE") != zip.trimmed())
        return std::optional<ZipAddress>();
    const ZipRow row = rowOf(t, road);
    return std::optional<ZipAddress>(road ? TakeRoadRow(row) : TakeLotRow(row, QString()));
}

// ---- the search window ----

FormZipSeek::FormZipSeek(QWidget* parent) : PlacedDialog(QStringLiteral("ZipSeek2"), 130, 250, parent)
{
    setObjectName(QStringLiteral("FormZipSeek"));
    setWindowTitle(QStringLiteral(" 주소찾기"));
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("EditSearch"));
    auto* keys = new KeyMap(this);
    auto* find = keys->add(Qt::Key_F5, QStringLiteral(" ▷F5"), [this] { Search(); });
    auto* take = keys->add(Qt::Key_F12, QStringLiteral(" 자료선택[F12]"), [this] { confirm(); });
    auto* cancel = keys->add(Qt::Key_Escape, QStringLiteral("   취소[Esc]"), [this] { reject(); });
    // Enter belongs to the search field and the grids (eventFilter), never to a
    // default button: it would search again, or search instead of taking the row.
    for (QPushButton* b : {find, take, cancel})
        b->setAutoDefault(false);
    lot_ = new QStandardItemModel(0, static_cast<int>(kLotTitles.size()), this);
    lot_->setHorizontalHeaderLabels(kLotTitles);
    road_ = new QStandardItemModel(0, static_cast<int>(kRoadTitles.size()), this);
    road_->setHorizontalHeaderLabels(kRoadTitles);
    tabs_ = new QTabWidget(this);
    // Both grids are set up alike. A double-click, or Enter through eventFilter, takes the current
    // row.
    for (auto [model, title, view] : {std::tuple{lot_, QStringLiteral(" 지번주소 "), &lotGrid_},
                                      std::tuple{road_, QStringLiteral(" 도로명 "), &roadGrid_}}) {
        *view = new QTableView(tabs_);
        (*view)->setModel(model);
        (*view)->setSelectionBehavior(QAbstractItemView::SelectRows);
        (*view)->setEditTriggers(QAbstractItemView::NoEditTriggers);
        (*view)->verticalHeader()->setDefaultSectionSize(20);
        (*view)->installEventFilter(this);
        connect(*view, &QAbstractItemView::doubleClicked, this, &FormZipSeek::confirm);
        tabs_->addTab(*view, title);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("찾을 자료는[F8]"), this));
    row->addWidget(search_, 1);
    row->addWidget(find);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"), this));
    buttons->addStretch();
    buttons->addWidget(take);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);
    resize(720, 480);

    keys->bind(Qt::Key_F8, [this] {
        search_->selectAll();
        search_->setFocus();
    });
    connect(search_, &QLineEdit::returnPressed, this, &FormZipSeek::Search);
    // Switching tabs clears both grids and rows_. rows_ holds rows of one table only, and confirm
    // indexes it by the current tab's row.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { setupGrid(); });
}

QTableView* FormZipSeek::grid() const
{
    // Tab 1 is the road-name grid and tab 0 the lot-number grid. The same index test picks the
    // table in Search and the take function in confirm.
    return tabs_->currentIndex() == 1 ? roadGrid_ : lotGrid_;
}

void FormZipSeek::setupGrid()
{
    rows_.clear();
    lot_->setRowCount(0);
    road_->setRowCount(0);
}

void FormZipSeek::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Show events from the system, such as a restore after minimizing, return here, so the tab,
    // search text and results are not reset.
    if (event->spontaneous())
        return;
    tabs_->setCurrentIndex(RoadMode ? 1 : 0);
    setupGrid();
    search_->setText(SearchText);
    // A SearchText set by the caller is searched at once, so the window opens with results.
    if (!SearchText.isEmpty())
        Search();
}

bool FormZipSeek::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a grid takes its current row. Caught at the grid itself: the Enter that
    // starts a search in the search field also reaches the window, after the search
    // has put the focus in the grid, and must not take the first row as well.
    if (event->type() == QEvent::KeyPress && (watched == lotGrid_ || watched == roadGrid_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirm();
            return true;
        }
    }
    return PlacedDialog::eventFilter(watched, event);
}

void FormZipSeek::Search()
{
    // Blank text is refused with a message before any table is opened.
    if (search_->text().trimmed().isEmpty()) {
        ShowMessageOK(QStringLiteral("공백으로는 검색이 안됩니다"));
        return;
    }
    WaitCursor hourglass;
    const bool road = tabs_->currentIndex() == 1;
    setupGrid();
    const xb::Result<std::vector<ZipRow>> found = SearchZipRows(road, search_->text());
    if (!ShowTableError(found.status()))
        return;
    // rows_ keeps the found rows in grid order, so grid row r is rows_[r] in confirm.
    rows_ = *found;
    QStandardItemModel* model = road ? road_ : lot_;
    int n = 0;
    for (const ZipRow& r : rows_) {
        // The first cell numbers the row from 1, right-justified to four places. The fourth cell
        // shows the record number.
        QStringList cells = {QString::number(n + 1).rightJustified(4), r.zip, r.etc, QString::number(r.recNo),
                             r.sido, r.gugun, r.dong};
        if (road)
            cells << r.roadName << r.bulkPlace << r.legalDong;
        cells << r.ddd;
        QList<QStandardItem*> items;
        for (const QString& c : cells)
            items << new QStandardItem(c);
        model->appendRow(items);
        ++n;
    }
    if (n > 0) {
        // The post-code cell of the first row becomes current and the grid takes focus, so the
        // next Enter takes that row.
        grid()->setCurrentIndex(model->index(0, 1));
        grid()->setFocus();
    }
}

void FormZipSeek::confirm()
{
    const int r = grid()->currentIndex().row();
    // With no current row, or no results, nothing is taken and the window stays open.
    if (r < 0 || r >= static_cast<int>(rows_.size()))
        return;
    Result = tabs_->currentIndex() == 1 ? TakeRoadRow(rows_[std::size_t(r)]) : TakeLotRow(rows_[std::size_t(r)], Address2In);
    accept();
}

// ---- TxZipCode ----

bool TxZipCode::tablesThere(bool roadName) const
{
    if (roadName) {
        // The road-name table is the user's own download, not installed with the data.
        if (fileExists(joinPath(joinPath(programFolder(), QStringLiteral("ZIPCODE")), QStringLiteral("ZIPCODE.DBF"))))
            return true;
        ShowMessageOK(QString::fromUtf8(kNoRoadTable));
        return false;
    }
    // The lot-number table comes with the data: one that will not open is said as such,
    // before any window.
    QtTable postcodes;
    // The lot-number table is opened here only to test that it opens; each search opens its own
    // copy.
    return ShowTableError(openZip(false, postcodes));
}

void TxZipCode::take(const ZipAddress& a)
{
    RoadName = a.roadName;
    Zip = a.zip;
    Address1 = a.address1;
    Address2 = a.address2;
    AreaCode = a.areaCode;
}

std::optional<ZipAddress> TxZipCode::runSearch(bool roadName, const QString& text, const QString& address2,
                                               QWidget* parent)
{
    FormZipSeek seek(parent);
    seek.RoadMode = roadName;
    seek.Address2In = address2;
    seek.SearchText = text;
    // A cancel leaves every public field as it was.
    if (seek.exec() != QDialog::Accepted)
        return std::nullopt;
    take(seek.Result);
    return seek.Result;
}

bool TxZipCode::SeekAddress(const QString& address1, const QString& address2, bool roadName, QWidget* parent)
{
    if (!tablesThere(roadName))
        return false;
    return runSearch(roadName, address1.trimmed(), address2, parent).has_value();
}

bool TxZipCode::LookupZip(const QString& zip, const QString& /*address1*/, const QString& address2, bool roadName,
                          QWidget* parent)
{
    if (!tablesThere(roadName))
        return false;
    const QString z = zip.trimmed();
    // Line 2 keeps what the caller had, behind what line 1 could not hold.
    if (z.isEmpty() || z == QLatin1String("-") || z.size() != 7) {
        const std::optional<ZipAddress> taken =
            runSearch(roadName, z == QLatin1String("-") ? QString() : z, address2, parent);
        if (!taken)
            return false;
        Address2 = ContinuedLine2(taken->overflow, address2);
        return true;
    }
    const xb::Result<std::optional<ZipAddress>> hit = LookupZipRow(roadName, z);
    // A table error is shown. A code with no exact row returns false without a message and leaves
    // the fields unchanged.
    if (!ShowTableError(hit.status()) || !*hit)
        return false;
    take(**hit);
    RoadName = roadName;
    Address2 = ContinuedLine2((*hit)->overflow, address2);
    return true;
}

std::uint32_t TxZipCode::PickAddress(bool roadName, QWidget* parent)
{
    if (!tablesThere(roadName))
        return 0;
    const std::optional<ZipAddress> taken = runSearch(roadName, QString(), QString(), parent);
    // Returns the chosen row's record number, or 0 on cancel or when the table is unavailable.
    return taken ? taken->recNo : 0;
}

} // namespace nq
