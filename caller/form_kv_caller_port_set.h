// The labels of lines 6 to 20 (CIDx06..CIDx20 of the caller-ID settings).
#pragma once

#include "common/widgets/placed_dialog.h"

#include <vector>

class QLineEdit;

namespace nq {

class KeyMap;

class FormKVCallerPortSet : public PlacedDialog {
public:
    explicit FormKVCallerPortSet(QWidget* parent = nullptr);

private:
    KeyMap* keys_ = nullptr;
    std::vector<QLineEdit*> edits_;
    void save();
};

} // namespace nq
