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
    explicit TMarkAccessible(TShape* Mark) : QAccessibleWidget(Mark, QAccessible::Graphic) {}

    QString text(QAccessible::Text Kind) const override {
        if (Kind == QAccessible::Value || Kind == QAccessible::Description)
            return static_cast<TShape*>(widget())->VerdictText();
        return QAccessibleWidget::text(Kind);
    }
};

QAccessibleInterface* AccessibleControl(const QString& ClassName, QObject* Object) {
    if (ClassName == QLatin1String(TFieldValueView::staticMetaObject.className()))
        return new TFieldValueAccessible(static_cast<TFieldValueView*>(Object));
    if (ClassName == QLatin1String(TShape::staticMetaObject.className()))
        return new TMarkAccessible(static_cast<TShape*>(Object));
    return nullptr;
}

} // namespace

void InstallAccessibleControls() {
    QAccessible::installFactory(AccessibleControl);
}
