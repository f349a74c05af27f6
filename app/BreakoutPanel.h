#pragma once

#include "segments/Breakout.h"

#include <QFont>
#include <QFontMetrics>

class QLabel;
class QWidget;
class TPanel;
class TScrollBox;
class TShape;

// The right half of the window: the breakout of the selected record. A title
// panel with the segment title, the expected and the actual length and the
// record's mark, and under it one row per field with the field's name, its
// characters and a mark, green when the field has its expected width. Each
// mark says its verdict in words too, and a field that differs tells how.
//
// The panel only displays: it keeps nothing but the rows of the record shown
// and that record's layout.
class TBreakoutPanel {
public:
    // Builds the title panel and the box of field rows in Panel. The field
    // values follow TabPredecessor in the tab order. Matrices must outlive
    // the panel.
    TBreakoutPanel(TPanel* APanel, QWidget* ATabPredecessor, const TSegmentMatrices& AMatrices);
    TBreakoutPanel(const TBreakoutPanel&) = delete;
    TBreakoutPanel& operator=(const TBreakoutPanel&) = delete;

    // Controls, owned by the panel they were built in.
    TPanel* pnlTitle;
    QLabel* lblSegmentTile;
    TShape* shpMessage;
    QLabel* Label1;
    QLabel* lblExpectedLength;
    QLabel* Label2;
    QLabel* lblActualLength;
    TScrollBox* sbMessage;

    // Shows the breakout of Line in rows built anew.
    void ShowRecord(const QString& ALine);
    // Shows no record at all.
    void Clear();

    // The field row whose value has the keyboard's focus; -1 for none.
    qsizetype FocusedField() const;
    // Gives the value of field row Index the focus, scrolled into sight.
    void FocusField(qsizetype AIndex);

    // The layout of the record shown last; nullptr when it named no segment.
    const TMatrixArray* CurrentMatrix() const { return FCurrentMatrix; }

private:
    void ClearFieldRows();
    // Adds the row of Field under the others and returns it.
    QWidget* AddFieldRow(const TBreakoutField& AField);
    void ShowLengths(const TBreakoutResult& AResult);

    const TSegmentMatrices& FMatrices;
    const TMatrixArray* FCurrentMatrix = nullptr;
    QFontMetrics FNameMetrics;         // of the field names
    QFont FValueFont;                  // of the field values
    QWidget* FTabPredecessor;          // the tab order comes to the field rows from here
    QWidget* FLastFieldEdit = nullptr; // and runs through them in order
};
