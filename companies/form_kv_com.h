// A company's equipment sheet (" 기타내역 ( name )"): twenty short texts describing
// the parts of its equipment, under the labels set for the whole installation
// (equipment_labels.h). A part with a pick list (parts 2 to 13, their captions
// marked "*") takes a value from it by a click on its caption, or by Enter in its
// box while the box is blank. "저장[F12]" writes the sheet (a company without one
// gets its row) and closes with OK; "취소[Esc]" closes without saving;
// "환경설정[F9]" changes the labels (administrators only).
//
// The caller sets OwnerKey (the company's KVM05 followed by "C") and OwnerName,
// shows it modally and frees it. Its value boxes are "xEditKVCOM02" .. "xEditKVCOM21",
// their captions "LabelKVCOM02" .. "LabelKVCOM21".
#pragma once

#include "common/data/equipment_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <array>
#include <functional>
#include <optional>

class QLabel;

namespace nq {

class EntryGroup;
class TxEdit;

class FormKVCom : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVCom(QWidget* parent = nullptr);
    ~FormKVCom() override;

    QString OwnerKey;
    QString OwnerName;

    // Opens the pick list of a part (its column and label) and gives the value
    // chosen, nothing when none was. Production: FormKVComMenu; tests may replace it.
    std::function<std::optional<QString>(const QString& column, const QString& label)> onPickValue;
    // Opens the label settings; true when they were saved. Production: FormKVComSet.
    std::function<bool()> onChangeLabels;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override { save(); }

private:
    void loadLabels();
    bool pickPart(int part);
    void save();
    void changeLabels();
    TxEdit* edit(int part) const { return edits_[std::size_t(part - equipment::FirstPart)]; }

    QtTable table_;
    Owner owner_;   // the company its rows belong to, pinned as the window opens
    EntryGroup* group_;
    std::array<TxEdit*, equipment::Parts> edits_{};
    std::array<QLabel*, equipment::Parts> captions_{};
};

} // namespace nq
