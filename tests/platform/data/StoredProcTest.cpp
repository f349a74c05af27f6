/*
 * Tests TMSStoredProc against the site server. Covered are parsing the braced call form into
 * parameters with a typed return value, how outputs are declared and read after ExecProc, refusing
 * oversized input-output text before anything is sent, renaming the procedure, and a 16
 * Mi-character output. The fixture declares the incident procedure through DeclareIncident, and
 * Call then fills the inputs and runs it. Sent statements are read through EventMark and
 * StatementsSince.
 */
#include "platform/data/DatabaseError.h"
#include "platform/data/MSStoredProc.h"
#include "tests/platform/data/SiteTestSupport.h"
#include "tests/support/QtPrinters.h"

#include "site/launcher/BigOutputFixture.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Six markers: RETURN_VALUE plus five procedure arguments. The braced call form makes the first
// one the result slot.
const QString IncidentCall = QStringLiteral(
    "{:RETURN_VALUE = CALL spbx_GAUCR_GetIncidentOffense (:UCRReportKey, :OffenseNo, :TestFormat, "
    ":DisableLogging, :Submission)}");

// The incident procedure as the window declares it.
void DeclareIncident(TMSStoredProc& AProc) {
    // The parameters come from parsing this text, so it is set before they are sized or typed.
    AProc.SetSQL(IncidentCall);
    AProc.ParamByName(u"UCRReportKey").SetSize(22);
    AProc.ParamByName(u"OffenseNo").SetSize(15);
    TParam& submission = AProc.ParamByName(u"Submission");
    // Input-output text with no size, which the server then sees as NVARCHAR(MAX), as the test
    // below checks.
    submission.SetParamType(TParamType::ptInputOutput);
    submission.SetDataType(TFieldType::ftString);
}

class StoredProc : public testing::Test {
protected:
    // FSite is initialised first because FConnection is built from it.
    StoredProc() : FSite(GeneralSite()), FConnection(SiteConnection(FSite)), FProc(nullptr) {
        FProc.SetConnection(FConnection.get());
        DeclareIncident(FProc);
    }

    void Call(const QString& AOffenseNo) {
        FProc.ParamByName(u"UCRReportKey").SetAsString("GA UCR ReportKey");
        FProc.ParamByName(u"OffenseNo").SetAsString(AOffenseNo);
        // Boolean values travel as BIT, as the params log below shows.
        FProc.ParamByName(u"TestFormat").SetAsBoolean(false);
        FProc.ParamByName(u"DisableLogging").SetAsBoolean(true);
        FProc.ExecProc();
    }

    TSiteServer& FSite;
    std::unique_ptr<TMSConnection> FConnection;
    TMSStoredProc FProc;
};

TEST_F(StoredProc, TheCallFormsReturnValueIsAnIntegerResult) {
    const TParam& result = FProc.ParamByName(u"RETURN_VALUE");
    EXPECT_EQ(result.ParamType(), TParamType::ptResult);
    EXPECT_EQ(result.DataType(), TFieldType::ftInteger);
    // Five arguments plus the return value.
    EXPECT_EQ(FProc.Params().Count(), 6);
}

TEST_F(StoredProc, OutputTextAndReturnValueArriveAfterTheCall) {
    const size_t mark = EventMark(FSite);
    Call("2026-000123");
    EXPECT_EQ(
        FProc.ParamByName(u"Submission").AsString(),
        "GA1INC 2026-000123 BURGLARY   CLEARED\r\nGA2SUP 2026-000123 PROPERTY   RECOVERED\r\n");
    // The procedure's return value arrives as integer 0.
    EXPECT_EQ(FProc.ParamByName(u"RETURN_VALUE").Value(), Variant(0));

    const std::vector<QJsonObject> statements = StatementsSince(FSite, mark);
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].value("proc").toString(), "spbx_GAUCR_GetIncidentOffense");
    const QJsonArray params = statements[0].value("params").toArray();
    ASSERT_EQ(params.size(), 5); // the return value is not sent
    EXPECT_EQ(params[0].toObject().value("value").toString(), "GA UCR ReportKey");
    // params[2] is TestFormat; params[3] is DisableLogging, sent as true.
    EXPECT_EQ(params[2].toObject().value("type").toString(), "BIT");
    EXPECT_EQ(params[3].toObject().value("value").toVariant(), QVariant(true));
    // A text output of no declared size must be declared (MAX), or the server cuts it.
    EXPECT_EQ(params[4].toObject().value("type").toString(), "NVARCHAR(MAX)");
    EXPECT_TRUE(params[4].toObject().value("output").toBool());
}

