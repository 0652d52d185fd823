#include "caller/form_kv_caller_port_set.h"

#include "caller/caller_settings.h"
#include "common/data/qt_table.h"
#include "common/widgets/key_map.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nq {

namespace {

QString labelKey(int line)
{
    return QStringLiteral("CIDx%1").arg(line, 2, 10, QLatin1Char('0'));
}

} // namespace

FormKVCallerPortSet::FormKVCallerPortSet(QWidget* parent)
    : PlacedDialog(QStringLiteral("KVCallerPortSet"), 120, 40, parent)
{
    setObjectName(QStringLiteral("FormKVCallerPortSet"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral(" 회선구분 "), this);
    auto* form = new QFormLayout(group);
    const CallerSettings settings = CallerSettings::read();
    for (int line = 6; line <= 20; ++line) {
        auto* edit = new QLineEdit(settings.value(labelKey(line)), group);
        edit->setObjectName("xEdit" + labelKey(line));
        form->addRow(QStringLiteral("회선(%1)").arg(line), edit);
        edits_.push_back(edit);
    }
    layout->addWidget(group);
    keys_ = new KeyMap(this);
    layout->addLayout(
        makeDialogButtons(this, *keys_, QStringLiteral("저장[F12]"), QStringLiteral("취소[Esc]"), [this] { save(); }).row);
}

void FormKVCallerPortSet::save()
{
    CallerSettings settings = CallerSettings::read();
    for (int line = 6; line <= 20; ++line)
        settings.set(labelKey(line), edits_[std::size_t(line - 6)]->text());
    if (!ShowTableError(settings.writeLineLabels()))
        return;   // says why and stays open
    accept();
}

} // namespace nq
