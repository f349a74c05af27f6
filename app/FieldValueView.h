#pragma once

#include <QString>
#include <QStyleOptionFrame>
#include <QWidget>

// A read-only, one-line view of a field's characters: the breakout panel's
// value edit. It lays out only the characters in sight, so that a value of
// millions of characters (the rest of a file whose line breaks were lost)
// shows whole, and as fast as a short one. The keys and the mouse move the
// cursor and the selection through all of it, the view scrolling with the
// cursor; Copy takes the selected characters. Each blank shows as "ú", so that
// blanks can be counted; the text held and copied, and the text a screen
// reader is given (TFieldValueAccessible), is the record's own.
//
// Characters stand at the fixed pitch of the view's font, which is meant to be
// a fixed-pitch one.
class TFieldValueView : public QWidget {
    Q_OBJECT
public:
    explicit TFieldValueView(QWidget* AParent);

    // The record's own characters.
    const QString& Text() const { return FText; }
    // Shows Text from its start, the cursor before its first character.
    void SetText(const QString& AText);

    // A blank shows as this character.
    static constexpr char16_t VisibleSpace = u'\u00FA';
    // AText as the view shows it.
    static QString ShownForm(QString AText);

    qsizetype CursorPosition() const { return FCursor; }
    // Moves the cursor to Position (kept within the text); Select keeps the
    // other end of the selection where it was.
    void SetCursorPosition(qsizetype APosition, bool ASelect = false);
    // The other end of the selection; the cursor's position when nothing is
    // selected.
    qsizetype AnchorPosition() const { return FAnchor; }
    // Selects from Anchor to Cursor (each kept within the text), the cursor
    // at Cursor.
    void SetSelection(qsizetype AAnchor, qsizetype ACursor);
    QString SelectedText() const;

    // Where the character at Position stands in the view, also when it is out
    // of sight; and the character under Point, -1 for none.
    QRect CharacterRect(qsizetype APosition) const;
    qsizetype CharacterAt(const QPoint& APoint) const;
    // Scrolls the characters from From to To into sight, as many as fit,
    // From first.
    void ScrollToShow(qsizetype AFrom, qsizetype ATo);

    // The first character in sight, and how many characters fit.
    qsizetype FirstShown() const { return FFirst; }
    qsizetype ShownCount() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    // The style's description of the frame, as an edit's.
    QStyleOptionFrame FrameOption() const;
    QRect TextRect() const;
    qreal Pitch() const;
    // The cursor position nearest to X; beyond the text's edges, one step
    // past the characters in sight, so that a drag there scrolls.
    qsizetype PositionAt(int AX) const;
    // Scrolls so that the cursor is in sight and no room is left empty that
    // characters could fill.
    void ScrollToCursor();
    // Moves the cursor as a key asks; false when the key is not one of them.
    bool MoveByKey(QKeyEvent* AEvent);
    // Tells assistive technology where the cursor and the selection went.
    void TellCursorMoves(qsizetype AOldCursor, qsizetype AOldAnchor);

    QString FText;
    qsizetype FCursor = 0;
    qsizetype FAnchor = 0; // the other end of the selection
    qsizetype FFirst = 0;
};
