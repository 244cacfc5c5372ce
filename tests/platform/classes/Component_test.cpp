// Class registry, property tables, ownership, names, notifications and collections.
#include "TestClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ClassRegistry, FindsClassesByNameWithoutRegardToCase) {
    EXPECT_EQ(GetClass("ttestwidget"), &TTestWidget::StaticClassInfo());
    EXPECT_EQ(GetClass("TTESTFORM"), &TTestForm::StaticClassInfo());
    EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
    EXPECT_THROW(FindClass("TNoSuchClass"), EClassNotFound);
    // Registering again is harmless; another class under a taken name is refused.
    EXPECT_NO_THROW(RegisterClass(TTestWidget::StaticClassInfo()));
    TClassInfo impostor("TTestWidget", &TComponent::StaticClassInfo(), typeid(int));
    EXPECT_THROW(RegisterClass(impostor), EInvalidOperation);
    std::unique_ptr<TComponent> made(FindClass("TTestForm").CreateComponent(nullptr));
    EXPECT_EQ(made->ClassName(), "TTestForm");
    EXPECT_TRUE(made->InheritsFrom(TTestWidget::StaticClassInfo()));
}

TEST(ClassRegistry, PropertiesAreListedInheritedFirstInDeclarationOrder) {
    std::vector<std::string> names;
    for (const TPropInfo* p : TTestForm::StaticClassInfo().Properties())
        names.push_back(p->Name.str());
    std::vector<std::string> expected = {"Name",    "Tag",     "Count",   "Big",   "Visible",
                                         "Checked", "Shape",   "Anchors", "Ratio", "Opacity",
                                         "Margin",  "Caption", "Hint",    "Font",  "Items",
                                         "Lines",   "Buddy",   "OnClick"};
    EXPECT_EQ(names, expected);
    const TPropInfo* shape = TTestForm::StaticClassInfo().FindProperty("SHAPE");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Kind, TPropertyKind::Enumeration);
    EXPECT_EQ(shape->ElementIndex("shsquare"), 1);
    EXPECT_EQ(TTestForm::StaticClassInfo().FindProperty("Buddy")->ObjectClass(),
              &TTestWidget::StaticClassInfo());
}

TEST(ClassRegistry, PropertiesAreSetAndReadByName) {
    TTestWidget w(nullptr);
    const TClassInfo& info = w.ClassInfo();
    info.FindProperty("count")->SetOrd(w, 42);
    info.FindProperty("ratio")->SetFloat(w, 0.5);
    info.FindProperty("hint")->SetStr(w, u"x");
    EXPECT_EQ(w.Count, 42);
    EXPECT_EQ(w.Ratio, 0.5);
    EXPECT_EQ(w.Hint, UnicodeString(u"x"));
    EXPECT_EQ(info.FindProperty("Count")->GetOrd(w), 42);
    TTestFont font;
    EXPECT_THROW(info.FindProperty("Buddy")->SetObject(w, &font), EPropertyError);
}

TEST(Component, OwnerFreesItsComponentsAndNamesAreUniqueWithoutCase) {
    auto* owner = new TTestWidget(nullptr);
    auto* a = new TTestWidget(owner);
    a->SetName("Alpha");
    auto* b = new TTestWidget(owner);
    EXPECT_THROW(b->SetName("ALPHA"), EComponentError);
    EXPECT_THROW(b->SetName("1abc"), EComponentError);
    EXPECT_THROW(b->SetName("a b"), EComponentError);
    b->SetName("Beta");
    a->SetName("alpha"); // a new spelling of its own name is fine
    EXPECT_EQ(owner->FindComponent("BETA"), b);
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(b->ComponentIndex(), 1);
    delete a;
    EXPECT_EQ(owner->ComponentCount(), 1);
    EXPECT_EQ(owner->Components(0), b);
    EXPECT_THROW(owner->Components(5), EListError);
    owner->Free(); // frees b too; ASan reports a leak or double free otherwise
}

