#include "app/frmMain.h"

#include "app/BreakoutPanel.h"
#include "app/ControlMaking.h"
#include "app/CopyCommands.h"
#include "app/FindBar.h"
#include "app/Graphics.h"
#include "app/MessageGrid.h"
#include "app/OpenDialog.h"
#include "app/Panel.h"
#include "app/QuillonApplication.h"
#include "app/RecordExport.h"
#include "app/RecordListFind.h"
#include "app/Splitter.h"
#include "app/StatusLine.h"

#include "app/AboutText.h"
#include "app/AccessibleNames.h"
#include "app/BadFieldWalk.h"
#include "app/RecordListFont.h"
#include "app/SiteInformationDialog.h"
#include "retrieval/RecordRetrieval.h"
#include "retrieval/RetrievalWorker.h"
#include "retrieval/SegmentTypes.h"
#include "retrieval/SiteDiagnosis.h"

#include "platform/text/FileNames.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QShowEvent>

#include <thread>

TfmMain* fmMain = nullptr;

namespace {

// The family-violence inputs start as a retrieval's do.
const TRetrievalRequest StartInputs;

const QString WarningText = QStringLiteral("No Data Found");
const QString NoBadRecordsWarning = QStringLiteral("No Bad Records");
const QString FileCaption = QStringLiteral("File: ");
const QString ReportCaption = QStringLiteral("Report Number: ");

const QString ExecuteCaption = QStringLiteral("Execute");
const QString CancelCaption = QStringLiteral("Cancel");

// The least outer size was given for the frame of the desktop the window was
// laid out for: borders of 8 pixels and a title bar of 31 with the border
// under it. The window's own area (menu bar and client area) keeps the least
// size that frame leaves, whatever frame the window system draws here: a thin
// frame must not make the start size of the client area grow.
constexpr QSize DesignDecoration{16, 39};

// The width the splitter leaves the breakout. A window too narrow for it and
// the list's least width narrows the breakout: held at this width it would
// reach past the window's edge, its values and marks out of sight.
constexpr int BreakoutLeastWidth = 400;

constexpr TAnchors LeftBottom = TAnchors(akLeft) | akBottom;
constexpr TAnchors AllSides = TAnchors(akLeft) | akTop | akRight | akBottom;

// A local file that a drag carries: the first, if it carries any.
QString DraggedFile(const QMimeData* AData) {
    for (const QUrl& url : AData->urls())
        if (url.isLocalFile())
            return FileNameOfUrl(url);
    return QString();
}

QLineEdit* MakeEdit(TPanel* AParent, const char* AName, const QString& AText,
                    const QRect& ABounds) {
    auto* edit = Named(new QLineEdit(AText, AParent), AName);
    edit->setCursorPosition(0);
    AParent->Place(edit, ABounds, LeftBottom);
    return edit;
}

QCheckBox* MakeCheckBox(TPanel* AParent, const char* AName, const QString& ACaption,
                        const QRect& ABounds) {
    auto* box = Named(new QCheckBox(ACaption, AParent), AName);
    AParent->Place(box, ABounds, LeftBottom);
    return box;
}

} // namespace

TfmMain::TfmMain(std::unique_ptr<TRecordRetrieval> ARetrieval, QWidget* AParent)
    : QMainWindow(AParent) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Quillon"));
    setFont(WindowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, clBtnFace());
    setPalette(palette);

    CreateMenu();
    CreateControls();
    CreateStatusBar();
    RecordExport = new TRecordExport(this, miFile, N1, grdMessage->Model(), FStatusLine);
    CopyCommands = new TCopyCommands(grdMessage, pnlBreakout, sbMessage);
    ConnectHandlers();
    SetTabOrder();
    FitClientArea();
    ApplyMinimumSize();
    // A file dropped anywhere opens, over the inputs too.
    setAcceptDrops(true);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setAcceptDrops(false);
    UpdateRecentFilesMenu();
    miFixedWidthFont->setChecked(TRecordListFont().FixedWidth());
    ShowListFont();
    NameControlsForAccessibility(this);
    if (ARetrieval)
        FFetcher = std::make_unique<TRetrievalWorker>(std::move(ARetrieval));
    else
        ShowFilesOnly();

    // An error here ends the window's creation: it goes to whoever creates
    // the window, and fmMain never names a window that was not made.
    FormCreate(this);
    fmMain = this;
}

