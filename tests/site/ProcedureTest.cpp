/*
 * Calls the incident stored procedure through ODBC call escapes and checks three things: its text
 * output parameter, the RPC the server logs for it, and the refusal of an unknown procedure.
 * BindIncidentInputs sets up each call and Call runs it. Call drains every result so that the
 * output parameters, which ODBC fills only after the results, are set before OutputText reads
 * them. The long-output test first seeds the site's records table directly with a 16 MiB value.
 */
#include "tests/site/SiteFixture.h"

namespace {
// Six markers: the return value, then five procedure parameters, the last of which each test binds
// as its text output.
const QString IncidentCall =
    QStringLiteral("{? = CALL spbx_GAUCR_GetIncidentOffense (?, ?, ?, ?, ?)}");

// Binds the return value and the four inputs of the incident procedure for the given offense
// number.
void BindIncidentInputs(TOdbcStatement& AStatement, const QString& AOffenseNo,
                        SQLINTEGER& AReturnValue, SQLLEN& AReturnIndicator) {
    // The return value is bound as a raw output integer on the caller's variables, which must
    // outlive the call.
    SQLBindParameter(AStatement.Handle(), 1, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                     &AReturnValue, 0, &AReturnIndicator);
    AStatement.BindText(2, QStringLiteral("GA UCR ReportKey"));
    AStatement.BindText(3, AOffenseNo);
    AStatement.BindBit(4, false);
    AStatement.BindBit(5, true);
}

// Runs a call; SQL_NO_DATA is how a procedure call without a row count answers.
void Call(TOdbcStatement& AStatement, const QString& ACall) {
    const SQLRETURN result = AStatement.ExecDirect(ACall);
    ASSERT_TRUE(Succeeded(result) || result == SQL_NO_DATA) << AStatement.ErrorText().toStdString();
    AStatement.Drain();
}
} // namespace

TEST_F(SiteTest, ProcedureFillsItsOutputParameter) {
    TOdbcStatement call(Client);
    SQLINTEGER returnValue = -1;
    SQLLEN returnIndicator = 0;
    BindIncidentInputs(call, QStringLiteral("2026-000123"), returnValue, returnIndicator);
    // SQL_WLONGVARCHAR with a 1 MiB column size, which the server logs as an NVARCHAR(MAX) output.
    call.BindTextOutput(6, SQL_WLONGVARCHAR, 1 << 20, 1 << 20);
    Call(call, IncidentCall);
    EXPECT_EQ(call.OutputText(6), Text("GA1INC 2026-000123 BURGLARY   CLEARED\r\nGA2SUP "
                                       "2026-000123 PROPERTY   RECOVERED\r\n"));
    EXPECT_EQ(returnValue, 0);

    const auto calls = EventsOf(QStringLiteral("rpc"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].value(QStringLiteral("proc")).toString(),
              QStringLiteral("spbx_GAUCR_GetIncidentOffense"));
    const QJsonArray params = calls[0].value(QStringLiteral("params")).toArray();
    // The return value is not a procedure parameter, so five are logged; index 1 is the offense
    // number bound to marker 3.
    ASSERT_EQ(params.size(), 5);
    EXPECT_EQ(params[1].toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("@OffenseNo"));
    EXPECT_EQ(params[1].toObject().value(QStringLiteral("value")).toString(),
              QStringLiteral("2026-000123"));
    EXPECT_EQ(params[4].toObject().value(QStringLiteral("type")).toString(),
              QStringLiteral("NVARCHAR(MAX)"));
    EXPECT_TRUE(params[4].toObject().value(QStringLiteral("output")).toBool());
}