// An owner finds its components by name through an index, which has to follow every rename,
// removal, freeing and change of owner.
TEST(Component, FindComponentFollowsRenamesRemovalsAndOwnerChanges) {
    TTestWidget first(nullptr);
    TTestWidget second(nullptr);
    auto finds = [](const TComponent& owner, const char* name) {
        return owner.FindComponent(name);
    };
    auto* a = new TTestWidget(&first);
    a->SetName("Alpha");
    auto* b = new TTestWidget(&first);
    b->SetName("Beta");

    a->SetName("Gamma");
    EXPECT_EQ(finds(first, "alpha"), nullptr);
    EXPECT_EQ(finds(first, "GAMMA"), a);
    b->SetName("Alpha"); // the old name is free again
    EXPECT_EQ(finds(first, "ALPHA"), b);
    EXPECT_EQ(finds(first, "Beta"), nullptr);
    a->SetName("GAMMA"); // only the case changes
    EXPECT_EQ(finds(first, "gamma"), a);
    EXPECT_THROW(a->SetName("alpha"), EComponentError);
    EXPECT_EQ(finds(first, "Gamma"), a) << "a refused rename keeps the name";
    EXPECT_EQ(finds(first, "Alpha"), b);

    a->SetName("");
    EXPECT_EQ(finds(first, "Gamma"), nullptr);
    EXPECT_EQ(finds(first, ""), nullptr);
    auto* c = new TTestWidget(&first);
    c->SetName("Gamma");
    EXPECT_EQ(finds(first, "gamma"), c);

    second.InsertComponent(b);
    EXPECT_EQ(finds(first, "Alpha"), nullptr);
    EXPECT_EQ(finds(second, "alpha"), b);
    auto* d = new TTestWidget(&first);
    d->SetName("ALPHA");
    EXPECT_THROW(second.InsertComponent(d), EComponentError);
    EXPECT_EQ(d->Owner(), &first);
    EXPECT_EQ(finds(first, "alpha"), d);
    EXPECT_EQ(finds(second, "alpha"), b);

    second.RemoveComponent(b);
    EXPECT_EQ(finds(second, "Alpha"), nullptr);
    b->SetName("Gamma"); // without an owner no sibling's name is in the way
    EXPECT_THROW(first.InsertComponent(b), EComponentError);
    delete b;
    delete c;
    EXPECT_EQ(finds(first, "Gamma"), nullptr);
    EXPECT_EQ(finds(first, "Alpha"), d);

    // Many siblings, every other one freed: the rest are still found, the freed ones not.
    std::vector<TTestWidget*> many;
    for (int i = 0; i < 200; ++i) {
        many.push_back(new TTestWidget(&second));
        many.back()->SetName(AnsiString("Part" + std::to_string(i)));
    }
    for (int i = 0; i < 200; i += 2)
        delete many[size_t(i)];
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(finds(second, ("PART" + std::to_string(i)).c_str()),
                  i % 2 ? many[size_t(i)] : nullptr)
            << i;
}

// A keeper that frees its children first to last takes each from the front of its owner's list;
// the rest keep their order, their index and their names.
TEST(Component, ComponentsKeepTheirOrderWhileTheFirstOnesGo) {
    TTestWidget owner(nullptr);
    std::vector<TTestWidget*> parts;
    for (int i = 0; i < 100; ++i) {
        parts.push_back(new TTestWidget(&owner));
        parts.back()->SetName(AnsiString("Part" + std::to_string(i)));
    }
    for (int gone = 1; gone <= 70; ++gone) {
        delete parts[size_t(gone - 1)];
        ASSERT_EQ(owner.ComponentCount(), 100 - gone);
        for (int i = 0; i < owner.ComponentCount(); ++i)
            ASSERT_EQ(owner.Components(i), parts[size_t(gone + i)]) << gone << " gone, at " << i;
        EXPECT_EQ(parts.back()->ComponentIndex(), 99 - gone);
        EXPECT_EQ(owner.FindComponent(AnsiString("Part" + std::to_string(gone - 1))), nullptr);
        EXPECT_EQ(owner.FindComponent(AnsiString("Part" + std::to_string(gone))),
                  parts[size_t(gone)]);
    }
    delete parts.back(); // the last one too, then one in the middle
    delete parts[80];
    auto* late = new TTestWidget(&owner);
    std::vector<TComponent*> expected;
    for (int i = 70; i < 99; ++i)
        if (i != 80)
            expected.push_back(parts[size_t(i)]);
    expected.push_back(late);
    std::vector<TComponent*> listed;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        listed.push_back(owner.Components(i));
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(late->ComponentIndex(), 28);
}

