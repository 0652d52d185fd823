/*
 * Builds the setup of the shared quick-search dialog over KVTAX.DBF, and turns the chosen record
 * into a record number and party fields. makeSetup fills a QuickSearchSetup that the dialog uses
 * to place itself, open its own table and run each search. The search callback either seeks a
 * party number or filters the table through TaxSeekFilter. done copies the chosen record's values
 * before the base dialog closes.
 */
#include "invoices/form_kv_tax_seek.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/text/routines_text.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "invoices/register_columns.h"
#include "xbase/expr.h"

namespace nq {
namespace {

// This key stores both the dialog's placement and its remembered search mode.
const QString kKey = QStringLiteral("KVTaxSeek4");

const WindowColumns& kColumns =
    declareColumns({"FormKVTaxSeek", "KVTAX.DBF", registerColumns(QStringLiteral("문서번호"))});

// Quotes the text as a literal of the expression, built from its UTF-8 bytes.
QString quoted(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return QString::fromStdString(xb::quoteLiteral(std::string_view(utf8.constData(), utf8.size())));
}

QString withoutBlanks(const QString& text)
{
    return ReplaceAll(text, QStringLiteral(" "), QString());
}

QuickSearchSetup makeSetup(const QString& baseFilter)
{
    QuickSearchSetup s;
    s.placeKey = kKey;
    s.top = 230;
    s.left = 40;
    s.modeKey = kKey;
    s.modes = {QStringLiteral("1.영수증번호+사업자번호+업체상호+/업체번호"), QStringLiteral("2.발행일자")};
    s.chooseCaption = QStringLiteral("선택[F12]");
    s.cancelCaption = QStringLiteral("취소[Esc]");
    s.findButton = true;
    s.gridMenu = true;
    s.blankMessage = QString::fromUtf8(kTaxSeekBlank);
    s.columns = kColumns.columns;
    s.baseFilter = baseFilter;
    s.open = [](QtTable& t) { return OpenTableKVTAX(GetDataFolder(), t, false, false); };
    s.search = [](QuickSearchDialog& d, int kind, const QString& typed) -> SearchOutcome {
        const QString text = withoutBlanks(typed);
        // Blanks are removed before the '/' test, so ' /12' still seeks a party number. '/12'
        // seeks a KVTAX03 equal to 12 padded on the left with blanks to ten characters, within the
        // base filter.
        if (text.startsWith(QLatin1Char('/')))
            return SeekOne(d.table(), QStringLiteral("KVTAX03"), {PadLeft(text.mid(1), 10)}, d.setup().baseFilter,
                           QString::fromUtf8(kTaxSeekNoParty));
        // Setting document-number order before filtering makes the found set list by KVTAX01.
        if (xb::Status s = d.table().setOrder(QStringLiteral("KVTAX01")); !s)
            return SearchFailed(s);
        // The search's filter takes the place of the caller's scope.
        return FilterAndCount(d.table(), TaxSeekFilter(kind, text));
    };
    return s;
}

} // namespace

QString TaxSeekFilter(int kind, const QString& text)
{
    const QString bare = withoutBlanks(text);
    // Kind 1 looks for the text inside KVTAX02, since $ is the contained-in operator. Any other
    // kind drops hyphens and searches KVTAX65, so 123-45-67890 looks for 1234567890.
    if (kind == 1)
        return quoted(bare) + QStringLiteral(" $ KVTAX02");
    return quoted(ReplaceAll(bare, QStringLiteral("-"), QString())) + QStringLiteral(" $ KVTAX65");
}

FormKVTaxSeek::FormKVTaxSeek(bool BaseFilterInForce, const QString& BaseFilter, QWidget* parent)
    : QuickSearchDialog(makeSetup(BaseFilterInForce ? BaseFilter : QString()), parent)
{
    setObjectName(QStringLiteral("FormKVTaxSeek"));
    highlightColumn(grid(), QStringLiteral("KVTAX01"), Qt::yellow);
}

void FormKVTaxSeek::done(int result)
{
    // Values are copied only for an accepted choice on a current record; otherwise ChosenRecNo and
    // ChosenParty keep what they held.
    if (result == QDialog::Accepted && table().isOpen() && !table().eof()) {
        const QtTable& t = table();
        ChosenRecNo = t.recNo();
        for (const char* field : {"KVTAX03", "KVTAX04", "KVTAX22", "KVTAX34"})
            ChosenParty.insert(QString::fromLatin1(field), t.text(QString::fromLatin1(field)));
        for (const char* field : {"KVTAX05", "KVTAX06", "KVTAX07", "KVTAX08", "KVTAX09", "KVTAX10", "KVTAX19",
                                  "KVTAX20", "KVTAX24", "KVTAX25", "KVTAX26"})
            ChosenParty.insert(QString::fromLatin1(field), t.trimmed(QString::fromLatin1(field)));
    }
    QuickSearchDialog::done(result);
}

} // namespace nq
