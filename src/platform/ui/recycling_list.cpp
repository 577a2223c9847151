/*
 * Shows a long list through a few row objects that are moved and refilled as the view scrolls.
 * Setup must come first, as it finds the ScrollRect and stores the callbacks. From then on LayOut
 * does the work: it sizes the content, lets GrowPool add rows if the viewport needs more, and
 * deals the indices in view to the slots through Show. It runs on scrolling, on a new row count
 * and every frame, and changes little when nothing moved.
 */
#include "platform/ui/recycling_list.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace platform {

void RecyclingList::Setup(float rowHeight, MakeRow make, UpdateRow update) {
    scroll_ = gameObject().GetComponent<ScrollRect>();
    if (scroll_ == nullptr)
        Log::Error("RecyclingList on '" + gameObject().path() + "' has no ScrollRect beside it");
    rowHeight_ = std::max(rowHeight, 1.0f);
    make_ = std::move(make);
    update_ = std::move(update);
    if (scroll_ != nullptr)
        scroll_->AddValueListener([this] { LayOut(); });
    LayOut();
}

void RecyclingList::SetRowCount(int count) {
    // Rows that keep their index are not updated here; RefreshVisible does that.
    rowCount_ = std::max(count, 0);
    LayOut();
}

int RecyclingList::NeededPoolSize() const {
    const float view = scroll_ != nullptr ? scroll_->viewportHeight() : 0.0f;
    // A viewport of 450 with rows of 100 needs ceil(4.5) + 1 = 6 rows.
    const int cover = static_cast<int>(std::ceil(view / rowHeight_)) + 1;
    return std::min(cover, rowCount_);
}

void RecyclingList::GrowPool() {
    RectTransform* content = scroll_ != nullptr ? scroll_->content() : nullptr;
    if (content == nullptr || !make_)
        return;
    const int needed = NeededPoolSize();
    if (needed <= poolSize())
        return;
    // A slot depends on the pool size: index 7 is in slot 1 of 6 but in slot 0 of 7. The pool
    // never outgrows the row count here, so LayOut then gives each slot a real index.
    for (Slot& slot : rows_)
        slot.index = -1;  // the window's slots are dealt afresh for the larger pool
    while (poolSize() < needed) {
        GameObject* row = make_(content->gameObject());
        if (row == nullptr || row->rectTransform() == nullptr) {
            Log::Error("RecyclingList: the row maker gave no UI row");
            return;
        }
        // Hidden until the window gives it an index.
        row->SetActive(false);
        RectTransform* rect = row->rectTransform();
        rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rect->SetPivot({0.5f, 1.0f});
        rect->SetSizeDelta({0.0f, rowHeight_});
        rows_.push_back({row, -1});
    }
}

void RecyclingList::Show(Slot& slot, int index) {
    if (slot.index == index)
        return;
    slot.index = index;
    if (index < 0) {
        slot.row->SetActive(false);
        return;
    }
    slot.row->rectTransform()->SetAnchoredPosition({0.0f, -rowHeight_ * static_cast<float>(index)});
    slot.row->SetActive(true);
    if (update_)
        update_(*slot.row, index);
}

void RecyclingList::LayOut() {
    if (scroll_ == nullptr || scroll_->content() == nullptr)
        return;
    RectTransform* content = scroll_->content();
    const float height = rowHeight_ * static_cast<float>(rowCount_);
    if (content->sizeDelta().y != height)
        content->SetSizeDelta({content->sizeDelta().x, height});
    GrowPool();
    const int pool = poolSize();
    if (pool == 0)
        return;
    const int top = static_cast<int>(std::floor(std::max(scroll_->offset(), 0.0f) / rowHeight_));
    // Stops the window at the last full pool: with 50 rows and a pool of 6, first is at most 44,
    // even while the content is pulled past its end.
    const int first = std::clamp(top, 0, std::max(rowCount_ - pool, 0));
    // Index i always lives in slot i % pool, so a row that stays in view keeps its slot.
    for (int i = first; i < first + pool; ++i) {
        // With a pool of 6, moving from first 2 to first 3 changes only slot 2, from index 2 to
        // index 8.
        Slot& slot = rows_[static_cast<size_t>(i % pool)];
        Show(slot, i < rowCount_ ? i : -1);
    }
}

void RecyclingList::RefreshVisible() {
    LayOut();
    for (Slot& slot : rows_) {
        if (slot.index >= 0 && update_)
            update_(*slot.row, slot.index);
    }
}

GameObject* RecyclingList::RowFor(int index) const {
    for (const Slot& slot : rows_) {
        // Hidden slots hold -1, so a negative index must not match them.
        if (slot.index == index && index >= 0)
            return slot.row;
    }
    return nullptr;
}

void RecyclingList::ScrollTo(int index) {
    if (scroll_ != nullptr)
        scroll_->SetOffset(rowHeight_ * static_cast<float>(std::max(index, 0)));
}

void RecyclingList::Update(float) {
    LayOut();
}

}  // namespace platform
