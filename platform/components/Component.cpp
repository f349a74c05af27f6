/*
 * Keeps an ownership tree of components and a set of mutual free-notification links. Adopt and
 * RemoveComponent change the owner and FComponents together, and Notification carries inserts and
 * removals down through every owned component. A destructor first tells each linked component and
 * drops the links on both sides. It then deletes its owned components, newest first, and last
 * leaves its own owner.
 */
#include "platform/components/Component.h"

#include "platform/errors/Exception.h"

#include <algorithm>

namespace {

// Only ASCII letters and "_" are allowed, with digits after the first character: "Button1" passes,
// while "1Button" and "" fail.
bool IsIdentifier(QStringView AName) {
    if (AName.isEmpty())
        return false;
    for (qsizetype i = 0; i < AName.size(); ++i) {
        const char16_t c = AName[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

void Erase(std::vector<TComponent*>& AList, TComponent* AComponent) {
    AList.erase(std::remove(AList.begin(), AList.end(), AComponent), AList.end());
}

} // namespace

const TClassInfo& TComponent::StaticClassInfo() {
    static const TClassInfo info{
        QStringLiteral("TComponent"), &TPersistent::StaticClassInfo(), {}, {}};
    return info;
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner)
        AOwner->Adopt(this);
}

void TComponent::AfterConstruction() {
    if (FOwner)
        FOwner->Notification(this, TOperation::opInsert);
}

TComponent::~TComponent() {
    // Everyone who holds a pointer to this component lets go of it first.
    while (!FFreeNotifies.empty()) {
        // Popping before the call keeps the loop finite, because the receiver's Notification
        // erases this pair again from both lists.
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        other->ForgetFreeNotifier(this);
        other->Notification(this, TOperation::opRemove);
    }
    // Owned components go last first, without telling this dying owner.
    while (!FComponents.empty()) {
        TComponent* child = FComponents.back();
        FComponents.pop_back();
        // Clearing the owner first stops the child's destructor from calling RemoveComponent on
        // this half-destroyed owner, and from erasing inside the vector being emptied.
        child->FOwner = nullptr;
        delete child;
    }
    if (FOwner)
        FOwner->RemoveComponent(this);
}

TComponent* TComponent::FindComponent(QStringView AName) const {
    // An empty name matches nothing, so any number of unnamed components may share an owner.
    if (AName.isEmpty())
        return nullptr;
    for (TComponent* component : FComponents)
        if (component->FName.compare(AName, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

void TComponent::SetName(const QString& AName) {
    if (AName == FName)
        return;
    if (!AName.isEmpty() && !IsIdentifier(AName))
        throw Exception(QStringLiteral("'%1' is not a valid component name").arg(AName));
    if (FOwner) {
        TComponent* same = FOwner->FindComponent(AName);
        // A change of letter case only, such as "Edit" to "edit", finds this component itself and
        // is allowed.
        if (same && same != this)
            throw Exception(QStringLiteral("A component named %1 already exists").arg(AName));
    }
    FName = AName;
}

void TComponent::SetDesigning(bool ADesigning, bool ASetChildren) {
    FComponentState.setFlag(TComponentStateFlag::csDesigning, ADesigning);
    if (ASetChildren)
        for (TComponent* component : FComponents)
            component->SetDesigning(ADesigning, true);
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this)
        return;
    // Each list gains the other at most once, so whichever of the two is destroyed first tells the
    // other.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
        AComponent->FFreeNotifies.end())
        AComponent->FFreeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent)
        return;
    Erase(FFreeNotifies, AComponent);
    AComponent->ForgetFreeNotifier(this);
}

void TComponent::ForgetFreeNotifier(TComponent* AComponent) {
    Erase(FFreeNotifies, AComponent);
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // The old owner hears opRemove before this one adopts the component and hears opInsert.
    if (AComponent->FOwner)
        AComponent->FOwner->RemoveComponent(AComponent);
    Adopt(AComponent);
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::Adopt(TComponent* AComponent) {
    // The check comes before anything changes, so a name clash leaves both components as they
    // were.
    if (!AComponent->FName.isEmpty() && FindComponent(AComponent->FName))
        throw Exception(
            QStringLiteral("A component named %1 already exists").arg(AComponent->FName));
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    if (FComponentState.testFlag(TComponentStateFlag::csDesigning))
        AComponent->SetDesigning(true);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (AComponent->FOwner != this)
        return;
    // The component is told while still listed, so the leaving component and its own children hear
    // of it too.
    Notification(AComponent, TOperation::opRemove);
    Erase(FComponents, AComponent);
    AComponent->FOwner = nullptr;
}

void TComponent::Loaded() {
    FComponentState.setFlag(TComponentStateFlag::csLoading, false);
}

void TComponent::Notification(TComponent* AComponent, TOperation AOperation) {
    // Drops any free-notification link with the going component, on both sides.
    if (AOperation == TOperation::opRemove && AComponent)
        RemoveFreeNotification(AComponent);
    // A receiver may free components while it is told; walk a copy and skip
    // those that have gone meanwhile.
    const std::vector<TComponent*> owned = FComponents;
    // Components are told newest first, and each passes it on, so the whole owned tree is told.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (std::find(FComponents.begin(), FComponents.end(), *it) != FComponents.end())
            (*it)->Notification(AComponent, AOperation);
}
