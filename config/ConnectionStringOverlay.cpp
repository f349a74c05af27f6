/*
 * Lays the items of an overlay over a ';'-separated connection string in three passes. The first
 * pass takes the overlay's first value for each case-folded name. The second indexes the base
 * items by name, and the third makes one edit per overlay item. Removed items stay as empty slots
 * until the final join, so the positions recorded for later items stay valid and the base order is
 * kept.
 */
#include "config/ConnectionStringOverlay.h"

#include <QHash>

#include <deque>
#include <optional>

namespace {

const QChar ItemSeparator = u';';

struct TItem {
    bool HasName;      // the item has a "="; one without matches nothing
    QStringView Name;  // the text before the first "="
    QStringView Value; // the text after it
};

// Splits at the first '=' only, so "Password=a=b" gives the name "Password" and the value "a=b";
// neither part is trimmed.
TItem ParseItem(QStringView AItem) {
    const qsizetype equals = AItem.indexOf(u'=');
    if (equals < 0)
        return {false, {}, {}};
    return {true, AItem.left(equals), AItem.mid(equals + 1)};
}

// Case folding makes "Server" and "SERVER" one key in both hashes.
QString NameKey(QStringView AName) {
    return AName.toString().toCaseFolded();
}

QString MakeItem(QStringView AName, QStringView AValue) {
    QString item;
    item.reserve(AName.size() + 1 + AValue.size());
    item.append(AName).append(u'=').append(AValue);
    return item;
}

} // namespace

QStringList SplitDelimited(QStringView AText, QChar ASeparator) {
    QStringList items;
    qsizetype start = 0;
    // A do-while, so an empty text still yields one empty item; a text ending in a separator adds
    // no empty last item, because start then equals its size and the loop stops.
    do {
        const qsizetype next = AText.indexOf(ASeparator, start);
        if (next < 0) {
            items.append(AText.mid(start).toString());
            break;
        }
        items.append(AText.mid(start, next - start).toString());
        start = next + 1;
    } while (start < AText.size());
    return items;
}

QString JoinDelimited(const QStringList& AItems, QChar ASeparator) {
    return AItems.join(ASeparator);
}

QString ApplyConnectionStringOverlay(const QString& AOriginal, const QString& AOverlay) {
    const QStringList overlay = SplitDelimited(AOverlay, ItemSeparator);

    // The value the overlay gives each name: that of its first mention.
    QHash<QString, QStringView> overlayValues;
    // The stored views point into the strings of overlay, which lives until the function returns.
    for (const QString& item : overlay) {
        const TItem parsed = ParseItem(item);
        if (!parsed.HasName)
            continue;
        const QString key = NameKey(parsed.Name);
        if (!overlayValues.contains(key))
            overlayValues.insert(key, parsed.Value);
    }

    // The base string's items, a removed one left as a gap, and for each name
    // the positions of the items that carry it, first first.
    std::vector<std::optional<QString>> items;
    QHash<QString, std::deque<size_t>> positions;
    for (const QString& item : SplitDelimited(AOriginal, ItemSeparator)) {
        const TItem parsed = ParseItem(item);
        if (parsed.HasName)
            positions[NameKey(parsed.Name)].push_back(items.size());
        items.emplace_back(item);
    }

    for (const QString& item : overlay) {
        const QStringView name = ParseItem(item).Name;
        const QString key = NameKey(name);
        const QStringView value = overlayValues.value(key);
        const auto matches = positions.find(key);
        // An empty deque means every base item of that name has already been removed.
        const bool matched = matches != positions.end() && !matches->empty();
        if (value.isEmpty()) {
            if (matched) {
                // Each mention with an empty value removes one more item, so "a=;a=" drops the
                // first two base items named a.
                items[matches->front()].reset();
                matches->pop_front();
            }
        } else if (matched) {
            // Replacing leaves the position at the front, so a repeated name rewrites the same
            // item again with the first value.
            items[matches->front()] = MakeItem(name, value);
        } else {
            // Recording the appended item lets a later mention of the name replace it instead of
            // appending a second one.
            positions[key].push_back(items.size());
            items.emplace_back(MakeItem(name, value));
        }
    }

    QStringList result;
    for (std::optional<QString>& item : items)
        if (item)
            result.append(std::move(*item));
    return JoinDelimited(result, ItemSeparator);
}
