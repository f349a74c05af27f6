/*
 * Tests how TComponent owns, notifies, names and flags its components. TWatcher logs every notice
 * it gets, and TCounted bumps a caller's counter when it is destroyed. TGizmo supplies its own
 * class info, so a test can see which class an owner sees. Each test builds a small tree, changes
 * it by deleting, naming or setting state, and checks the counts, notices or flags that result.
 */
#include "platform/components/Component.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records what it is told, and drops its reference to a component that goes.
class TWatcher : public TComponent {
public:
    using TComponent::TComponent;

    // Cleared when an opRemove arrives for this component, so a test can see whether the free
    // notice came.
    TComponent* Watched = nullptr;
    // Every notice in arrival order; Told.back() is the latest.
    std::vector<std::pair<TComponent*, TOperation>> Told;
    QStringList InsertedClasses; // the class each newcomer had when told of it

    void Watch(TComponent* AComponent) {
        Watched = AComponent;
        FreeNotification(AComponent);
    }

protected:
    // The base call runs first, then the notice is recorded.
    void Notification(TComponent* AComponent, TOperation AOperation) override {
        TComponent::Notification(AComponent, AOperation);
        Told.emplace_back(AComponent, AOperation);
        if (AOperation == TOperation::opInsert)
            InsertedClasses << AComponent->ClassName();
        if (AOperation == TOperation::opRemove && AComponent == Watched)
            Watched = nullptr;
    }
};

// Counts its own destruction.
class TCounted : public TComponent {
public:
    // The counter is held by reference and must outlive the component.
    TCounted(TComponent* AOwner, int& ADestroyed) : TComponent(AOwner), FDestroyed(ADestroyed) {}
    ~TCounted() override { ++FDestroyed; }

private:
    int& FDestroyed;
};

TEST(Component, OwnerFreesItsComponentsAndAFreedComponentLeavesItsOwner) {
    int destroyed = 0;
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* first = new TCounted(owner.get(), destroyed);
    new TCounted(owner.get(), destroyed);
    // The third component is owned by first, not by owner, so owner's count is 2.
    new TCounted(first, destroyed); // owned by an owned component
    ASSERT_EQ(owner->ComponentCount(), 2);

    // Deleting first destroys it and the child it owns (destroyed becomes 2) and takes it out of
    // owner, so the count drops from 2 to 1.
    delete first;
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(owner->ComponentCount(), 1);

    // Freeing owner frees the one component left, making 3.
    owner.reset();
    EXPECT_EQ(destroyed, 3);
}

// A class of its own, to see which class an owner sees in a newcomer.
class TGizmo : public TComponent {
public:
    using TComponent::TComponent;
    // Built once on first call; the parent link is TComponent's class info, so ClassName on a
    // TGizmo gives "TGizmo".
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info{
            QStringLiteral("TGizmo"), &TComponent::StaticClassInfo(), {}, {}};
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
};

TEST(Component, OwnerAndSiblingsAreToldOfAWholeNewcomerAndOfItsRemoval) {
    TWatcher owner(nullptr);
    auto* sibling = CreateComponent<TWatcher>(&owner);
    TComponent* added = CreateComponent<TGizmo>(&owner);
    EXPECT_EQ(owner.Told.back(), std::make_pair(added, TOperation::opInsert));
    EXPECT_EQ(sibling->Told.back(), std::make_pair(added, TOperation::opInsert));
    // "TGizmo" rather than a base class name shows the insert notice came after TGizmo's own
    // constructor had finished.
    EXPECT_EQ(owner.InsertedClasses.last(), "TGizmo");

    // The deletion sends opRemove, carrying the old pointer, to the owner and to the sibling.
    delete added;
    EXPECT_EQ(owner.Told.back(), std::make_pair(added, TOperation::opRemove));
    EXPECT_EQ(sibling->Told.back(), std::make_pair(added, TOperation::opRemove));
}