TfmMain::~TfmMain() {
    if (fmMain == this)
        fmMain = nullptr;
}

void TfmMain::CreateMenu() {
    QMenuBar* bar = Named(new QMenuBar(this), "MainMenu");
    setMenuBar(bar);
    miFile = Named(bar->addMenu(QStringLiteral("&File")), "miFile");
    miFile->menuAction()->setObjectName(QStringLiteral("miFile"));
    miOpen = Named(miFile->addAction(QStringLiteral("&Open")), "miOpen");
    miRecentFiles = Named(miFile->addMenu(QStringLiteral("&Recent Files")), "miRecentFiles");
    N1 = Named(miFile->addSeparator(), "N1");
    miExit = Named(miFile->addAction(QStringLiteral("E&xit")), "miExit");

    miEdit = Named(bar->addMenu(QStringLiteral("&Edit")), "miEdit");
    miEdit->menuAction()->setObjectName(QStringLiteral("miEdit"));
    miFind = Named(miEdit->addAction(QStringLiteral("&Find\u2026")), "miFind");
    miFind->setShortcut(Qt::CTRL | Qt::Key_F);
    miFindNext = Named(miEdit->addAction(QStringLiteral("Find &Next")), "miFindNext");
    miFindNext->setShortcut(Qt::Key_F3);
    miFindPrevious = Named(miEdit->addAction(QStringLiteral("Find &Previous")), "miFindPrevious");
    miFindPrevious->setShortcut(Qt::SHIFT | Qt::Key_F3);
    N3 = Named(miEdit->addSeparator(), "N3");
    miGoToLine = Named(miEdit->addAction(QStringLiteral("&Go to Line\u2026")), "miGoToLine");
    miGoToLine->setShortcut(Qt::CTRL | Qt::Key_G);

    miView = Named(bar->addMenu(QStringLiteral("&View")), "miView");
    miView->menuAction()->setObjectName(QStringLiteral("miView"));
    miNextBad = Named(miView->addAction(QStringLiteral("&Next Bad Record")), "miNextBad");
    miNextBad->setShortcut(Qt::Key_F8);
    miPreviousBad =
        Named(miView->addAction(QStringLiteral("&Previous Bad Record")), "miPreviousBad");
    miPreviousBad->setShortcut(Qt::SHIFT | Qt::Key_F8);
    miNextBadField = Named(miView->addAction(QStringLiteral("Next Bad &Field")), "miNextBadField");
    miNextBadField->setShortcut(Qt::Key_F9);
    N2 = Named(miView->addSeparator(), "N2");
    miOnlyBad = Named(miView->addAction(QStringLiteral("&Only Bad Records")), "miOnlyBad");
    miOnlyBad->setCheckable(true);
    miFixedWidthFont =
        Named(miView->addAction(QStringLiteral("Fixed-&Width Font")), "miFixedWidthFont");
    miFixedWidthFont->setCheckable(true);

    miHelp = Named(bar->addMenu(QStringLiteral("&Help")), "miHelp");
    miHelp->menuAction()->setObjectName(QStringLiteral("miHelp"));
    miSiteInformation =
        Named(miHelp->addAction(QStringLiteral("&Site Information\u2026")), "miSiteInformation");
    miAbout = Named(miHelp->addAction(QStringLiteral("&About Quillon")), "miAbout");
}

