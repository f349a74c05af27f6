#pragma once

#include <QString>
#include <vector>

// An index of a table as a dataset describes it: a name and the fields it
// orders by, separated by ";".
struct TIndexDef {
    QString Name;
    QString Fields;

    bool operator==(const TIndexDef&) const = default;
};

// The index definitions a dataset keeps. Stored as text, one definition a
// line: the name, "=", the fields.
class TIndexDefs {
public:
    int Count() const { return int(FItems.size()); }
    const TIndexDef& Items(int AIndex) const { return FItems.at(size_t(AIndex)); }
    void Add(TIndexDef ADef) { FItems.push_back(std::move(ADef)); }
    void Clear() { FItems.clear(); }

    QString Text() const;
    // Raises Exception naming the line that has no "=" or no name.
    void SetText(const QString& AText);

private:
    std::vector<TIndexDef> FItems;
};
