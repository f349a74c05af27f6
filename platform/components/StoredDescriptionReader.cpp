/*
 * Reads a parsed description into live components in three passes. ReadObject walks the tree depth
 * first, creating each child through its registered class and applying assignments in the order
 * they are written. References to components are collected and set only after the whole tree
 * exists, so a property may name a component written further down. Loaded then runs on every
 * component in the order each entered the loading state. TDefinedPropertyReader lets a class's
 * DefineProperties claim a plain name before the declared properties are searched. On any
 * exception the created children are deleted, newest first, and the exception is rethrown.
 */
#include "platform/components/StoredDescription.h"
#include "platform/components/StoredDescriptionSyntax.h"

#include <memory>

namespace {

// Hands a stored value to the matching DefineProperties declaration.
class TDefinedPropertyReader final : public TFiler {
public:
    TDefinedPropertyReader(QStringView AName, const TStoredValue& AValue)
        : FName(AName), FValue(AValue) {}

    // Only the first matching declaration that has a read side receives the value; later
    // declarations with the same name are ignored. Done then tells Assign to skip the
    // declared-property lookup.
    void DefineProperty(const QString& AName, TReadData AReadData, TWriteData, bool) override {
        if (!FDone && AReadData && AName.compare(FName, Qt::CaseInsensitive) == 0) {
            FDone = true;
            AReadData(FValue);
        }
    }
    bool Done() const { return FDone; }

private:
    // FName and FValue refer to the caller's path and assignment, so the reader must not outlive
    // the Assign call that builds it.
    QStringView FName;
    const TStoredValue& FValue;
    bool FDone = false;
};

class TReader {
public:
    explicit TReader(const TStoredObject& ARoot) : FDescription(ARoot) {}

    // Restores ARoot from the description; AOwnsRoot: the root was created
    // for this description and is freed on failure.
    void Read(TComponent& ARoot, bool AOwnsRoot) {
        FRoot = &ARoot;
        try {
            ReadObject(ARoot, FDescription);
            ResolveReferences();
            for (TComponent* component : FLoaded)
                component->Loaded();
        } catch (...) {
            // The root is not in FCreated: ReadComponent's unique_ptr deletes an owned root, and a
            // caller's root stays alive.
            for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it)
                delete *it;
            // The root outlives a failed restore; it leaves the loading state
            // without the load steps of its class.
            if (!AOwnsRoot)
                ARoot.TComponent::Loaded();
            throw;
        }
    }

private:
    // An assignment to a reference property, held until every component exists. Object is the
    // object that holds the property, which may be a nested object of Component. Line is kept for
    // the error message.
    struct TPendingReference {
        TComponent* Component;
        TPersistent* Object;
        const TPropertyInfo* Property;
        QString Target;
        int Line;
    };

    // The component enters FLoaded when it begins loading, before its children do. Loaded
    // therefore runs on a parent before its children, in depth-first order.
    void ReadObject(TComponent& AComponent, const TStoredObject& AObject) {
        AComponent.BeginLoading();
        FLoaded.push_back(&AComponent);
        AComponent.SetName(AObject.Name);
        for (const TStoredAssignment& assignment : AObject.Assignments)
            Assign(AComponent, AComponent, assignment.Path, assignment);
        for (const TStoredObject& child : AObject.Children)
            ReadObject(CreateChild(child), child);
    }

    TComponent& CreateChild(const TStoredObject& AObject) {
        const TClassInfo* info = FindClass(AObject.ClassName);
        if (!info || !info->Create)
            throw EReadError(QStringLiteral("Line %1: Class %2 not found")
                                 .arg(AObject.Line)
                                 .arg(AObject.ClassName));
        // Every nested component, at any depth, is created with the root as owner, not with the
        // parent it is written inside.
        TComponent* component = info->Create(FRoot);
        FCreated.push_back(component);
        component->AfterConstruction();
        return *component;
    }

