// The call window's grid-menu items that work on the whole call log: "&3." the full
// history, "&5." the yearly count and "&7." the bulk delete of the live log (which
// needs the delete right: without it the item is off). Like every row command they
// do nothing without a selected row and stop the poll while they run.
#pragma once

class QMenu;

namespace nq {

class FormKVCallerMain;

// Adds the three items to the menu, each in its place among the numbered items.
void AddHistoryMenuItems(FormKVCallerMain& window, QMenu& menu);

} // namespace nq
