// The pick list of an equipment part (" 테이블선택"): the part's list in a grid;
// "선택[F12]" (also Enter and a double-click) chooses the current row's value as
// stored and closes with OK, "취소[Esc]" closes without a choice, and "테이블관리"
// opens the list's editor (FormKVComTable), after which the list is read again.
#pragma once

#include "companies/equipment_list_window.h"

#include <functional>

namespace nq {

class FormKVComMenu : public EquipmentListWindow {
    Q_OBJECT
public:
    // column: the part's list ("KVCOMT02" .. "KVCOMT13"); label: the part's label.
    FormKVComMenu(const QString& column, const QString& label, QWidget* parent = nullptr);

    // The chosen value, as stored, once the window closed with OK.
    QString Value;

    // Opens the list's editor modally. Production: FormKVComTable; tests may replace it.
    std::function<void()> onOpenEditor;

protected:
    void confirm() override { choose(); }

private:
    void choose();
    void openEditor();
};

} // namespace nq
