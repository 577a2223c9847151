#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"

namespace platform {

class GameObject;
class ScrollRect;

// A long list of rows of one height in a ScrollRect, shown with a small pool of row objects:
// just enough to cover the viewport, plus one for the row that scrolls in while another
// scrolls out. A pooled row that comes to show another index runs the update callback with
// that index; a row that stays on screen is left alone. Once the pool is made, scrolling
// allocates nothing. Goes on the ScrollRect's object.
class RecyclingList : public Component {
public:
    // Makes one pooled row under the content; the list places it.
    using MakeRow = std::function<GameObject*(GameObject& content)>;
    // Fills a row with the data of `index`.
    using UpdateRow = std::function<void(GameObject& row, int index)>;

    void Setup(float rowHeight, MakeRow make, UpdateRow update);
    int rowCount() const { return rowCount_; }
    // Sizes the content for `count` rows and shows the ones in view.
    void SetRowCount(int count);
    float rowHeight() const { return rowHeight_; }
    // Every row on show runs its update again, for data that changed behind them.
    void RefreshVisible();
    // The row object showing `index`; null when that row is not in the pool's window.
    GameObject* RowFor(int index) const;
    int poolSize() const { return static_cast<int>(rows_.size()); }
    // The pool the viewport needs: rows to cover it, plus one; never more than the rows.
    int NeededPoolSize() const;
    // Scrolls so that row `index` is at the top, as far as the list goes.
    void ScrollTo(int index);
    ScrollRect* scroll() const { return scroll_; }

    // Places the rows for the current offset; runs as the view scrolls and every frame.
    void LayOut();

protected:
    void Update(float deltaTime) override;

private:
    struct Slot {
        GameObject* row = nullptr;
        int index = -1;
    };

    void GrowPool();
    void Show(Slot& slot, int index);

    ScrollRect* scroll_ = nullptr;
    float rowHeight_ = 100.0f;
    int rowCount_ = 0;
    MakeRow make_;
    UpdateRow update_;
    std::vector<Slot> rows_;
};

}  // namespace platform