// The orders in which the components of an owner leave it, as positions in the order they were
// made: a keeper freeing its children first to last or last to first, from the middle outwards,
// every other one, a shuffle, and a tree node that frees its children while it stays its owner's
// first component (a scene read with an owner, freed), going itself last.
std::vector<std::pair<const char*, std::vector<size_t>>> LeavingOrders(size_t count) {
    std::vector<size_t> forward(count);
    for (size_t i = 0; i < count; ++i)
        forward[i] = i;
    std::vector<size_t> backward(forward.rbegin(), forward.rend());
    std::vector<size_t> outwards;
    for (size_t d = 0; outwards.size() < count; ++d) {
        if (count / 2 + d < count)
            outwards.push_back(count / 2 + d);
        if (d > 0 && d <= count / 2)
            outwards.push_back(count / 2 - d);
    }
    std::vector<size_t> alternate;
    for (size_t start : {size_t(0), size_t(1)})
        for (size_t i = start; i < count; i += 2)
            alternate.push_back(i);
    std::vector<size_t> shuffled = forward;
    uint32_t seed = 12345;
    for (size_t i = count - 1; i > 0; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(shuffled[i], shuffled[seed % (i + 1)]);
    }
    std::vector<size_t> firstStays(forward.begin() + 1, forward.end());
    firstStays.push_back(0);
    return {{"first to last", forward},    {"last to first", backward},
            {"from the middle", outwards}, {"every other one", alternate},
            {"shuffled", shuffled},        {"the first stays till last", firstStays}};
}

// Leaving an owner costs a few steps of its list wherever the component stands, in any order of
// leaving: the steps per component are the same for 1,000 siblings and for 16,000. The rest keep
// their order, index and names all the way.
TEST(Component, LeavingAnOwnerCostsTheSameInAnyOrder) {
    constexpr double kStepsPerComponent = 4;
    for (size_t count : {size_t(1000), size_t(16000)}) {
        for (const auto& [title, order] : LeavingOrders(count)) {
            SCOPED_TRACE(std::string(title) + ", " + std::to_string(count) + " siblings");
            TTestWidget owner(nullptr);
            std::vector<TTestWidget*> parts;
            for (size_t i = 0; i < count; ++i) {
                parts.push_back(new TTestWidget(&owner));
                parts.back()->SetName(AnsiString("Part" + std::to_string(i)));
            }
            // Freed while the owner goes, as a tree's nodes are: the siblings are not told.
            owner.Destroying();
            std::vector<bool> gone(count, false);
            uint64_t steps = 0;
            for (size_t n = 0; n < count; ++n) {
                const uint64_t before = TComponent::UnlistSteps();
                delete parts[order[n]];
                steps += TComponent::UnlistSteps() - before;
                gone[order[n]] = true;
                if ((n + 1) % (count / 8) != 0 || count > 1000)
                    continue;
                std::vector<TComponent*> expected, listed;
                for (size_t i = 0; i < count; ++i)
                    if (!gone[i])
                        expected.push_back(parts[i]);
                for (int i = 0; i < owner.ComponentCount(); ++i)
                    listed.push_back(owner.Components(i));
                ASSERT_EQ(listed, expected) << n + 1 << " gone";
                for (size_t i = 0; i < expected.size(); i += 97) {
                    EXPECT_EQ(expected[i]->ComponentIndex(), static_cast<int>(i));
                    EXPECT_EQ(owner.FindComponent(expected[i]->Name()), expected[i]);
                }
            }
            EXPECT_EQ(owner.ComponentCount(), 0);
            EXPECT_LE(static_cast<double>(steps), kStepsPerComponent * static_cast<double>(count))
                << steps << " steps of the owner's list";
        }
    }
}

// A widget that, told of the removal it watches for, frees the siblings it was given.
class TSiblingCutter : public TTestWidget {
public:
    using TTestWidget::TTestWidget;
    TComponent* Watched = nullptr;
    std::vector<TComponent*>* Heard = nullptr;
    std::vector<TComponent*> ToFree;

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TTestWidget::Notification(component, operation);
        if (operation != opRemove || component != Watched)
            return;
        Heard->push_back(this);
        for (TComponent* sibling : std::exchange(ToFree, {}))
            delete sibling;
    }
};