    void Assign(TComponent& AComponent, TPersistent& AObject, QStringView APath,
                const TStoredAssignment& AAssignment) {
        // Example path "Options.DefaultLockTimeout": the dot is at 7 and name is "Options". The
        // property's Object getter gives the nested object, and the recursion continues with
        // "DefaultLockTimeout", which has no dot. Only undotted names are offered to
        // DefineProperties.
        const qsizetype dot = APath.indexOf(u'.');
        const QStringView name = dot < 0 ? APath : APath.left(dot);
        if (dot < 0) {
            TDefinedPropertyReader defined(name, AAssignment.Value);
            AObject.DefineProperties(defined);
            if (defined.Done())
                return;
        }
        const TPropertyInfo* property = AObject.ClassInfo().FindProperty(name);
        if (!property)
            Fail(AAssignment, QStringLiteral("Property %1 does not exist").arg(name));
        if (dot >= 0) {
            TPersistent* nested = property->Object ? property->Object(AObject) : nullptr;
            if (!nested)
                Fail(AAssignment, QStringLiteral("Property %1 has no properties").arg(name));
            Assign(AComponent, *nested, APath.mid(dot + 1), AAssignment);
        } else if (property->SetReference) {
            FReferences.push_back({&AComponent, &AObject, property,
                                   AAssignment.Value.AsIdentifier(), AAssignment.Line});
        } else if (property->Set) {
            property->Set(AObject, AAssignment.Value);
        } else {
            Fail(AAssignment, QStringLiteral("Property %1 is read-only").arg(name));
        }
    }

    void ResolveReferences() {
        for (const TPendingReference& reference : FReferences) {
            // The root's own name is matched first, without regard to case. Any other name is
            // looked up with FindComponent on the root.
            TComponent* target = reference.Target.compare(FRoot->Name(), Qt::CaseInsensitive) == 0
                                     ? FRoot
                                     : FRoot->FindComponent(reference.Target);
            if (!target)
                throw EReadError(QStringLiteral("Line %1: Component %2 not found")
                                     .arg(reference.Line)
                                     .arg(reference.Target));
            reference.Property->SetReference(*reference.Object, target);
        }
    }

    [[noreturn]] static void Fail(const TStoredAssignment& AAssignment, const QString& AWhat) {
        throw EReadError(QStringLiteral("Line %1: %2").arg(AAssignment.Line).arg(AWhat));
    }

    const TStoredObject& FDescription;
    TComponent* FRoot = nullptr;
    std::vector<TComponent*> FCreated;
    std::vector<TComponent*> FLoaded;
    std::vector<TPendingReference> FReferences;
};

} // namespace

TComponent* ReadComponent(const QString& AText, TComponent* AOwner) {
    const TStoredObject description = ParseStoredDescription(AText);
    const TClassInfo* info = FindClass(description.ClassName);
    if (!info || !info->Create)
        throw EReadError(QStringLiteral("Line %1: Class %2 not found")
                             .arg(description.Line)
                             .arg(description.ClassName));
    // The unique_ptr deletes the root if AfterConstruction or Read throws. release runs only after
    // a full success, so the caller then owns the root.
    std::unique_ptr<TComponent> root(info->Create(AOwner));
    root->AfterConstruction();
    TReader(description).Read(*root, true);
    return root.release();
}

void ReadComponentInto(const QString& AText, TComponent& ARoot) {
    const TStoredObject description = ParseStoredDescription(AText);
    // Class names compare without regard to case, and this check runs before anything is created
    // or put into the loading state.
    if (description.ClassName.compare(ARoot.ClassName(), Qt::CaseInsensitive) != 0)
        throw EReadError(QStringLiteral("Line %1: %2 expected, not %3")
                             .arg(description.Line)
                             .arg(ARoot.ClassName(), description.ClassName));
    TReader(description).Read(ARoot, false);
}
