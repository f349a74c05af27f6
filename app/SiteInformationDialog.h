#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// Help > Site Information: the report of each step of finding the site, to
// read and to copy for whoever keeps the site.
class TSiteInformationDialog : public QDialog {
    Q_OBJECT
public:
    TSiteInformationDialog(const QString& AReport, QWidget* AParent);

    QPlainTextEdit* memReport;
    QPushButton* btnCopy;
    QPushButton* btnClose;
};