// Siblings freed while their owner tells its components of a removal make no other sibling miss
// its turn, though they leave half of the list empty.
TEST(Component, SiblingsFreedWhileTheOwnerTellsOfARemovalMissNoTurn) {
    TTestWidget owner(nullptr);
    std::vector<TComponent*> heard;
    std::vector<TSiblingCutter*> parts;
    for (int i = 0; i < 40; ++i) {
        parts.push_back(new TSiblingCutter(&owner));
        parts.back()->Heard = &heard;
    }
    for (TSiblingCutter* part : parts)
        part->Watched = parts.back();
    // The 31st frees the first twenty, which heard the news before it.
    parts[30]->ToFree.assign(parts.begin(), parts.begin() + 20);
    delete parts.back();
    EXPECT_EQ(heard, std::vector<TComponent*>(parts.begin(), parts.begin() + 39));
    std::vector<TComponent*> listed;
    for (int i = 0; i < owner.ComponentCount(); ++i)
        listed.push_back(owner.Components(i));
    EXPECT_EQ(listed, std::vector<TComponent*>(parts.begin() + 20, parts.begin() + 39));
}

TEST(Component, FreeNotificationClearsReferencesBothWays) {
    TTestWidget holder(nullptr);
    auto* target = new TTestWidget(nullptr);
    holder.SetBuddy(target);
    delete target;
    EXPECT_EQ(holder.Buddy, nullptr);
    auto* watcher = new TTestWidget(nullptr);
    auto* other = new TTestWidget(nullptr);
    watcher->SetBuddy(other);
    delete watcher; // other must not keep a dangling entry
    other->Free();  // would touch freed memory under ASan if it did
}

// A widget that frees its parts itself, as a tree node frees its children before its owner's
// list is emptied, and counts the removals it hears of.
class TCountingWidget : public TTestWidget {
public:
    struct Log {
        long heard = 0;
        bool buddyLeftDangling = false;
    };
    TCountingWidget(TComponent* owner, Log& log) : TTestWidget(owner), log_(log) {}
    ~TCountingWidget() override {
        Destroying();
        for (TCountingWidget* part : Parts)
            delete part;
        if (Buddy)
            log_.buddyLeftDangling = true;
    }
    std::vector<TCountingWidget*> Parts;

protected:
    void Notification(TComponent* component, TOperation operation) override {
        TTestWidget::Notification(component, operation);
        if (operation == opRemove)
            ++log_.heard;
    }

private:
    Log& log_;
};

// Siblings hear of a removal in their owner; while the owner is being freed only those linked to
// the removed one do, so freeing n siblings costs n steps, not n * n.
TEST(Component, SiblingsHearOfRemovalsButNotWhileTheirOwnerIsFreed) {
    constexpr int kParts = 300;
    TCountingWidget::Log owners, parts;
    auto* root = new TCountingWidget(nullptr, owners);
    for (int i = 0; i < kParts; ++i)
        root->Parts.push_back(new TCountingWidget(root, parts));

    delete root->Parts.back();
    root->Parts.pop_back();
    EXPECT_EQ(parts.heard, kParts - 1) << "each remaining sibling hears of the removal";
    EXPECT_EQ(owners.heard, 1);

    // The last part refers to the first, which its keeper frees first.
    root->Parts.back()->SetBuddy(root->Parts.front());
    parts.heard = 0;
    owners.heard = 0;
    delete root;
    EXPECT_EQ(parts.heard, 1) << "only the part linked to a freed sibling hears of it";
    EXPECT_FALSE(parts.buddyLeftDangling);
    EXPECT_EQ(owners.heard, kParts - 1) << "the owner still hears of every part that leaves it";
}

TEST(Collection, ItemsAreOwnedOrderedAndAssigned) {
    TTestWidget w(nullptr);
    auto* first = static_cast<TTestItem*>(w.Items.Add());
    auto* second = static_cast<TTestItem*>(w.Items.Add());
    first->SetWidth(1);
    second->SetWidth(2);
    EXPECT_EQ(second->Index(), 1);
    second->SetIndex(0);
    EXPECT_EQ(w.Items.Items(0), second);
    EXPECT_EQ(w.Items.FindItemID(first->ID()), first);
    delete first;
    EXPECT_EQ(w.Items.Count(), 1);
    w.Items.Clear();
    EXPECT_EQ(w.Items.Count(), 0);
    EXPECT_THROW(TCollection{TTestFont::StaticClassInfo()}, EInvalidArgument);
}

} // namespace
