/*
 * Drives tabs from button click to visible page. A button raises its index, and the controller
 * deselects the old tab, stores the new index, shows the new tab and then announces the change.
 * Initialize has to come before the default tab is selected, since it hides the pages. A separate
 * component toggles an object by child count.
 */
#include "game/menus/widgets/tabs.h"

#include "engine/scene/register.h"
#include "engine/ui/selectable.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(TabButtonView);
REGISTER_COMPONENT(TabPageView);
REGISTER_COMPONENT(TabbedViewController);
REGISTER_CALLABLE(TabbedViewController, SwitchToTab);
REGISTER_COMPONENT(ToggleOnChildCount);

void TabButtonView::Initialize() {
    if (!_button)
        return Log::Error("Button reference missing on {0}", Name());
    // Removing first keeps a repeated Initialize from handling one click twice.
    _button->onClick.Remove(this, &TabButtonView::OnClicked);
    _button->onClick.Add(this, &TabButtonView::OnClicked);
}

void TabPageView::SetActive(bool shouldBeActive) {
    // Stores the new state and compares the old one, so listeners hear about real changes only.
    if (std::exchange(_isActive, shouldBeActive) == shouldBeActive)
        return;
    sceneObject->SetActive(shouldBeActive);
    NotifyVisibilityChanged(shouldBeActive);
}

void TabPageView::SetToInactiveState() {
    _isActive = false;
    sceneObject->SetActive(false);
}

void TabbedViewController::Start() {
    Initialize();
    SelectDefaultTab();
}

void TabbedViewController::Initialize() {
    for (const Ref<TabButtonView>& button : _tabButtons) {
        if (!button)
            continue;
        button->Initialize();
        button->OnTabSelected.Add(this, &TabbedViewController::SwitchToTab);
    }
    for (const Ref<TabPageView>& page : _tabPages) {
        if (page)
            page->Initialize();
    }
}

void TabbedViewController::SwitchToTab(int tabIndex) {
    // Validity depends on the number of buttons, so a tab without a page can still be selected.
    if (tabIndex == _currentTabIndex || !ValidateDefaultTabIndex(tabIndex))
        return;
    // Before the first switch the index is -1, and there is nothing to hide.
    if (ValidateDefaultTabIndex(_currentTabIndex))
        ShowTab(_currentTabIndex, false);
    // Stored before the new tab is shown, so listeners raised by ShowTab already read the new
    // index.
    UpdateActiveTabIndex(tabIndex);
    ShowTab(tabIndex, true);
    BroadcastTabChangeEvent();
}

void TabbedViewController::ShowTab(int index, bool isSelected) {
    if (const Ref<TabButtonView> button = _tabButtons.at(index))
        button->SetSelected(isSelected);
    if (index < std::ssize(_tabPages) && _tabPages[index])
        _tabPages[index]->SetActive(isSelected);
}

void ToggleOnChildCount::Update() {
    if (!contentContainer)
        return;
    // With a required count of 1, two children switch the object on under useAtLeast and off
    // otherwise.
    const int count = contentContainer->ChildCount();
    (targetObject ? targetObject : sceneObject)
        ->SetActive(useAtLeast ? count >= requiredChildCount : count == requiredChildCount);
}

} // namespace Tarv::BQY
