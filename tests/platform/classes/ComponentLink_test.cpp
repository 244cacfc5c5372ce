// A component's link to another: cleared when the other goes, moved when set again, and
// harmless whichever of the two is freed first.
#include "platform/classes/Component.h"
#include "platform/classes/ComponentLink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Frees its parts in its own destructor, after the members of the classes built on it are gone,
// as a tree node frees its children, and records the removals it hears of.
class TLinkKeeper : public TComponent {
public:
    explicit TLinkKeeper(TComponent* owner) : TComponent(owner) {}
    ~TLinkKeeper() override {
        for (TComponent* part : Parts)
            delete part;
        if (HeardWhileGoing)
            *HeardWhileGoing = Heard;
    }
    std::vector<TComponent*> Parts;
    // The components whose removal this one heard of.
    std::vector<TComponent*> Heard;
    std::vector<TComponent*>* HeardWhileGoing = nullptr;

protected:
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == opRemove)
            Heard.push_back(component);
        TComponent::Notification(component, operation);
    }
};

class TLinkHolder : public TLinkKeeper {
public:
    explicit TLinkHolder(TComponent* owner) : TLinkKeeper(owner) {}
    TComponentLink<TComponent> Target{this};
    TComponentLink<TComponent> Spare{this};
};

TEST(ComponentLink, AFreedTargetClearsTheLinkAndIsHeardOf) {
    TLinkHolder holder(nullptr);
    auto* target = new TComponent(nullptr);
    holder.Target.Set(target);
    EXPECT_EQ(holder.Target.Get(), target);
    delete target;
    EXPECT_EQ(holder.Target.Get(), nullptr);
    EXPECT_EQ(holder.Heard, std::vector<TComponent*>{target});
}

TEST(ComponentLink, SettingAgainLeavesTheOldTargetButNotAnotherLinkToIt) {
    TLinkHolder holder(nullptr);
    auto* first = new TComponent(nullptr);
    auto* second = new TComponent(nullptr);
    holder.Target.Set(first);
    holder.Target.Set(second);
    delete first;
    EXPECT_TRUE(holder.Heard.empty()) << "the old target still told the holder of its end";
    EXPECT_EQ(holder.Target.Get(), second);

    // Two links to one component: moving one keeps the other's notification.
    holder.Spare.Set(second);
    holder.Target.Set(nullptr);
    delete second;
    EXPECT_EQ(holder.Spare.Get(), nullptr);
    EXPECT_EQ(holder.Heard, std::vector<TComponent*>{second});
}

// A menu links to the object it opened for while the object links to its menu: one going must
// not take the other's notification with it.
TEST(ComponentLink, TwoComponentsLinkedEachWayBothHearOfTheOthersEnd) {
    for (bool firstGoes : {false, true}) {
        auto* first = new TLinkHolder(nullptr);
        auto* second = new TLinkHolder(nullptr);
        first->Target.Set(second);
        second->Target.Set(first);
        TLinkHolder* stays = firstGoes ? second : first;
        delete (firstGoes ? first : second);
        EXPECT_EQ(stays->Target.Get(), nullptr) << "first goes: " << firstGoes;
        delete stays;
    }
}

// Under the sanitizer a component left pointing at a freed holder is a use after free.
TEST(ComponentLink, EitherMayGoFirstWhenTheirOwnerIsFreed) {
    for (bool holderFirst : {false, true}) {
        auto* owner = new TComponent(nullptr);
        // An owner frees its components last made first.
        TComponent* target = holderFirst ? new TComponent(owner) : nullptr;
        auto* holder = new TLinkHolder(owner);
        if (!holderFirst)
            target = new TComponent(owner);
        holder->Target.Set(target);
        holder->Spare.Set(target);
        owner->Free();
    }
    // A holder freed on its own leaves nothing behind in its target either.
    auto* target = new TComponent(nullptr);
    auto* holder = new TLinkHolder(nullptr);
    holder->Target.Set(target);
    delete holder;
    delete target;

    // A holder that frees what it links to itself, once its links are gone, hears nothing of it.
    std::vector<TComponent*> heard{nullptr};
    auto* keeper = new TLinkHolder(nullptr);
    keeper->Parts.push_back(new TComponent(nullptr));
    keeper->Target.Set(keeper->Parts.back());
    keeper->HeardWhileGoing = &heard;
    delete keeper;
    EXPECT_TRUE(heard.empty()) << "a link that went still had its holder told";
}

} // namespace
