#pragma once

#include "app/Panel.h"

#include <QScrollArea>

// A scrolling box whose children are docked to its top, one under the other,
// as wide as the box. The vertical scroll bar shows when the children are
// taller than the box, unless it has been hidden; the children narrow by its
// width while it shows. The box never scrolls sideways.
class TScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TScrollBox(QWidget* AParent);

    // The panel that the children live in; dock them with Host()->Dock(...).
    TPanel* Host() const { return FHost; }
    // The children in docking order.
    QList<QWidget*> Controls() const;

    // Width of the area the children may take while the scroll bar is hidden.
    int ClientWidth() const { return width() - 2 * frameWidth(); }

    void SetVertScrollBarVisible(bool AVisible);
    bool VertScrollBarVisible() const { return FVertBarVisible; }

    // Sizes the host for the present children and scroll bar state.
    void FitContent();

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    TPanel* FHost;
    bool FVertBarVisible = true;
};
