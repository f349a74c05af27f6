#include "app/AccessibleNames.h"

#include "app/ScrollBox.h"
#include "app/Shape.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QWidget>

namespace {

struct TNamed {
    const char* Control;
    const char* Text;
};

// Controls whose caption does not say what they are, or that have none.
const TNamed AccessibleNames[] = {
    {"MainMenu", "Menu bar"},
    {"pnlResults", "Records and fetch inputs"},
    {"Splitter1", "Divider between the records and the breakout"},
    {"pnlBreakout", "Breakout of the selected record"},
    {"grdMessage", "Record list"},
    {"cbSegment", "Segment type"},
    {"edRecordKey", "Report number"},
    {"edAgency", "Agency ID"},
    {"edReportingYYMM", "Reporting year and month (YYMM)"},
    {"edUCRReportKey", "UCR report key"},
    {"pnlTitle", "Record summary"},
    {"shpMessage", "Length of the record"},
    {"sbMessage", "Fields of the record"},
    {"StatusBar", "Status line"},
};

// Labels whose text is a value: a screen reader reads the value as their
// name and this as what it is.
const TNamed LabelDescriptions[] = {
    {"lblReportNumber", "Source of the records listed"},
    {"lblWarning", "Warning"},
    {"lblSegmentTile", "Segment of the selected record"},
    {"lblExpectedLength", "Expected length of the record"},
    {"lblActualLength", "Actual length of the record"},
    {"lblStatusSource", "Source of the records listed"},
    {"lblStatusRecords", "Records listed"},
    {"lblStatusVerdicts", "Verdicts of the records"},
    {"lblStatusSite", "Site database"},
};

// Captions and the inputs they name.
const TNamed Buddies[] = {
    {"Label3", "cbSegment"},
    {"Label4", "edRecordKey"},
    {"lblAgency", "edAgency"},
    {"lblReportingYYMM", "edReportingYYMM"},
    {"lblUCRReportKey", "edUCRReportKey"},
};

template <class T> T* Find(QWidget* AWindow, const char* AName) {
    if (AWindow->objectName() == QLatin1String(AName))
        return qobject_cast<T*>(AWindow);
    return AWindow->findChild<T*>(QLatin1String(AName));
}

} // namespace

void NameControlsForAccessibility(QWidget* AWindow) {
    for (const TNamed& named : AccessibleNames)
        if (auto* control = Find<QWidget>(AWindow, named.Control))
            control->setAccessibleName(QString::fromLatin1(named.Text));
    for (const TNamed& described : LabelDescriptions)
        if (auto* label = Find<QLabel>(AWindow, described.Control))
            label->setAccessibleDescription(QString::fromLatin1(described.Text));
    for (const TNamed& buddy : Buddies)
        if (auto* label = Find<QLabel>(AWindow, buddy.Control))
            label->setBuddy(Find<QWidget>(AWindow, buddy.Text));
    // A menu is called by its title, without the mark of its access key.
    for (QMenu* menu : AWindow->findChildren<QMenu*>())
        menu->setAccessibleName(QString(menu->title()).remove(u'&'));
    // The parts that hold other controls are called as what they hold.
    if (auto* main = qobject_cast<QMainWindow*>(AWindow))
        main->centralWidget()->setAccessibleName(QStringLiteral("Records and breakout"));
    for (TScrollBox* box : AWindow->findChildren<TScrollBox*>())
        box->Host()->setAccessibleName(box->accessibleName());
    for (QComboBox* combo : AWindow->findChildren<QComboBox*>())
        if (combo->lineEdit())
            combo->lineEdit()->setAccessibleName(combo->accessibleName());
}

void NameFieldRowForAccessibility(QWidget* ARow, QWidget* AValue, TShape* AMark,
                                  QStringView AFieldName) {
    const QString name = AFieldName.toString();
    ARow->setAccessibleName(name);
    AValue->setAccessibleName(name);
    AMark->setAccessibleName(QStringLiteral("Length of ") + name);
}