TEST_F(SiteTest, PreparedProcedureCallFillsItsOutputParameter) {
    TOdbcStatement call(Client);
    SQLINTEGER returnValue = -1;
    SQLLEN returnIndicator = 0;
    BindIncidentInputs(call, QStringLiteral("2026-000123"), returnValue, returnIndicator);
    call.BindTextOutput(6, SQL_WLONGVARCHAR, 1 << 20, 1 << 20);
    std::u16string text = IncidentCall.toStdU16String();
    ASSERT_TRUE(
        Succeeded(SQLPrepareW(call.Handle(), reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS)));
    const SQLRETURN result = SQLExecute(call.Handle());
    ASSERT_TRUE(Succeeded(result) || result == SQL_NO_DATA) << call.ErrorText().toStdString();
    call.Drain();
    EXPECT_TRUE(
        call.OutputText(6).value_or(QString()).startsWith(QStringLiteral("GA1INC 2026-000123")));
}

TEST_F(SiteTest, ProcedureWithUnknownKeyGivesNull) {
    TOdbcStatement call(Client);
    SQLINTEGER returnValue = -1;
    SQLLEN returnIndicator = 0;
    BindIncidentInputs(call, QStringLiteral("none"), returnValue, returnIndicator);
    call.BindTextOutput(6, SQL_WLONGVARCHAR, 1 << 10, 1 << 10);
    Call(call, IncidentCall);
    // An unknown key leaves the output NULL rather than empty.
    EXPECT_EQ(call.OutputText(6), std::nullopt);
}

TEST_F(SiteTest, LongOutputArrivesWholeOnlyWhenBoundAsLongText) {
    // 16 MiB of text with a non-ASCII first and last character.
    const int units = 16 << 20;
    // Seeds a row for the key BIG. (units - 2) / 2 = 8388607 zero bytes hex to 16777214 digits,
    // each turned into x, and with É and Ω around them the value is exactly 16777216 characters.
    ASSERT_EQ(
        Site->Query(QStringLiteral(
                        "INSERT INTO site_records VALUES ('spbx_GAUCR_GetIncidentOffense', 'BIG', "
                        "'É' || replace(hex(zeroblob(%1)), '0', 'x') || 'Ω')")
                        .arg((units - 2) / 2)),
        QStringLiteral("ok []"));
    {
        TOdbcStatement call(Client);
        SQLINTEGER returnValue = -1;
        SQLLEN returnIndicator = 0;
        BindIncidentInputs(call, QStringLiteral("BIG"), returnValue, returnIndicator);
        call.BindTextOutput(6, SQL_WLONGVARCHAR, units, units);
        Call(call, IncidentCall);
        const TOdbcValue text = call.OutputText(6);
        ASSERT_TRUE(text.has_value());
        // The indicator holds the full length in bytes, 2 per UTF-16 unit, so 33554432.
        EXPECT_EQ(call.OutputIndicator(6), static_cast<SQLLEN>(units * sizeof(char16_t)));
        EXPECT_EQ(text->size(), units);
        EXPECT_EQ(text->front(), QChar(0xC9));
        EXPECT_EQ(text->back(), QChar(0x3A9));
    }
    {
        // Declared NVARCHAR(1) by the driver: a real server sends back one character.
        TOdbcStatement call(Client);
        SQLINTEGER returnValue = -1;
        SQLLEN returnIndicator = 0;
        BindIncidentInputs(call, QStringLiteral("BIG"), returnValue, returnIndicator);
        // An empty but non-null initial value makes this an input-output parameter with column
        // size 0; the large buffer does not raise the declared size.
        call.BindTextOutput(6, SQL_WVARCHAR, 0, units, QStringLiteral(""));
        Call(call, IncidentCall);
        EXPECT_EQ(call.OutputText(6), Text("É"));
    }
}

TEST_F(SiteTest, UnknownProcedureIsRefusedAsTheServerWordsIt) {
    TOdbcStatement call(Client);
    call.BindInteger(1, 1);
    const SQLRETURN result = call.ExecDirect(QStringLiteral("{CALL spbx_NoSuchThing (?)}"));
    EXPECT_EQ(result, SQL_ERROR);
    const auto errors = call.Errors();
    ASSERT_FALSE(errors.empty());
    // Both the native number and the end of the message are checked.
    EXPECT_EQ(errors[0].Native, 2812);
    EXPECT_TRUE(errors[0].Message.endsWith(
        QStringLiteral("Could not find stored procedure 'spbx_NoSuchThing'.")))
        << errors[0].Message.toStdString();
}
