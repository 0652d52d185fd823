#include "common/windows/form_kv_table_data.h"

#include "common/widgets/code_list_grid.h"
#include "common/widgets/entry_group.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/windows/form_kv_table_import.h"
#include "common/settings/messages.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

const QString kSettingsKey = QStringLiteral("TableData");

// The field's width in bytes, 0 when the table does not have it.
int fieldWidth(const QtTable& table, const QString& field)
{
    if (!table.isOpen())
        return 0;
    const int index = table.engine().fieldIndex(field.toStdString());
    return index < 0 ? 0 : table.engine().field(index).width;
}

} // namespace

FormKVTableData::FormKVTableData(const QString& folder, const CodeListColumns& columns, QWidget* parent)
    : PlacedDialog(kSettingsKey, 200, 200, parent), columns_(columns)
{
    setWindowTitle(QStringLiteral(" 테이블 등록"));
    ShowTableError(OpenCodeTable(folder, table_, true));
    const QString title = pickerCaption(columns_.name).trimmed();
    grid_ = makeCodeListGrid(table_, columns_, title, this);

    box_ = new QGroupBox(this);
    value_ = new TxEdit(box_);
    value_->setMaxLength(fieldWidth(table_, columns_.first));
    value_->setMinimumWidth(260);
    auto* values = new QHBoxLayout(box_);
    values->addWidget(value_, 1);
    QVector<QWidget*> fields{value_};
    if (columns_.twoColumns()) {
        value2_ = new TxEdit(box_);
        value2_->setMaxLength(fieldWidth(table_, columns_.second));
        value2_->setFixedWidth(70);
        values->addWidget(value2_);
        fields.push_back(value2_);
    }

    insert_ = codeListButton(QStringLiteral("빈칸추가[F2]"), this);
    insert_->setToolTip(QStringLiteral("현재위치의 아래에 빈칸을 추가합니다.."));
    change_ = codeListButton(QStringLiteral("내용변경[F3]"), this);
    delete_ = codeListButton(QStringLiteral("자료삭제[F4]"), this);
    save_ = codeListButton(QStringLiteral("자료저장[F12]"), this);
    cancel_ = codeListButton(QStringLiteral("저장취소[Esc]"), this);
    export_ = codeListButton(QStringLiteral("엑셀저장하기"), this);
    import_ = codeListButton(QStringLiteral("엑셀붙여넣기"), this);
    import_->setToolTip(QStringLiteral("엑셀파일에서 자료를 불러와서 테이블에 저장합니다. 기존 자료는 지워집니다."));
    done_ = codeListButton(QStringLiteral("작업완료[Esc]"), this);

    auto* listButtons = new QHBoxLayout;
    for (QPushButton* b : {insert_, change_, delete_, save_, cancel_})
        listButtons->addWidget(b);
    auto* excelButtons = new QHBoxLayout;
    excelButtons->addWidget(export_);
    excelButtons->addWidget(import_);
    excelButtons->addStretch();
    excelButtons->addWidget(done_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(box_);
    layout->addLayout(listButtons);
    layout->addLayout(excelButtons);
    resize(480, 560);

    group_ = new EntryGroup(box_, this);
    group_->addListButtons({insert_, change_, delete_, export_, import_, done_});
    group_->addEntryButtons({save_, cancel_});
    group_->addValueFields(fields);
    connect(group_, &EntryGroup::stateChanged, this, &FormKVTableData::stateChanged);

    connect(insert_, &QPushButton::clicked, this, &FormKVTableData::insertBlank);
    connect(change_, &QPushButton::clicked, this, &FormKVTableData::startChange);
    connect(delete_, &QPushButton::clicked, this, &FormKVTableData::deleteEntry);
    connect(save_, &QPushButton::clicked, this, &FormKVTableData::saveEntry);
    connect(cancel_, &QPushButton::clicked, this, &FormKVTableData::cancelEntry);
    connect(export_, &QPushButton::clicked, this, [this] { ExportToExcel(); });
    connect(import_, &QPushButton::clicked, this, [this] { ImportFromExcel(); });
    connect(done_, &QPushButton::clicked, this, &QDialog::accept);
    connect(grid_, &TableGridView::recordChanged, this, &FormKVTableData::showCurrent);
    for (TxEdit* edit : {value_, value2_})
        if (edit)
            edit->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
                if ((key == Qt::Key_Return || key == Qt::Key_Enter) && press(save_))
                    key = 0;
            });

    ExportToExcel = [this] { exportList(); };
    ImportFromExcel = [this] { importList(); };
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
    showCurrent();
}

