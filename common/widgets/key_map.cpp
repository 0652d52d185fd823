#include "common/widgets/key_map.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QWidget>

namespace nq {

KeyMap::KeyMap(QWidget* window) : QObject(window), window_(window) {}

void KeyMap::bind(int key, QAbstractButton* button)
{
    if (auto it = keys_.find(key); it != keys_.end()) {
        delete it->second.first;
        keys_.erase(it);
    }
    auto* shortcut = new QShortcut(QKeySequence(key), window_);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, key] { press(key); });
    keys_[key] = {shortcut, button};
}

QAbstractButton* KeyMap::button(int key) const
{
    const auto it = keys_.find(key);
    return it == keys_.end() ? nullptr : it->second.second;
}

bool KeyMap::press(int key)
{
    QAbstractButton* button = this->button(key);
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    button->click();
    return true;
}

} // namespace nq
