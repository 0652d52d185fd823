/*
 * A dialog that sets the range of the anniversary report: a from and to date, an anniversary text
 * and a customer category, all kept in Range. Each non-spontaneous show copies Range into the
 * boxes, and "설정[F12]" copies the boxes back and accepts. The text and category boxes get their
 * values from pick lists through onChooseText and onChooseCategory, opened by Enter in the empty
 * box or a click on the starred caption.
 */
#include "customers/form_kv_scope94.h"

#include "owners/form_kv_stat_yang.h"
#include "common/widgets/window_parts.h"

#include "common/widgets/tx_edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {

FormKVScope94::FormKVScope94(QWidget* parent) : PlacedDialog(QStringLiteral("KVScope94"), 300, 360, parent)
{
    setWindowTitle(QStringLiteral(" 기념일현황 범위설정"));
    auto* fields = new QGridLayout;
    auto edit = [this](const char* name) {
        auto* e = new TxEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    from_ = edit("xEditFrom");
    to_ = edit("xEditTo");
    // Both date boxes take four, two and two digits separated by dots.
    for (TxEdit* e : {from_, to_})
        e->setTextFormat(QStringLiteral("9999.99.99"));
    text_ = edit("xEditDesc");
    text_->setMaxLength(20);
    category_ = edit("xEditBunru");
    category_->setMaxLength(10);
    // A click on a starred caption opens its pick list, as Enter in the empty box does.
    auto pickCaption = [this](const char* caption, TxEdit* box, std::function<bool(QString&)>* chooser) {
        ChooseOnEnter(box, chooser);
        return clickableCaption(QString::fromUtf8(caption), this, [box, chooser] {
            QString value = box->text();
            // An unset chooser does nothing, and the box keeps its text unless the chooser returns
            // true.
            if (*chooser && (*chooser)(value))
                box->setText(value);
        });
    };
    fields->addWidget(new QLabel(QStringLiteral("해당년월일"), this), 0, 0);
    fields->addWidget(from_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("~"), this), 0, 2);
    fields->addWidget(to_, 0, 3);
    fields->addWidget(pickCaption("*기념내용", text_, &onChooseText), 1, 0);
    fields->addWidget(text_, 1, 1, 1, 3);
    fields->addWidget(pickCaption("*고객분류", category_, &onChooseCategory), 2, 0);
    fields->addWidget(category_, 2, 1, 1, 3);

    auto* hints = new QVBoxLayout;
    for (const char* line : {"나이계산과 음력환산으로 인하여", "동일한 년도만 처리가 가능합니다.", "기념내역을 공백으로 하면",
                             "전체기념을 대상으로 합니다.", "고객분류를 지정하면 해당", "자료만으로 한정합니다."})
        hints->addWidget(new QLabel(QString::fromUtf8(line), this));

    const DialogButtons buttons = makeDialogButtons(this, QStringLiteral("설정[F12]"), QStringLiteral("취소[Esc]"),
                                                    [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(hints);
    layout->addLayout(buttons.row);

    // These are assigned after the captions are built: the captions hold pointers to these members
    // and only read them when clicked.
    onChooseText = [this](QString& text) { return ChooseListValue(QStringLiteral("KVMS04"), this, text); };
    onChooseCategory = [this](QString& category) { return ChooseListValue(QStringLiteral("KVM04"), this, category); };
}

void FormKVScope94::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // A show from the window system, such as a restore, keeps what the user typed; only a show
    // from the program reloads Range.
    if (event->spontaneous())
        return;
    from_->setText(Range.fromDate);
    to_->setText(Range.toDate);
    text_->setText(Range.text);
    category_->setText(Range.category);
    from_->setFocus();
}

void FormKVScope94::confirm()
{
    Range.fromDate = from_->text();
    Range.toDate = to_->text();
    // Trimming stores a box of only spaces as empty.
    Range.text = text_->text().trimmed();
    Range.category = category_->text().trimmed();
    accept();
}

} // namespace nq
