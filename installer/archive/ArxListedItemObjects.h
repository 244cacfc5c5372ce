// The objects made for listed items, in index order, in blocks rather than one heap block each:
// an object never moves once made, so what Items() hands out stays valid until the items are
// cleared.
#pragma once

#include "installer/archive/ArxCompressionItem.h"

#include <cstddef>
#include <deque>

class TArxListedItemObjects {
public:
    virtual ~TArxListedItemObjects() = default;
    virtual size_t Count() const = 0;
    virtual TArxCompressionItem& At(size_t index) = 0;
    // Makes the objects of every listed item before `count`.
    virtual void MakeUpTo(TArxCompressionArchive* archive, size_t count) = 0;
};

template <typename Item>
class TArxListedItemObjectsOf final : public TArxListedItemObjects {
public:
    size_t Count() const override { return objects_.size(); }
    TArxCompressionItem& At(size_t index) override { return objects_[index]; }
    void MakeUpTo(TArxCompressionArchive* archive, size_t count) override {
        while (objects_.size() < count)
            objects_.emplace_back(archive, TArxListedIndex{static_cast<uint32_t>(objects_.size())});
    }

private:
    std::deque<Item> objects_;
};