void TfmMain::CreateControls() {
    FClient = new TPanel(this, TPanel::bvNone);
    FClient->setAutoFillBackground(true);
    FClient->resize(StartClientSize);
    setCentralWidget(FClient);

    // Top-level arrangement: the list panel on the left, the splitter, and
    // the breakout panel in the rest.
    pnlResults = Named(new TPanel(FClient), "pnlResults");
    pnlResults->resize(500, StartClientSize.height());
    pnlResults->setMinimumWidth(450);
    pnlBreakout = Named(new TPanel(FClient), "pnlBreakout");
    pnlBreakout->setGeometry(503, 0, StartClientSize.width() - 503, StartClientSize.height());
    pnlBreakout->hide();
    Splitter1 = Named(new TSplitter(FClient, pnlResults, BreakoutLeastWidth), "Splitter1");
    FClient->Dock(pnlResults, TAlign::Left);
    FClient->Dock(Splitter1, TAlign::Left);
    FClient->Dock(pnlBreakout, TAlign::Client);

    // Inside the list panel.
    TPanel* p = pnlResults;
    lblReportNumber = MakeLabel(p, "lblReportNumber", QStringLiteral("Report Number:"), {17, 14});
    lblWarning = Named(PlainLabel(WarningText, p), "lblWarning");
    lblWarning->setFont(WarningFont());
    QPalette red = lblWarning->palette();
    red.setColor(QPalette::WindowText, clRed);
    lblWarning->setPalette(red);
    p->Place(lblWarning, QRect(QPoint(214, 10), lblWarning->sizeHint()));
    lblWarning->hide();
    grdMessage = Named(new TMessageGrid(p), "grdMessage");
    p->Place(grdMessage, QRect(17, 39, 464, 355), AllSides);
    pnlFind = new TFindBar(p, grdMessage);
    // The captions under the list go with the inputs they name when the window
    // grows; held to the top they would end up over the list.
    Label3 = MakeLabel(p, "Label3", QStringLiteral("Segment Type"), {24, 407}, LeftBottom);
    cbSegment = Named(new QComboBox(p), "cbSegment");
    cbSegment->setEditable(true);
    cbSegment->setInsertPolicy(QComboBox::NoInsert);
    cbSegment->setMaxVisibleItems(12);
    cbSegment->addItems(SegmentTypeNames());
    // The stored combo shows its text but has no item chosen until the window
    // is first shown.
    cbSegment->setCurrentIndex(-1);
    cbSegment->setEditText(QStringLiteral("Admin"));
    p->Place(cbSegment, QRect(22, 421, 145, 21), LeftBottom);
    Label4 = MakeLabel(p, "Label4", QStringLiteral("Report Number"), {187, 406}, LeftBottom);
    edRecordKey = MakeEdit(p, "edRecordKey", QStringLiteral("VEDU"), {187, 421, 171, 21});
    cbTestFormat =
        MakeCheckBox(p, "cbTestFormat", QStringLiteral("Test Format"), {374, 423, 74, 17});
    lblAgency = MakeLabel(p, "lblAgency", QStringLiteral("Agency ID"), {24, 448}, LeftBottom);
    edAgency = MakeEdit(p, "edAgency", StartInputs.Agency, {24, 461, 102, 21});
    lblReportingYYMM =
        MakeLabel(p, "lblReportingYYMM", QStringLiteral("ReportingYYMM"), {187, 448}, LeftBottom);
    edReportingYYMM =
        MakeEdit(p, "edReportingYYMM", StartInputs.ReportingYYMM, {187, 461, 102, 21});
    cbZeroReport =
        MakeCheckBox(p, "cbZeroReport", QStringLiteral("Zero Report"), {374, 456, 74, 17});
    lblUCRReportKey =
        MakeLabel(p, "lblUCRReportKey", QStringLiteral("UCR Report Key"), {31, 488}, LeftBottom);
    btnExecute = Named(new QPushButton(QStringLiteral("Execute"), p), "btnExecute");
    btnExecute->setDefault(true);
    p->Place(btnExecute, QRect(176, 513, 75, 25), LeftBottom);

    // The window's own child, lying over the list panel beside the other
    // family-violence inputs.
    edUCRReportKey =
        MakeEdit(FClient, "edUCRReportKey", StartInputs.UCRReportKey, {31, 502, 102, 21});
    edUCRReportKey->raise();

    CreateBreakout();

    OpenDialog = new TOpenDialog(this);
    FFind = new TRecordListFind(pnlFind, grdMessage, this);
}

