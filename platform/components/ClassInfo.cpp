/*
 * Describes classes for storing and restoring. Each TClassInfo links to its base through Parent,
 * and lookups walk that chain from the class itself upward, comparing property names without
 * regard to letter case. RegisterClass and FindClass share one registry keyed by case-folded class
 * name.
 */
#include "platform/components/ClassInfo.h"

#include <QHash>

#include <algorithm>

const TClassInfo& TPersistent::StaticClassInfo() {
    static const TClassInfo info{QStringLiteral("TPersistent"), nullptr, {}, {}};
    return info;
}

QString TPersistent::ClassName() const {
    return ClassInfo().ClassName;
}

// The base's list comes first, by recursion, and a property here with the same name overwrites
// that slot. Base {Name, Tag} and derived {tag, Color} give {Name, tag, Color}.
std::vector<const TPropertyInfo*> TClassInfo::AllProperties() const {
    std::vector<const TPropertyInfo*> all =
        Parent ? Parent->AllProperties() : std::vector<const TPropertyInfo*>{};
    for (const TPropertyInfo& property : Properties) {
        auto same = std::find_if(all.begin(), all.end(), [&](const TPropertyInfo* AP) {
            return AP->Name.compare(property.Name, Qt::CaseInsensitive) == 0;
        });
        if (same != all.end())
            *same = &property;
        else
            all.push_back(&property);
    }
    return all;
}

const TPropertyInfo* TClassInfo::FindProperty(QStringView AName) const {
    for (const TClassInfo* info = this; info; info = info->Parent)
        for (const TPropertyInfo& property : info->Properties)
            if (AName.compare(property.Name, Qt::CaseInsensitive) == 0)
                return &property;
    return nullptr;
}

bool TClassInfo::InheritsFrom(const TClassInfo& AClass) const {
    for (const TClassInfo* info = this; info; info = info->Parent)
        if (info == &AClass)
            return true;
    return false;
}

namespace {

QHash<QString, const TClassInfo*>& Registry() {
    static QHash<QString, const TClassInfo*> registry;
    return registry;
}

} // namespace

void RegisterClass(const TClassInfo& AClass) {
    // A later class whose name folds to the same key replaces the earlier entry.
    Registry().insert(AClass.ClassName.toCaseFolded(), &AClass);
}

const TClassInfo* FindClass(QStringView AClassName) {
    return Registry().value(AClassName.toString().toCaseFolded(), nullptr);
}
