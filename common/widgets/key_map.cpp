#include "common/widgets/key_map.h"

#include <QAbstractButton>
#include <QShortcut>
#include <QWidget>

namespace nq {

KeyMap::KeyMap(QWidget* window) : QObject(window), window_(window) {}

KeyMap::Binding& KeyMap::fresh(int key)
{
    if (auto it = keys_.find(key); it != keys_.end()) {
        delete it->second.shortcut;
        keys_.erase(it);
    }
    auto* shortcut = new QShortcut(QKeySequence(key), window_);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, key] { press(key); });
    Binding& binding = keys_[key];
    binding.shortcut = shortcut;
    return binding;
}

void KeyMap::bind(int key, std::initializer_list<QAbstractButton*> buttons)
{
    fresh(key).buttons.assign(buttons.begin(), buttons.end());
}

void KeyMap::bind(int key, std::function<void()> action)
{
    fresh(key).action = std::move(action);
}

QAbstractButton* KeyMap::button(int key) const
{
    const auto it = keys_.find(key);
    if (it == keys_.end())
        return nullptr;
    for (QAbstractButton* button : it->second.buttons)
        if (button && button->isEnabled() && button->isVisible())
            return button;
    return nullptr;
}

bool KeyMap::press(int key)
{
    if (QAbstractButton* button = this->button(key)) {
        button->click();
        return true;
    }
    const auto it = keys_.find(key);
    if (it == keys_.end() || !it->second.action)
        return false;
    it->second.action();
    return true;
}

} // namespace nq