// The breakout's controls are the window's as much as those of the list.
void TfmMain::CreateBreakout() {
    FBreakout = std::make_unique<TBreakoutPanel>(pnlBreakout, edAgency, Matrices());
    pnlTitle = FBreakout->pnlTitle;
    lblSegmentTile = FBreakout->lblSegmentTile;
    shpMessage = FBreakout->shpMessage;
    Label1 = FBreakout->Label1;
    lblExpectedLength = FBreakout->lblExpectedLength;
    Label2 = FBreakout->Label2;
    lblActualLength = FBreakout->lblActualLength;
    sbMessage = FBreakout->sbMessage;
}

void TfmMain::CreateStatusBar() {
    FStatusLine = new TStatusLine(this);
    StatusBar = FStatusLine->StatusBar;
    lblStatusSource = FStatusLine->lblStatusSource;
    lblStatusRecords = FStatusLine->lblStatusRecords;
    lblStatusVerdicts = FStatusLine->lblStatusVerdicts;
    lblStatusSite = FStatusLine->lblStatusSite;
}

// Without a site the window is a file viewer: what would fetch stays off.
void TfmMain::ShowFilesOnly() {
    FStatusLine->ShowFilesOnly();
    btnExecute->setEnabled(false);
    for (QWidget* input : FetchInputs())
        input->setEnabled(false);
}

// The inputs that choose what Execute fetches.
QList<QWidget*> TfmMain::FetchInputs() const {
    return {cbSegment,       edRecordKey,  cbTestFormat,  edAgency,
            edReportingYYMM, cbZeroReport, edUCRReportKey};
}

void TfmMain::ConnectHandlers() {
    ConnectHandler(miOpen, &QAction::triggered, this, [this] { miOpenClick(miOpen); });
    ConnectHandler(miExit, &QAction::triggered, this, [this] { miExitClick(miExit); });
    ConnectHandler(miFind, &QAction::triggered, this, [this] { FFind->ShowFind(); });
    ConnectHandler(miFindNext, &QAction::triggered, this, [this] { FFind->FindNext(true); });
    ConnectHandler(miFindPrevious, &QAction::triggered, this, [this] { FFind->FindNext(false); });
    ConnectHandler(miGoToLine, &QAction::triggered, this, [this] { FFind->ShowGoToLine(); });
    connect(FFind, &TRecordListFind::Wrapped, this, [this](bool AForward) {
        TQuillonApplication::RunHandler([&] {
            FStatusLine->ShowNote(AForward ? TStatusLine::TNote::WrappedToFirst
                                           : TStatusLine::TNote::WrappedToLast);
        });
    });
    ConnectHandler(miNextBad, &QAction::triggered, this, [this] { miNextBadClick(miNextBad); });
    ConnectHandler(miPreviousBad, &QAction::triggered, this,
                   [this] { miPreviousBadClick(miPreviousBad); });
    ConnectHandler(miOnlyBad, &QAction::triggered, this, [this] { miOnlyBadClick(miOnlyBad); });
    ConnectHandler(miNextBadField, &QAction::triggered, this,
                   [this] { miNextBadFieldClick(miNextBadField); });
    ConnectHandler(miFixedWidthFont, &QAction::triggered, this,
                   [this] { miFixedWidthFontClick(miFixedWidthFont); });
    ConnectHandler(miSiteInformation, &QAction::triggered, this,
                   [this] { miSiteInformationClick(miSiteInformation); });
    ConnectHandler(miAbout, &QAction::triggered, this, [this] { miAboutClick(miAbout); });
    connect(grdMessage->Model(), &TMessageGridModel::VerdictsComplete, this,
            [this] { UpdateRecordCounts(); });
    connect(grdMessage->Model(), &TMessageGridModel::VerdictsFailed, this,
            [this](const std::exception_ptr& AError) {
                UpdateRecordCounts();
                TQuillonApplication::RunHandler([&] { std::rethrow_exception(AError); });
            });
    ConnectHandler(btnExecute, &QPushButton::clicked, this,
                   [this] { btnExecuteClick(btnExecute); });
    // The combo changes when the user picks an item or types: never when the
    // program sets its item.
    ConnectHandler(cbSegment, &QComboBox::activated, this, [this] { cbSegmentChange(cbSegment); });
    connect(cbSegment->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& AText) {
        TQuillonApplication::RunHandler([&] {
            // Typed text chooses the item it names, or none.
            const int index = cbSegment->findText(AText, Qt::MatchFixedString);
            if (index != cbSegment->currentIndex()) {
                const QSignalBlocker quiet(cbSegment);
                const int cursor = cbSegment->lineEdit()->cursorPosition();
                cbSegment->setCurrentIndex(index);
                cbSegment->setEditText(AText);
                cbSegment->lineEdit()->setCursorPosition(cursor);
            }
            cbSegmentChange(cbSegment);
        });
    });
    grdMessage->OnSelectCell = [this](QObject* sender, int col, int row, bool& ACanSelect) {
        TQuillonApplication::RunHandler(
            [&] { grdMessageSelectCell(sender, col, row, ACanSelect); });
    };
    grdMessage->OnMouseWheel = [this](QObject* sender, Qt::KeyboardModifiers shift,
                                      const QPoint& pos, bool& AHandled) {
        TQuillonApplication::RunHandler(
            [&] { grdMessageMouseWheelUp(sender, shift, pos, AHandled); });
    };
}

