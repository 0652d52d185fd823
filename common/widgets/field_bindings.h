// Field bindings: which widget of a window shows which field of its table, and how.
// A window declares its bindings once, as data: the widget's object name, the field,
// the shape, and for a value box the caption, entry format and length it is built
// with (window_parts.h: entryBox). The bindings then fill the widgets from the
// current record (show) and write them back (write), and the entry group saves
// through them in its one write unit (entry_group.h).
//
// A binding is checked when it is made, against the table's layout in the registry
// (table_registry.h): a field the table does not have, a widget that cannot show the
// shape, or a field too narrow for what the binding writes throws BindingError there
// and then, when the window is built, never later as an empty value. Against the
// open table (whose file may be older than the registry) show() and write() report a
// missing field as an error value instead of reading or writing nothing.
//
// Never here: making widgets, opening tables, locks, commits, messages. Those belong
// to the window parts, the entry group and the window.
//
//     // the window's one field table, as data (also walked by the registry check):
//     const WindowFields& kFields = declareFields({"FormKVEvent", "KVEVENT.DBF", {
//         {"xEditKVEVENT02", "KVEVENT02", FieldShape::Date, {"*작업일자", "9999.99.99"}},
//         {"xEditKVEVENT05", "KVEVENT05", FieldShape::Trimmed, {"관리번호", "", 10}},
//         {"CheckBoxDone", "KVEVENT08", FieldShape::Check, "Y", "N"}}});
//     // in the constructor, the boxes built from it (window_parts.h), then bound:
//     const EntryBox number = entryBox(kFields.bindings[1], box);
//     bindings_ = FieldBindings::attach(this, kFields);
//     // on a record move:   ShowTableError(bindings_.show(table_));
//     // saving:             group_->saveBound(table_, &audit);   (entry_group.h)
#pragma once

#include "xbase/result.h"

#include <QString>
#include <QVector>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace nq {

class QtTable;
class TxEdit;

// How a field is shown in its widget and stored back.
enum class FieldShape {
    Trimmed,     // text without surrounding blanks (line and text edits, labels)
    AsStored,    // text with its blanks, as the field holds it
    Integer,     // a whole number (N field, or digits in a C field)
    Amount,      // a whole number shown with thousands separators
    Date,        // "YYYY.MM.DD" text (a C field of at least 10)
    Check,       // a check box: one stored value when ticked, another when not
    ComboIndex,  // a combo box's index, stored as a number
    ComboText,   // a combo box's text
    Memo,        // a memo field in a text box: CR LF line ends in the file, plain ones in the box
    CheckUnlessOff, // a check box ticked unless the field holds the unchecked value (a blank
                    // field shows ticked); written like Check
};

// How a declared value box looks where the window builds it (window_parts.h:
// entryBox): its caption (empty: no caption; a leading "*" marks one that acts on
// its box when clicked), its entry format (TxEdit::setTextFormat), its length in
// bytes (0: the format's, or the field's width), and for a date box whether a save
// needs a date in it (kRequired; the box is told so when it is bound).
struct BoxLook {
    QString caption;
    QString format;
    int length = 0;
    bool required = false;
};
inline constexpr bool kRequired = true;

// One declared binding: the widget by its object name, the field, the shape, and
// for a check box the values stored when it is ticked and when it is not, or for a
// value box the look it is built with.
struct BindingDef {
    QString control;
    QString field;
    FieldShape shape = FieldShape::Trimmed;
    QString checked = QStringLiteral("Y");
    QString unchecked = QStringLiteral("N");
    BoxLook look;

    BindingDef() = default;
    BindingDef(QString control, QString field, FieldShape shape = FieldShape::Trimmed)
        : control(std::move(control)), field(std::move(field)), shape(shape)
    {
    }
    BindingDef(QString control, QString field, FieldShape shape, QString checked, QString unchecked)
        : control(std::move(control)), field(std::move(field)), shape(shape), checked(std::move(checked)),
          unchecked(std::move(unchecked))
    {
    }
    BindingDef(QString control, QString field, FieldShape shape, BoxLook look)
        : control(std::move(control)), field(std::move(field)), shape(shape), look(std::move(look))
    {
    }
};

