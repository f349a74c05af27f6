#pragma once

#include "platform/components/ClassInfo.h"
#include "platform/errors/Exception.h"

#include <QFlags>
#include <QString>
#include <vector>

enum class TComponentStateFlag {
    csLoading = 0x1,   // stored properties are being restored
    csDesigning = 0x2, // a form designer edits the component
};
Q_DECLARE_FLAGS(TComponentState, TComponentStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TComponentState)

enum class TOperation { opInsert, opRemove };

// The base of every non-visual component: an owner that frees it, a name
// unique among the owner's components, a state, and notifications.
//
// A new component joins its owner in the base constructor, so that the owner
// frees it even if a derived constructor fails; but the owner is told of it
// (Notification(opInsert)) only by AfterConstruction, once the component is
// whole: from the base constructor the owner would see a bare TComponent, of
// the wrong class. CreateComponent and the reader of stored descriptions call
// AfterConstruction; code that creates a component with new and wants the
// owner told calls it itself.
//
// A component that keeps a pointer to another one (not owned by it) calls
// FreeNotification on it and clears the pointer in Notification(opRemove).
// That notification arrives while the other component is being destroyed,
// so the receiver may compare the pointer but must not call into it.
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    // Tells the owner, and the components it owns, of this new component.
    void AfterConstruction();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    static const TClassInfo& StaticClassInfo();
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent* Components(int AIndex) const { return FComponents.at(size_t(AIndex)); }
    // The owned component of that name (letter case ignored), or null.
    TComponent* FindComponent(QStringView AName) const;

    const QString& Name() const { return FName; }
    // Raises Exception when the name is not an identifier or another
    // component of the same owner has it. The empty name is always allowed.
    void SetName(const QString& AName);

    TComponentState ComponentState() const { return FComponentState; }
    // There is no form designer in this program; a host that edits a form
    // (and tests of design-time behaviour) set the state here. Components
    // created later with this one as owner start in the same state.
    void SetDesigning(bool ADesigning, bool ASetChildren = true);

    // Asks for Notification(AComponent-being-destroyed, opRemove) when
    // AComponent is destroyed. Mutual: each is told of the other's end.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Moves ownership; the owner is told with Notification(opInsert/opRemove).
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);

    // Called by the reader of stored descriptions after every stored
    // property of the whole description has been applied. Overrides call
    // the inherited one first; it ends the loading state.
    virtual void Loaded();
    // Marks the start of a restore; the reader calls it after construction.
    void BeginLoading() { FComponentState |= TComponentStateFlag::csLoading; }

protected:
    // AComponent was inserted into or removed from this component's owner
    // tree, or a component this one asked free notification of is going.
    // Overrides call the inherited one, which passes it to owned components.
    virtual void Notification(TComponent* AComponent, TOperation AOperation);

private:
    void ForgetFreeNotifier(TComponent* AComponent);
    // Makes AComponent one of this component's own, without telling anyone.
    void Adopt(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    QString FName;
    TComponentState FComponentState;
};

// Creates a component of class T, owned by AOwner, and tells the owner of it
// once it is whole.
template <class T, class... Args> T* CreateComponent(TComponent* AOwner, Args&&... AArgs) {
    T* component = new T(AOwner, std::forward<Args>(AArgs)...);
    component->AfterConstruction();
    return component;
}

// T owns the property; TargetClass is the class a referenced component must
// have (a stored reference to another class raises "Invalid property value").
template <class T, class TargetClass, class Getter, class Setter>
TPropertyInfo ReferenceProperty(QString AName, Getter AGet, Setter ASet) {
    TPropertyInfo property{std::move(AName),
                           [AGet](const TPersistent& AObject) {
                               const TComponent* target =
                                   std::invoke(AGet, static_cast<const T&>(AObject));
                               return TStoredValue::Identifier(target ? target->Name() : QString());
                           },
                           {},
                           {},
                           TStoredValue::Identifier({}),
                           {},
                           {}};
    property.SetReference = [ASet](TPersistent& AObject, TComponent* ATarget) {
        auto* target = dynamic_cast<TargetClass*>(ATarget);
        if (ATarget && !target)
            throw Exception(QStringLiteral("Invalid property value"));
        std::invoke(ASet, static_cast<T&>(AObject), target);
    };
    return property;
}