void TfmMain::SetTabOrder() {
    // The find bar, while open, comes after the list it lies under.
    const QList<QWidget*> order =
        QList<QWidget*>{btnExecute, cbSegment, edRecordKey, grdMessage} + pnlFind->TabOrder() +
        QList<QWidget*>{cbTestFormat, cbZeroReport, edReportingYYMM, edAgency, edUCRReportKey};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TfmMain::FitClientArea() {
    // The menu bar's height is known only once the layout has run.
    resize(StartClientSize);
    layout()->activate();
    resize(size() + StartClientSize - centralWidget()->size());
    layout()->activate();
}

void TfmMain::ApplyMinimumSize() {
    setMinimumSize(MinimumOuterSize - DesignDecoration);
}

void TfmMain::SetOpenDialog(TOpenDialog* ADialog) {
    ADialog->setParent(this);
    delete OpenDialog;
    OpenDialog = ADialog;
}

void TfmMain::showEvent(QShowEvent* AEvent) {
    QMainWindow::showEvent(AEvent);
    if (AEvent->spontaneous())
        return;
    TQuillonApplication::RunHandler([this] { FormShow(this); });
}

TRecordRetrieval& TfmMain::Retrieval() const {
    if (!FFetcher)
        throw Exception(TStatusLine::FilesOnlyNote());
    return FFetcher->Retrieval();
}

void TfmMain::keyPressEvent(QKeyEvent* AEvent) {
    if (AEvent->key() == Qt::Key_Escape && Fetching()) {
        AEvent->accept();
        TQuillonApplication::RunHandler([this] { CancelFetch(); });
        return;
    }
    // Enter presses the default button, wherever it was typed, while the
    // button can be pressed; never to cancel a fetch.
    if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) &&
        btnExecute->isVisible() && btnExecute->isEnabled() && !Fetching()) {
        AEvent->accept();
        btnExecute->click();
        return;
    }
    QMainWindow::keyPressEvent(AEvent);
}

void TfmMain::closeEvent(QCloseEvent* AEvent) {
    if (Fetching())
        CancelFetch();
    QMainWindow::closeEvent(AEvent);
}

void TfmMain::dragEnterEvent(QDragEnterEvent* AEvent) {
    // A file opened now would be replaced by the fetch's records.
    if (!Fetching() && !DraggedFile(AEvent->mimeData()).isEmpty())
        AEvent->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* AEvent) {
    const QString file = DraggedFile(AEvent->mimeData());
    if (file.isEmpty())
        return;
    AEvent->acceptProposedAction();
    // Opened once the drop is over: the program the file came from need not
    // wait for the load or for an error box.
    QMetaObject::invokeMethod(
        this, [this, file] { TQuillonApplication::RunHandler([&] { OpenMessageFile(file); }); },
        Qt::QueuedConnection);
}

// Start and end.

void TfmMain::FormCreate(QObject*) {
    SetCaption(lblReportNumber, QString());
}

void TfmMain::FormShow(QObject*) {
    cbSegment->setCurrentIndex(0);
    cbSegmentChange(cbSegment);
    SelectFirstRow();
}

void TfmMain::miExitClick(QObject*) {
    close();
}