// A window's declared bindings on one registered table.
struct WindowFields {
    QString window;   // the window's class name, for messages
    QString table;    // the table file as registered, e.g. "KVEVENT.DBF"
    QVector<BindingDef> bindings;
};

// A binding that cannot be: unknown table or field, wrong widget, too narrow a field.
class BindingError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Empty when the registry's layout of the table has the field, else what is wrong.
QString fieldProblem(const QString& table, const QString& field);

// What is wrong with one declared binding against the registry's layout of the
// table (empty when nothing): the field is missing, or its type or width cannot
// hold what the shape writes. The widget is not looked at here.
QString bindingProblem(const QString& table, const BindingDef& binding);

class FieldBindings {
public:
    FieldBindings() = default;

    // Bindings on a registered table; BindingError when the registry does not know it
    // or has no layout for it.
    explicit FieldBindings(const QString& table);

    // Binds one widget (checked as described above; BindingError on a fault). Line
    // edits get the field's width as their maximum length; a date box declared
    // required refuses a save while it is empty (TxEdit::setDateRequired).
    FieldBindings& bind(QWidget* widget, const BindingDef& binding);
    FieldBindings& bind(QWidget* widget, const QString& field, FieldShape shape = FieldShape::Trimmed)
    {
        return bind(widget, BindingDef{{}, field, shape});
    }

    // The declared bindings of a window, each widget found among the window's
    // children by its object name (BindingError when one is missing or twice there).
    static FieldBindings attach(QWidget* window, const WindowFields& fields);

    const QString& table() const { return table_; }
    QVector<QWidget*> widgets() const;
    QWidget* widgetOf(const QString& field) const;

    // Fills every widget from the table's current record (empty values at the end
    // of the table or on a closed table). NotFound when the open table lacks a bound
    // field; the other widgets are filled all the same.
    xb::Status show(const QtTable& table) const;
    // Empties every widget (check boxes unticked, combo boxes on their first entry).
    void clear() const;
    // Writes every widget into the current record (which the caller has locked or
    // appended). Nothing is written when the open table lacks a bound field.
    xb::Status write(QtTable& table) const;

    // Every bound box (a TxEdit), with its caption as the window shows it (the field's
    // name when it has none), in the bindings' order: what a save asks to finish.
    struct DateBox {
        TxEdit* box = nullptr;
        QString caption;
    };
    std::vector<DateBox> boxes() const;

    // What every widget holds now, as write() would store it (one value a binding,
    // in the bindings' order): the ground against which a later change is told.
    using Values = std::vector<QString>;
    Values values() const;
    // Writes only the widgets whose value differs from `since` (taken by values()
    // when the edit began), so that fields another seat changed meanwhile stay. A
    // memo another seat changed meanwhile takes the lines changed here
    // (common/text/line_merge.h); where both changed the same lines it is refused
    // (BadInput, a message naming the memo) and the caller writes nothing.
    xb::Status writeChanged(QtTable& table, const Values& since) const;
    // What the table's current record holds in every bound field, as stored (one
    // text a binding, in the bindings' order; a memo's text): the ground against which
    // a save tells that another entry came into the record (EntryGroup::setRefusesMovedEntry).
    Values stored(const QtTable& table) const;

private:
    struct Bound {
        QWidget* widget = nullptr;
        BindingDef def;
    };
    xb::Status checkOpen(const QtTable& table) const;
    QString valueOf(const Bound& bound) const;
    xb::Status writeOne(QtTable& table, const Bound& bound) const;
    xb::Status writeMergedMemo(QtTable& table, const Bound& bound, const QString& since) const;

    QString table_;
    std::vector<Bound> bound_;
};

} // namespace nq