TEST(Component, AComponentThatFailsToConstructIsFreedAndLeavesItsOwner) {
    struct TFailing : TComponent {
        // The throw happens after the TComponent base has been built with an owner.
        explicit TFailing(TComponent* AOwner) : TComponent(AOwner) {
            throw Exception(QStringLiteral("no"));
        }
    };
    TWatcher owner(nullptr);
    EXPECT_THROW(CreateComponent<TFailing>(&owner), Exception);
    // A count of 0 and no insert notice show the half-built component was taken back out of its
    // owner.
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_TRUE(owner.InsertedClasses.isEmpty());
}

TEST(Component, FreeNotificationReachesAHolderUnderAnotherOwner) {
    TComponent ownerA(nullptr);
    TComponent ownerB(nullptr);
    // Holder and target have different owners, so only the FreeNotification link lets holder hear
    // of target's end.
    auto* holder = new TWatcher(&ownerA);
    auto* target = new TComponent(&ownerB);
    holder->Watch(target);

    delete target;
    EXPECT_EQ(holder->Watched, nullptr);
}

TEST(Component, FreeNotificationIsMutualSoNeitherOrderLeavesADanglingLink) {
    // The holder goes first; the target's later end must not call into it
    // (the sanitizer build catches a use after free here).
    auto target = std::make_unique<TWatcher>(nullptr);
    auto holder = std::make_unique<TWatcher>(nullptr);
    holder->Watch(target.get());
    // The holder is destroyed first, then the target.
    holder.reset();
    target.reset();

    auto target2 = std::make_unique<TComponent>(nullptr);
    auto holder2 = std::make_unique<TWatcher>(nullptr);
    holder2->Watch(target2.get());
    // After the link is removed, deleting target2 sends no notice, so Watched keeps the old
    // pointer; it is only compared with nullptr here.
    holder2->RemoveFreeNotification(target2.get());
    target2.reset();
    EXPECT_NE(holder2->Watched, nullptr) << "no notice after the link was removed";
}

TEST(Component, NamesAreIdentifiersUniqueWithinTheOwner) {
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    a->SetName(QStringLiteral("dbOffense"));
    // The lookup ignores case, and so does the duplicate check below.
    EXPECT_EQ(owner.FindComponent(u"DBOFFENSE"), a);

    auto* b = new TComponent(&owner);
    try {
        b->SetName(QStringLiteral("DbOffense"));
        FAIL() << "duplicate name accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A component named DbOffense already exists"));
    }
    // A leading digit, a space and a dot are each rejected.
    for (const char* bad : {"1st", "has space", "dot.ted"})
        EXPECT_THROW(b->SetName(QString::fromLatin1(bad)), Exception) << bad;
    // Failed SetName calls leave the name empty.
    EXPECT_EQ(b->Name(), QString());
    b->SetName(QStringLiteral("_ok2"));
    EXPECT_EQ(owner.FindComponent(u"_OK2"), b);
}

TEST(Component, DesigningStatePassesToOwnedComponentsAndNewOnes) {
    TComponent owner(nullptr);
    auto* before = new TComponent(&owner);
    // The flag reaches the component already owned, and also one added afterwards.
    owner.SetDesigning(true);
    auto* after = new TComponent(&owner);
    EXPECT_TRUE(before->ComponentState().testFlag(TComponentStateFlag::csDesigning));
    EXPECT_TRUE(after->ComponentState().testFlag(TComponentStateFlag::csDesigning));

    // With the second argument false, only the owner's flag is cleared; its components keep
    // theirs.
    owner.SetDesigning(false, false);
    EXPECT_FALSE(owner.ComponentState().testFlag(TComponentStateFlag::csDesigning));
    EXPECT_TRUE(after->ComponentState().testFlag(TComponentStateFlag::csDesigning));
}

TEST(Component, LoadedEndsTheLoadingState) {
    TComponent component(nullptr);
    // BeginLoading sets csLoading, and Loaded clears it.
    component.BeginLoading();
    EXPECT_TRUE(component.ComponentState().testFlag(TComponentStateFlag::csLoading));
    component.Loaded();
    EXPECT_FALSE(component.ComponentState().testFlag(TComponentStateFlag::csLoading));
}

} // namespace