// The segment combo and the controls it governs.

void TfmMain::SetRetrievalEnabled(bool AEnabled) {
    btnExecute->setEnabled(AEnabled);
    edRecordKey->setEnabled(AEnabled);
    cbTestFormat->setEnabled(AEnabled);
}

void TfmMain::SetFamilyViolenceInputsVisible(bool AVisible) {
    for (QWidget* input :
         {static_cast<QWidget*>(lblAgency), static_cast<QWidget*>(edAgency),
          static_cast<QWidget*>(lblReportingYYMM), static_cast<QWidget*>(edReportingYYMM),
          static_cast<QWidget*>(cbZeroReport), static_cast<QWidget*>(lblUCRReportKey),
          static_cast<QWidget*>(edUCRReportKey)})
        input->setVisible(AVisible);
}

void TfmMain::cbSegmentChange(QObject*) {
    if (cbSegment->currentIndex() >= 0 && HasSite())
        SetRetrievalEnabled(true);
    SetFamilyViolenceInputsVisible(cbSegment->currentIndex() == stGAFVIncident);
}

// Filling the record list.

void TfmMain::miOpenClick(QObject*) {
    OpenDialog->SetInitialFolder(FRecentFiles.LastFolder());
    if (!OpenDialog->Execute(this))
        return;
    OpenMessageFile(OpenDialog->FileName());
}

void TfmMain::OpenMessageFile(const QString& AFileName) {
    const QString name = AbsoluteFileName(AFileName);
    cbSegment->setCurrentIndex(-1);
    SetRetrievalEnabled(false);
    LoadMessageFile(name);
    // Only a file that could be read is worth offering again.
    FRecentFiles.Add(name);
    UpdateRecentFilesMenu();
    SelectFirstRow();
}

void TfmMain::UpdateRecentFilesMenu() {
    miRecentFiles->clear();
    const QStringList files = FRecentFiles.Files();
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString caption = files[i];
        // "&" would mark a mnemonic and a tab would start a shortcut's text.
        caption.replace(u'&', QStringLiteral("&&")).replace(u'\t', u' ');
        QAction* item = miRecentFiles->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption));
        ConnectHandler(item, &QAction::triggered, this,
                       [this, file = files[i]] { OpenMessageFile(file); });
    }
    miRecentFiles->setEnabled(!files.isEmpty());
}

void TfmMain::LoadMessageFile(const QString& AFileName) {
    SetCaption(lblReportNumber, FileCaption + AFileName);
    TRecordLines lines = ReadRecordLines(AFileName);
    ResetMessageGrid();
    FillMessageGrid(std::move(lines));
}

void TfmMain::btnExecuteClick(QObject*) {
    if (!HasSite())
        return;
    if (Fetching())
        CancelFetch();
    else
        StartFetch();
}

// Fetching runs on the retrieval's own thread: the window keeps painting and
// answering, and Execute becomes Cancel until the records or the error come
// back as a queued call. A call for a fetch that was cancelled meanwhile
// carries an old ticket and is dropped.
void TfmMain::StartFetch() {
    ResetMessageGrid();
    FBreakout->Clear();
    SetCaption(lblReportNumber, ReportCaption + edRecordKey->text());
    // No segment type chosen: nothing is asked and the list stays empty.
    const TRetrievalRequest request{cbSegment->currentIndex(), edRecordKey->text(),
                                    cbTestFormat->isChecked(), edUCRReportKey->text(),
                                    edReportingYYMM->text(),   edAgency->text(),
                                    cbZeroReport->isChecked()};
    const QString subject =
        (cbSegment->currentIndex() >= 0 ? cbSegment->currentText() + u' ' : QString()) +
        edRecordKey->text();
    FFocusBeforeFetch = focusWidget();
    SetFetching(FFetcher->Start(request, [this](TRetrievalOutcome AOutcome) {
        // The lines are split here, so that a big report costs the window's
        // thread nothing but taking them.
        auto lines = std::make_shared<TRecordLines>(AOutcome.Error || AOutcome.Cancelled
                                                        ? TRecordLines()
                                                        : SplitRecordLines(AOutcome.Text));
        AOutcome.Text.clear(); // not copied into the queued call: the lines hold it
        QMetaObject::invokeMethod(
            this,
            [this, AOutcome, lines] {
                TQuillonApplication::RunHandler([&] { EndFetch(AOutcome, std::move(*lines)); });
            },
            Qt::QueuedConnection);
    }));
    FStatusLine->StartFetchProgress(subject);
}

