/*
 * Checks and builds tab orders: tab indices from front to back, valid only as a permutation of 0
 * .. tabCount - 1.
 */
#include "widgets/TabOrder.h"

#include <set>

#include "core/Assert.h"
#include "shell/CheckText.h"

bool IsTabOrderValid(const std::list<int>& order, int tabCount) {
    if (static_cast<int>(order.size()) != tabCount) return false;
    std::set<int> used;
    Assert(used.size() == 0);
    used.insert(order.begin(), order.end());
    if (static_cast<int>(used.size()) < tabCount) return false;
    CHECK_TEXT(tabCount > 0, "_tabCount > 0");
    if (tabCount <= 0) return false;
    // tabCount distinct values running from 0 to tabCount - 1 fill that whole range, so with three
    // tabs {2, 0, 1} passes and {0, 1, 3} fails.
    return *used.begin() == 0 && *used.rbegin() == tabCount - 1;
}

std::list<int> DefaultTabOrder(int tabCount) {
    std::list<int> order;
    for (int i = 0; i < tabCount; ++i) order.push_back(i);
    return order;
}
