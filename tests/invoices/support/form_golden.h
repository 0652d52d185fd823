// Golden tables of the form printers: a form's rows as its layout table gives them
// (line from the copy's base, column, extra offsets, text), placed at each copy's base
// and compared with what the recorder kept, one row a line, so that a failure shows
// the rows that differ.
//
//     EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Fraction, {{1, 0.5, 0.5}})));
#pragma once

#include "invoices/form_print.h"

#include <QStringList>
#include <string>

namespace nq::test {

// A row of a form's table: line from the copy's base, column, extra offsets, text.
struct G {
    int line;
    int column;
    double h;
    double v;
    QString text;
};

// Where a copy of a form's table lands: its base line and base offsets.
struct Base {
    int line;
    double h = 0;
    double v = 0;
    int page = 1;
};

inline QString amount(const char* digits, int width)
{
    return QString::fromUtf8(digits).rightJustified(width, u' ');
}

// The expected rows of the copies, in the recorder's words.
inline QStringList expected(const QList<G>& rows, Placing placing, const QList<Base>& bases)
{
    QStringList out;
    for (const Base& b : bases)
        for (const G& g : rows) {
            RecordedCell c{b.page, b.line + g.line, g.column, placing, b.h + g.h, b.v + g.v, g.text};
            if (placing == Placing::Text || (placing == Placing::Pixels && g.h == 0 && g.v == 0)) {
                c.placing = Placing::Text;
                c.h = c.v = 0;
            }
            out << describe(c);
        }
    out.sort();
    return out;
}

inline QStringList described(const QList<RecordedCell>& cells)
{
    QStringList out;
    for (const RecordedCell& c : cells)
        out << describe(c);
    out.sort();
    return out;
}

inline std::string rowsText(const QStringList& rows)
{
    return rows.join(u'\n').toStdString();
}

// The texts recorded at a line and column (any page and offsets).
inline QStringList textsAt(const FormRecorder& r, int line, int column)
{
    QStringList out;
    for (const RecordedCell& c : r.cells)
        if (c.line == line && c.column == column)
            out << c.text;
    return out;
}

} // namespace nq::test