void TfmMain::CancelFetch() {
    FFetcher->Cancel();
    SetFetching(0);
    FStatusLine->ShowNote(TStatusLine::TNote::FetchCancelled);
}

void TfmMain::EndFetch(const TRetrievalOutcome& AOutcome, TRecordLines&& ALines) {
    if (AOutcome.Ticket != FFetchTicket)
        return;
    SetFetching(0);
    if (AOutcome.Error)
        std::rethrow_exception(AOutcome.Error);
    FillMessageGrid(std::move(ALines));
    // The combo stayed as it was while the fetch ran.
    if (cbSegment->currentIndex() < 0)
        FStatusLine->ShowUnknownSegmentType(cbSegment->currentText());
}

// While a fetch runs, nothing that would start another or replace the list
// can be used and the list shows a busy cursor.
void TfmMain::SetFetching(quint64 ATicket) {
    const bool fetching = ATicket != 0;
    FFetchTicket = ATicket;
    btnExecute->setText(fetching ? CancelCaption : ExecuteCaption);
    for (QWidget* input : FetchInputs())
        input->setEnabled(!fetching);
    miOpen->setEnabled(!fetching);
    miRecentFiles->setEnabled(!fetching && !FRecentFiles.Files().isEmpty());
    if (fetching) {
        grdMessage->setCursor(Qt::BusyCursor);
        return;
    }
    grdMessage->unsetCursor();
    FStatusLine->EndFetchProgress();
    if (FFocusBeforeFetch && !grdMessage->hasFocus())
        FFocusBeforeFetch->setFocus();
}

void TfmMain::ResetMessageGrid() {
    grdMessage->Clear();
    ShowRecordSource(QString());
}

// The status line names the source of the records listed: the caption over
// the list names what was asked for, even when asking failed.
void TfmMain::ShowRecordSource(const QString& ACaption) {
    FStatusLine->ShowSource(ACaption);
    UpdateRecordCounts();
}

void TfmMain::UpdateRecordCounts() {
    FStatusLine->ShowCounts(*grdMessage->Model());
}

// Help.

// The site is looked at on a thread of its own, as a fetch is: a server that
// does not answer must not freeze the window.
void TfmMain::miSiteInformationClick(QObject*) {
    miSiteInformation->setEnabled(false);
    FStatusLine->ShowSiteCheck();
    std::thread([window = QPointer<TfmMain>(this)] {
        const QString report = DiagnoseSite().Text();
        // Handed to the application, which outlives every window: the window
        // itself may be gone by now, which only its own thread can tell.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window, report] {
                if (!window)
                    return;
                window->miSiteInformation->setEnabled(true);
                window->FStatusLine->EndSiteCheck();
                TSiteInformationDialog dialog(report, window.data());
                dialog.exec();
            },
            Qt::QueuedConnection);
    }).detach();
}

void TfmMain::miAboutClick(QObject*) {
    QMessageBox::about(
        this, QStringLiteral("About Quillon"),
        AboutText(HasSite() ? &Retrieval() : nullptr, HasSite() && FFetcher->Idle()));
}

// Finding the bad records.

void TfmMain::GoToBadRecord(bool AForward) {
    const int from = grdMessage->Row();
    bool wrapped = false;
    if (!grdMessage->GoToBadRow(AForward, wrapped))
        FStatusLine->ShowNote(TStatusLine::TNote::NoBadRecords);
    else if (grdMessage->Row() == from)
        FStatusLine->ShowNote(TStatusLine::TNote::OnlyBadRecord);
    else if (wrapped)
        FStatusLine->ShowNote(AForward ? TStatusLine::TNote::WrappedToFirst
                                       : TStatusLine::TNote::WrappedToLast);
    else
        FStatusLine->ClearNote();
}