FormKVTableData::~FormKVTableData() = default;

bool FormKVTableData::press(QPushButton* button)
{
    if (!button->isEnabled())
        return false;
    button->click();
    return true;
}

void FormKVTableData::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2: press(insert_); return;
    case Qt::Key_F3: press(change_); return;
    case Qt::Key_F4: press(delete_); return;
    case Qt::Key_F12: press(save_); return;
    case Qt::Key_Escape:
        if (!press(cancel_))
            press(done_);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: press(save_); return;
    default: break;
    }
    PlacedDialog::keyPressEvent(event);
}

// The value boxes follow the current record while viewing.
void FormKVTableData::showCurrent()
{
    if (group_->editing())
        return;
    const bool on = table_.isOpen() && !table_.eof();
    value_->setText(on ? table_.trimmed(columns_.first) : QString());
    if (value2_)
        value2_->setText(on ? table_.trimmed(columns_.second) : QString());
}

void FormKVTableData::stateChanged()
{
    const bool editing = group_->editing();
    grid_->setEnabled(!editing);
    for (TxEdit* edit : {value_, value2_})
        if (edit)
            edit->setColor(editing ? QColor(Qt::white) : QColor(0xEB, 0xEB, 0xEB));
    if (editing) {
        value_->setFocus();
        value_->selectAll();
    }
}

void FormKVTableData::afterWrite(const xb::Status& status)
{
    ShowTableError(status);
    grid_->gridModel()->refresh();
}

void FormKVTableData::insertBlank()
{
    grid_->gridModel()->syncNow();
    const xb::Status status = insertBlankEntry(table_, columns_);
    afterWrite(status);
    if (!status)
        return;
    group_->setState(EntryGroup::State::New);
    value_->setText(QString());
    if (value2_)
        value2_->setText(QString());
    value_->setFocus();
}

void FormKVTableData::startChange()
{
    grid_->gridModel()->syncNow();
    showCurrent();
    group_->setState(EntryGroup::State::Change);
    value_->selectAll();
}

void FormKVTableData::saveEntry()
{
    const xb::Status status =
        saveCurrentEntry(table_, columns_, value_->text(), value2_ ? value2_->text() : QString());
    afterWrite(status);
    if (!status)
        return;
    group_->setState(EntryGroup::State::Viewing);
    showCurrent();
}

void FormKVTableData::cancelEntry()
{
    group_->setState(EntryGroup::State::Viewing);
    showCurrent();
}

void FormKVTableData::deleteEntry()
{
    grid_->gridModel()->syncNow();
    const xb::Result<bool> empty = codeListEmpty(table_);
    if (!ShowTableError(empty.status()))
        return;
    if (*empty) {
        ShowMessageOK(QString::fromUtf8(kNothingToDelete));
        return;
    }
    if (!AskYesNo(QString::fromUtf8(kAskDelete)))
        return;
    afterWrite(deleteCurrentEntry(table_, columns_));
    showCurrent();
}

void FormKVTableData::exportList()
{
    FormDBF2Excel excel(this);
    excel.Mode = QStringLiteral("DBF");
    excel.DataSet = &table_;
    excel.ColumnPairs = {{columns_.first, pickerCaption(columns_.name).trimmed()}};
    if (columns_.twoColumns())
        excel.ColumnPairs.push_back({columns_.second, QStringLiteral("구분")});
    excel.FormKey = kSettingsKey;
    excel.exec();
}

void FormKVTableData::importList()
{
    const QString path = ChooseListWorkbook(this);
    if (path.isEmpty())
        return;
    {
        FormKVTableImport import(table_, columns_, this);
        if (import.openWorkbook(path))
            import.exec();
    }
    grid_->gridModel()->refresh();
    group_->setState(EntryGroup::State::Viewing);
    showCurrent();
}

} // namespace nq
