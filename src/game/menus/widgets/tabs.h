#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Button;
}

namespace Tarv::BQY {

class TabButtonView : public Component {
    FIELDS(_button, _tabIndex, OnSelectionStateChanged)

public:
    virtual void Initialize();
    virtual void SetSelected(bool isSelected) { NotifySelectionStateChanged(isSelected); }
    void NotifySelectionStateChanged(bool isSelected) { OnSelectionStateChanged.Invoke(isSelected); }
    int TabIndex() const { return _tabIndex; }

    Ref<Button> _button;
    int _tabIndex = 0;
    Event<int> OnTabSelected;
    Event<bool> OnSelectionStateChanged;

private:
    void OnClicked() { OnTabSelected.Invoke(_tabIndex); }
};

class TabPageView : public Component {
    FIELDS(_pageIndex, OnVisibilityChanged)

public:
    virtual void Initialize() { SetToInactiveState(); }
    virtual void SetActive(bool shouldBeActive);
    /// Raises no event.
    void SetToInactiveState();
    void NotifyVisibilityChanged(bool isNowActive) { OnVisibilityChanged.Invoke(isNowActive); }
    int PageIndex() const { return _pageIndex; }
    bool IsActive() const { return _isActive; }

    int _pageIndex = 0;
    Event<bool> OnVisibilityChanged;

private:
    bool _isActive = false;
};

/// Shows the page whose index is that of the selected tab button.
class TabbedViewController : public Component {
    FIELDS(_tabButtons, _tabPages, _defaultTabIndex)

public:
    /// Listens to the buttons and hides every page.
    virtual void Initialize();
    virtual void SwitchToTab(int tabIndex);
    void SelectDefaultTab() { SwitchToTab(_defaultTabIndex); }
    /// -1 before the first switch.
    int CurrentTabIndex() const { return _currentTabIndex; }
    bool ValidateDefaultTabIndex(int index) const { return index >= 0 && index < std::ssize(_tabButtons); }
    /// Changes nothing on screen.
    void UpdateActiveTabIndex(int newIndex) { _currentTabIndex = newIndex; }
    void BroadcastTabChangeEvent() { OnTabChanged.Invoke(_currentTabIndex); }

    void Start() override;

    std::vector<Ref<TabButtonView>> _tabButtons;
    std::vector<Ref<TabPageView>> _tabPages;
    int _defaultTabIndex = 0;
    Event<int> OnTabChanged;

private:
    void ShowTab(int index, bool isSelected);

    int _currentTabIndex = -1;
};

/// Keeps an object active only while a container has a given number of children.
class ToggleOnChildCount : public Component {
    FIELDS(contentContainer, requiredChildCount, useAtLeast, targetObject)

public:
    void Update() override;

    Ref<Transform> contentContainer;
    int requiredChildCount = 1;
    bool useAtLeast = false;
    Ref<SceneObject> targetObject; ///< By default this object, which then cannot switch itself on again.
};

} // namespace Tarv::BQY
