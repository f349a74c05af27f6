#pragma once

#include "app/FindQuery.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TElidedLabel;
class TPanel;

// The bar under the record list that finds records and goes to a line. In
// its find mode it takes a text to find, whether case matters, and whether
// the text is a regular expression, and has buttons to the previous and the
// next match and a line that counts the matches; in its line mode it takes a
// line number. The same line says what went wrong, in words. While open the
// bar takes its room from the bottom of the list and gives it back on closing.
//
// The bar only asks; whoever listens finds and moves. Enter asks for the next
// match (Shift+Enter the previous one) or for the line; Esc closes the bar.
class TFindBar : public QWidget {
    Q_OBJECT
public:
    enum class TMode { Find, GoToLine };

    // AList is the control above the bar, anchored on every side of AParent.
    TFindBar(TPanel* AParent, QWidget* AList);

    // Controls.
    QLabel* lblFind;
    QLineEdit* edFind;
    QLineEdit* edGoToLine;
    QToolButton* btnFindPrevious;
    QToolButton* btnFindNext;
    QToolButton* btnFindClose;
    QCheckBox* cbMatchCase;
    QCheckBox* cbRegularExpression;
    TElidedLabel* lblFindCount;

    // Opens the bar in AMode, or turns it to AMode. With AFocus the keyboard
    // focus goes to the mode's input, its text selected to be typed over.
    void Open(TMode AMode, bool AFocus = true);
    // Closes the bar and gives the room back to the list.
    void Close();
    bool IsOpen() const { return !isHidden(); }
    TMode Mode() const { return FMode; }

    // The bar's controls in the order Tab goes through them.
    QList<QWidget*> TabOrder() const;

    TFindQuery Query() const;
    // The line under the input: a count, or what went wrong when AProblem.
    void SetStatus(const QString& AText, bool AProblem = false);

signals:
    // The text to find or one of its options changed.
    void QueryChanged();
    void NextAsked(bool AForward);
    void GoToLineAsked(const QString& AText);
    void Closed();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void TakeRoom();
    void GiveRoomBack();

    TPanel* FParent;
    QWidget* FList;
    TMode FMode = TMode::Find;
};