TEST_F(StoredProc, ANullOutputReadsAsEmptyText) {
    Call("no such offense");
    EXPECT_TRUE(FProc.ParamByName(u"Submission").IsNull());
    // A null output reads as empty text through AsString.
    EXPECT_EQ(FProc.ParamByName(u"Submission").AsString(), "");
}

TEST_F(StoredProc, AnInputOutputTextTheDriverWouldCutIsRefusedBeforeSending) {
    const size_t mark = EventMark(FSite);
    // 4001 characters is one more than the 4000 the driver sends for an input-output value.
    FProc.ParamByName(u"Submission").SetAsString(QString(4001, u'x'));
    EXPECT_EQ(DatabaseErrorOf([&] { Call("2026-000123"); }),
              "The value of input-output parameter Submission is 4001 characters long; the driver "
              "sends at most 4000");
    // Nothing reached the server, so the refusal happened before sending.
    EXPECT_TRUE(StatementsSince(FSite, mark).empty());
}

TEST_F(StoredProc, SettingTheProcedureNameBuildsTheCallText) {
    TMSStoredProc proc(nullptr);
    proc.SetSQL("{:RETURN_VALUE = CALL x (:A, :B)}");
    // Only the procedure name changes; the markers and the return slot stay.
    proc.SetStoredProcName("spbx_Other");
    EXPECT_EQ(proc.SQL(), "{:RETURN_VALUE = CALL spbx_Other (:A, :B)}");
}

// A site whose one procedure returns a text of 16 Mi characters.
class BigOutputSite {
public:
    // FDir is declared first, so the directory exists before the fixture is written, and FText
    // before FSite, so the file is written before the server reads it. qsizetype(16) << 20 =
    // 16777216 characters.
    BigOutputSite()
        : FText(WriteBigOutputFixture(FDir.filePath("big.json"), qsizetype(16) << 20)),
          FSite(FDir.filePath("big.json")) {}

    TSiteServer& Site() { return FSite; }
    const QString& Text() const { return FText; }

private:
    QTemporaryDir FDir;
    QString FText;
    TSiteServer FSite;
};

TEST(StoredProcOutput, SixteenMebicharactersArriveWhole) {
    BigOutputSite big;
    auto connection = SiteConnection(big.Site());
    TMSStoredProc proc(nullptr);
    proc.SetConnection(connection.get());
    // No return slot in this form, and Submission is declared as output text with no size.
    proc.SetSQL("{CALL spbx_Big (:Key, :Submission)}");
    proc.ParamByName(u"Key").SetAsString("1");
    proc.ParamByName(u"Submission").SetParamType(TParamType::ptOutput);
    proc.ParamByName(u"Submission").SetDataType(TFieldType::ftString);
    proc.ExecProc();
    const QString received = proc.ParamByName(u"Submission").AsString();
    // Comparing sizes first makes a mismatch report two lengths. The full comparison inside
    // EXPECT_TRUE avoids printing 16 Mi characters.
    ASSERT_EQ(received.size(), big.Text().size());
    EXPECT_TRUE(received == big.Text());
}

TEST_F(StoredProc, ADeclaredSizeDeclaresTheOutputWithThatSize) {
    const size_t mark = EventMark(FSite);
    // Size 10 declares the output as NVARCHAR(10), so only its first 10 characters, "GA1INC 202",
    // come back.
    FProc.ParamByName(u"Submission").SetSize(10);
    Call("2026-000123");
    // The server cuts an output to its declared type, as SQL Server does.
    EXPECT_EQ(FProc.ParamByName(u"Submission").AsString(), "GA1INC 202");
    const std::vector<QJsonObject> statements = StatementsSince(FSite, mark);
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].value("params").toArray()[4].toObject().value("type").toString(),
              "NVARCHAR(10)");
}

} // namespace
