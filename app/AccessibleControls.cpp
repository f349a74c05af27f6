#include "app/AccessibleControls.h"

#include "app/FieldValueAccessible.h"
#include "app/FieldValueView.h"
#include "app/Shape.h"

#include <QAccessibleWidget>

namespace {

// A length mark is a picture whose colour is its verdict: to a screen reader
// it is a graphic whose value and description are the verdict in words.
class TMarkAccessible : public QAccessibleWidget {
public:
    explicit TMarkAccessible(TShape* AMark) : QAccessibleWidget(AMark, QAccessible::Graphic) {}

    QString text(QAccessible::Text AKind) const override {
        if (AKind == QAccessible::Value || AKind == QAccessible::Description)
            return static_cast<TShape*>(widget())->VerdictText();
        return QAccessibleWidget::text(AKind);
    }
};

QAccessibleInterface* AccessibleControl(const QString& AClassName, QObject* AObject) {
    if (AClassName == QLatin1String(TFieldValueView::staticMetaObject.className()))
        return new TFieldValueAccessible(static_cast<TFieldValueView*>(AObject));
    if (AClassName == QLatin1String(TShape::staticMetaObject.className()))
        return new TMarkAccessible(static_cast<TShape*>(AObject));
    return nullptr;
}

} // namespace

void InstallAccessibleControls() {
    QAccessible::installFactory(AccessibleControl);
}