void TfmMain::miNextBadClick(QObject*) {
    GoToBadRecord(true);
}

void TfmMain::miPreviousBadClick(QObject*) {
    GoToBadRecord(false);
}

void TfmMain::miOnlyBadClick(QObject*) {
    const bool noneWasListed = NoRecordListed();
    grdMessage->SetOnlyBad(miOnlyBad->isChecked());
    UpdateRecordCounts();
    if (miOnlyBad->isChecked() && grdMessage->Model()->BadRowCount() == 0)
        FStatusLine->ShowNote(TStatusLine::TNote::NoBadRecords);
    ShowWhyNoRecordIsListed();
    if (noneWasListed && !NoRecordListed())
        SelectFirstRow();
}

// The field that has the focus, or the record shown when none has, is where
// the walk starts; a field in another record selects that record first.
void TfmMain::miNextBadFieldClick(QObject*) {
    const TMessageGridModel* model = grdMessage->Model();
    const TBadFieldWalk walk(*model->SharedLines(), model->Verdicts(), Matrices());
    const qsizetype line = model->LineOfRow(grdMessage->Row());
    const std::optional<TFieldPlace> next = walk.Next({line, FBreakout->FocusedField()});
    if (!next) {
        const bool any = walk.Next({line, -1}) || walk.Next({-1, -1});
        FStatusLine->ShowNote(any ? TStatusLine::TNote::LastBadField
                                  : TStatusLine::TNote::NoBadFields);
        return;
    }
    if (next->Line != line)
        grdMessage->setCurrentIndex(model->index(model->NearestRowOfLine(next->Line) - 1, 0));
    FBreakout->FocusField(next->Field);
    FStatusLine->ClearNote();
}

void TfmMain::miFixedWidthFontClick(QObject*) {
    TRecordListFont().SetFixedWidth(miFixedWidthFont->isChecked());
    ShowListFont();
}

void TfmMain::ShowListFont() {
    grdMessage->setFont(TRecordListFont::Font(miFixedWidthFont->isChecked()));
}

// Only Bad Records is on and no record of the source differs: the list is
// empty though the source is not.
bool TfmMain::NoRecordListed() const {
    const TMessageGridModel* model = grdMessage->Model();
    return model->OnlyBad() && model->LineCount() > 0 && model->BadRowCount() == 0;
}

// Says so in place of the breakout, which would otherwise judge no record.
void TfmMain::ShowWhyNoRecordIsListed() {
    const bool none = NoRecordListed();
    SetCaption(lblWarning, none ? NoBadRecordsWarning : WarningText);
    lblWarning->resize(lblWarning->sizeHint());
    if (grdMessage->Model()->LineCount() == 0)
        return; // "No Data Found" stands
    lblWarning->setVisible(none);
    pnlBreakout->setVisible(!none);
    if (none)
        FBreakout->Clear();
}

void TfmMain::FillMessageGrid(TRecordLines&& ALines) {
    lblWarning->setVisible(ALines.IsEmpty());
    pnlBreakout->setVisible(lblWarning->isHidden());
    // Line k becomes row k, in one step: the rows are those a row-by-row fill
    // would give, and a million lines cost no million updates of the view.
    grdMessage->Assign(std::move(ALines));
    ShowRecordSource(lblReportNumber->text());
    ShowWhyNoRecordIsListed();
    if (!NoRecordListed())
        SelectFirstRow();
}

void TfmMain::SelectFirstRow() {
    bool canSelect = true;
    grdMessageSelectCell(grdMessage, 0, 1, canSelect);
    grdMessage->setFocus();
}

void TfmMain::grdMessageMouseWheelUp(QObject*, Qt::KeyboardModifiers, const QPoint&,
                                     bool& AHandled) {
    if (!grdMessage->hasFocus())
        AHandled = true;
}

// The breakout panel.

void TfmMain::grdMessageSelectCell(QObject* ASender, int, int ARow, bool&) {
    if (auto* grid = qobject_cast<TMessageGrid*>(ASender))
        FBreakout->ShowRecord(grid->Cells(0, ARow));
}

const TMatrixArray* TfmMain::CurrentMatrix() const {
    return FBreakout->CurrentMatrix();
}
