#pragma once

#include "app/RecentFiles.h"
#include "records/RecordLines.h"
#include "segments/SegmentMatrices.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class TBreakoutPanel;
class TCopyCommands;
class TElidedLabel;
class TFindBar;
class TMessageGrid;
class TOpenDialog;
class TPanel;
class TRecordExport;
class TRecordListFind;
class TRecordRetrieval;
class TRetrievalWorker;
struct TRetrievalOutcome;
class TScrollBox;
class TShape;
class TStatusLine;
class TSplitter;

// The main window: the record list on the left, the breakout of the selected
// record on the right, and under the list the controls that choose a segment
// type and a key for fetching records from the database. The View menu finds
// the records that do not match their layout; the status line under the
// window counts them.
//
// Every control carries its own name as its objectName. The handlers catch no
// error: the application object shows what escapes them. The window is handed
// its retrieval (the site's database components), or none: then it opens
// files only, and the inputs that fetch are off.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(std::unique_ptr<TRecordRetrieval> ARetrieval, QWidget* AParent = nullptr);
    ~TfmMain() override;

    // Controls.
    QMenu* miFile;
    QAction* miOpen;
    QMenu* miRecentFiles;
    QAction* N1;
    QAction* miExit;
    QMenu* miEdit;
    QAction* miFind;
    QAction* miFindNext;
    QAction* miFindPrevious;
    QAction* N3;
    QAction* miGoToLine;
    QMenu* miView;
    QAction* miNextBad;
    QAction* miPreviousBad;
    QAction* miNextBadField;
    QAction* N2;
    QAction* miOnlyBad;
    QAction* miFixedWidthFont;
    QMenu* miHelp;
    QAction* miSiteInformation;
    QAction* miAbout;
    TPanel* pnlResults;
    TSplitter* Splitter1;
    TPanel* pnlBreakout;
    QLabel* lblReportNumber;
    QLabel* lblWarning;
    TMessageGrid* grdMessage;
    TFindBar* pnlFind;
    QLabel* Label3;
    QComboBox* cbSegment;
    QLabel* Label4;
    QLineEdit* edRecordKey;
    QCheckBox* cbTestFormat;
    QLabel* lblAgency;
    QLineEdit* edAgency;
    QLabel* lblReportingYYMM;
    QLineEdit* edReportingYYMM;
    QCheckBox* cbZeroReport;
    QLabel* lblUCRReportKey;
    QLineEdit* edUCRReportKey;
    QPushButton* btnExecute;
    TPanel* pnlTitle;
    QLabel* lblSegmentTile;
    TShape* shpMessage;
    QLabel* Label1;
    QLabel* lblExpectedLength;
    QLabel* Label2;
    QLabel* lblActualLength;
    TScrollBox* sbMessage;
    TOpenDialog* OpenDialog;
    QStatusBar* StatusBar;
    TElidedLabel* lblStatusSource;
    QLabel* lblStatusRecords;
    QLabel* lblStatusVerdicts;
    QLabel* lblStatusSite;
    // File > Save Records As… and Export Check Results…; the copy menus.
    TRecordExport* RecordExport;
    TCopyCommands* CopyCommands;

    // The database components: the connection, its configuration info, the
    // queries and stored procedures that fetch the records. They run on a
    // thread of their own while a fetch runs: touch them only when none does.
    TRecordRetrieval& Retrieval() const;
    // False when the window opens files only, without a site database.
    bool HasSite() const { return FFetcher != nullptr; }

    // Whether Execute has started a fetch that has not ended yet. While one
    // runs, Execute reads "Cancel" and Esc cancels too.
    bool Fetching() const { return FFetchTicket != 0; }

    // Handlers.
    void FormCreate(QObject* ASender);
    void FormShow(QObject* ASender);
    void cbSegmentChange(QObject* ASender);
    void miOpenClick(QObject* ASender);
    void miExitClick(QObject* ASender);
    void miNextBadClick(QObject* ASender);
    void miPreviousBadClick(QObject* ASender);
    void miOnlyBadClick(QObject* ASender);
    void miNextBadFieldClick(QObject* ASender);
    void miFixedWidthFontClick(QObject* ASender);
    void miSiteInformationClick(QObject* ASender);
    void miAboutClick(QObject* ASender);
    void btnExecuteClick(QObject* ASender);
    void grdMessageMouseWheelUp(QObject* ASender, Qt::KeyboardModifiers AShift,
                                const QPoint& AMousePos, bool& AHandled);
    void grdMessageSelectCell(QObject* ASender, int ACol, int ARow, bool& ACanSelect);

    // The layout of the record shown last; nullptr when it named no segment.
    const TMatrixArray* CurrentMatrix() const;
    // The layouts the window breaks records out by: the program's one copy,
    // which the record list judges by too.
    const TSegmentMatrices& Matrices() const { return SharedMatrices(); }

    // Puts another dialog in place of the file-open dialog; the window owns it.
    void SetOpenDialog(TOpenDialog* ADialog);

    // Lists the records of a file as File > Open does once a file is chosen;
    // also for a file named on the command line, dropped on the window or
    // picked from the recent files.
    void OpenMessageFile(const QString& AFileName);

    // The window's client area at start, and the least outer size.
    static constexpr QSize StartClientSize{1014, 559};
    static constexpr QSize MinimumOuterSize{800, 600};

protected:
    void showEvent(QShowEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;

private:
    void CreateMenu();
    void CreateControls();
    void CreateBreakout();
    void CreateStatusBar();
    void ConnectHandlers();
    void SetTabOrder();
    void FitClientArea();
    void ApplyMinimumSize();

    void LoadMessageFile(const QString& AFileName);
    void ResetMessageGrid();
    void FillMessageGrid(TRecordLines&& ALines);
    void SelectFirstRow();
    void SetRetrievalEnabled(bool AEnabled);
    void ShowFilesOnly();
    QList<QWidget*> FetchInputs() const;
    void StartFetch();
    void CancelFetch();
    void EndFetch(const TRetrievalOutcome& AOutcome, TRecordLines&& ALines);
    void SetFetching(quint64 ATicket);
    bool NoRecordListed() const;
    void ShowWhyNoRecordIsListed();
    void SetFamilyViolenceInputsVisible(bool AVisible);
    void GoToBadRecord(bool AForward);
    void ShowListFont();
    void ShowRecordSource(const QString& ACaption);
    void UpdateRecordCounts();
    void UpdateRecentFilesMenu();

    TPanel* FClient;
    std::unique_ptr<TBreakoutPanel> FBreakout;
    TStatusLine* FStatusLine; // a child of the window
    TRecentFiles FRecentFiles;

    // The fetch running, if any: its ticket (0 for none), and where the focus
    // was when it started.
    quint64 FFetchTicket = 0;
    QPointer<QWidget> FFocusBeforeFetch;
    TRecordListFind* FFind;
    // Last, so that it is gone (its fetch cancelled) before what it reports to.
    std::unique_ptr<TRetrievalWorker> FFetcher;
};

// The one main window of the program, from the end of its creation to its end.
extern TfmMain* fmMain;
