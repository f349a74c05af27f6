/*
 * Checks how OLE DB connection text maps to the ODBC connection string handed to the FreeTDS
 * driver, and how it maps back. Parameterised cases run ParseOleDbConnectString, then
 * OdbcConnectString, and compare the result with an expected string plus a fixed tail. Other tests
 * fill TConnectionSettings by hand to check password bracing, the refusal of unregistered drivers,
 * provider options, and that ComposeOleDbConnectString reads back to equal settings. A second
 * parameterised suite expects an EDatabaseError with an exact message for each malformed text, and
 * checks that the message never holds the password.
 */
#include "platform/data/ConnectionStringMapping.h"
#include "platform/data/DatabaseError.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The mapping ends every ODBC string with this tail. The expected strings in the cases leave it
// out, and the test appends it.
const QString Tail = QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");

// One mapping case. Name becomes the test's name through the lambda passed to
// INSTANTIATE_TEST_SUITE_P, so it must hold only letters, digits and underscores, as gtest
// requires.
struct TMappingCase {
    const char* Name;
    QString OleDb;
    QString Odbc; // without the fixed tail
};

class ConnectionStringMapping : public testing::TestWithParam<TMappingCase> {};

TEST_P(ConnectionStringMapping, GivesTheDriversKeys) {
    EXPECT_EQ(OdbcConnectString(ParseOleDbConnectString(GetParam().OleDb)), GetParam().Odbc + Tail);
}

// Between them the cases require the following. Item names match whatever their case and
// surrounding blanks, and empty items are skipped. Quotes are removed and a doubled quote becomes
// one. Integrated Security drops UID and PWD, "tcp:" is stripped and "(local)" becomes localhost,
// and unknown keys vanish.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionStringMapping,
    testing::Values(
        TMappingCase{"SiteString",
                     "Provider=SQLOLEDB.1;Data Source=127.0.0.1,5000;Initial Catalog=RMS;"
                     "User ID=quillon;Password=pw",
                     "DRIVER={FreeTDS};Server=127.0.0.1;Port=5000;Database=RMS;UID=quillon;"
                     "PWD=pw"},
        TMappingCase{"NamedInstance", "Data Source=DBHOST\\SQLEXPRESS",
                     "DRIVER={FreeTDS};Server=DBHOST\\SQLEXPRESS"},
        TMappingCase{"LocalAndTcp", "Data Source=tcp:(local),1433",
                     "DRIVER={FreeTDS};Server=localhost;Port=1433"},
        TMappingCase{"NamesIgnoreCaseAndBlanks",
                     "  data SOURCE = db1 ; initial catalog=RMS;;user id = u ",
                     "DRIVER={FreeTDS};Server=db1;Database=RMS;UID=u"},
        TMappingCase{"QuotedValues", "Data Source=db;Password=\"a;b\"\"c\";User ID='o''k'",
                     "DRIVER={FreeTDS};Server=db;UID=o'k;PWD={a;b\"c}"},
        TMappingCase{"IntegratedSecurityDropsTheLogin",
                     "Provider=SQLNCLI11;Integrated Security=SSPI;Data Source=db;User ID=u;"
                     "Password=p",
                     "DRIVER={FreeTDS};Server=db;Trusted_Connection=Yes"},
        TMappingCase{"TimeoutEncryptionNames",
                     "Data Source=db;Connect Timeout=2;Use Encryption for Data=True;"
                     "Application Name=Quillon;Workstation ID=PC7",
                     "DRIVER={FreeTDS};Server=db;APP=Quillon;WSID=PC7;Encryption=require"},
        TMappingCase{"UnknownKeysAreDropped",
                     "Provider=MSOLEDBSQL;Persist Security Info=False;Auto Translate=True;"
                     "Packet Size=4096;Data Source=db;Mystery=1",
                     "DRIVER={FreeTDS};Server=db"},
        // The zone of a link-local address has a "%" the port must not be mistaken for.
        TMappingCase{"PercentInHost", "Data Source=fe80::1%2,1433",
                     "DRIVER={FreeTDS};Server=fe80::1%2;Port=1433"},
        TMappingCase{"RegisteredDriverByItsName", "Driver={freetds};Server=db",
                     "DRIVER={FreeTDS};Server=db"}),
    [](const testing::TestParamInfo<TMappingCase>& I) { return I.param.Name; });

// The driver reads a value in braces up to the first "};" and keeps "}}" as
// it stands: braces only where a value needs them, so that it arrives as typed.
TEST(ConnectionStringMapping, PasswordsTravelAsTheDriverReadsThem) {
    // Each pair holds a password and the item expected in the ODBC text. The ";" ending each item
    // comes from the tail that follows PWD, so it checks that the value stops there. Only "a;b"
    // and "{x" gain braces: the first because of its ";", the second because it begins with "{".
    const std::pair<QString, QString> cases[] = {
        {"ab}cd", "PWD=ab}cd;"}, {"x=y", "PWD=x=y;"},       {"a{b", "PWD=a{b;"},
        {" lead", "PWD= lead;"}, {"trail ", "PWD=trail ;"}, {"a;b", "PWD={a;b};"},
        {"{x", "PWD={{x};"},     {"'q\"", "PWD='q\";"},     {"Grüße", "PWD=Grüße;"},
    };
    for (const auto& [password, item] : cases) {
        TConnectionSettings settings;
        settings.Server = "db";
        settings.Password = password;
        // Streaming the password names the failing case in the test output.
        EXPECT_TRUE(OdbcConnectString(settings).contains(item)) << password.toStdString();
    }
}

// A connection string from the database must not choose a library to load.
TEST(ConnectionStringMapping, DriverIsARegisteredNameNeverAFile) {
    // A path and an unknown name are both refused. Only a name known to unixODBC passes, as the
    // FreeTDS case in the first suite shows.
    for (const QString& driver : {QStringLiteral("/tmp/evil.so"), QStringLiteral("./libx.so"),
                                  QStringLiteral("No Such Driver")}) {
        TConnectionSettings settings;
        settings.Server = "db";
        settings.Driver = driver;
        try {
            OdbcConnectString(settings);
            // ADD_FAILURE, not FAIL, so the loop still tries the remaining drivers.
            ADD_FAILURE() << "accepted " << driver.toStdString();
        } catch (const EDatabaseError& error) {
            EXPECT_TRUE(error.Message().startsWith("The Driver '" + driver +
                                                   "' in the connection string is not an ODBC "
                                                   "driver registered with unixODBC; name one of:"))
                << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains("FreeTDS"));
        }
    }
}

// Provider names match regardless of case, and a version suffix selects the option. "sqlncli10.1"
// gives nc2008, the mobile provider 3.5 gives cv35, and an empty text leaves the timeout at its
// default of 15 seconds.
TEST(ConnectionStringMapping, ProvidersSetTheProviderOptions) {
    const TConnectionSettings nc = ParseOleDbConnectString("Provider=sqlncli10.1");
    EXPECT_EQ(nc.Provider, TOLEDBProvider::prNativeClient);
    EXPECT_EQ(nc.NativeClientVersion, TNativeClientVersion::nc2008);
    EXPECT_EQ(ParseOleDbConnectString("Provider=SQLOLEDB").Provider, TOLEDBProvider::prSQL);
    const TConnectionSettings ce =
        ParseOleDbConnectString("Provider=Microsoft.SQLSERVER.MOBILE.OLEDB.3.5");
    EXPECT_EQ(ce.Provider, TOLEDBProvider::prCompact);
    EXPECT_EQ(ce.CompactVersion, TCompactVersion::cv35);
    EXPECT_EQ(ParseOleDbConnectString("").ConnectionTimeout, 15);
}

// Each value needs quoting: a ";" in the database, both quote kinds in the user name, and blanks
// around the password. Equality after reparsing shows the composer quotes every value in the way
// the parser unquotes it. The comparison relies on operator== over the whole of
// TConnectionSettings.
TEST(ConnectionStringMapping, ComposedTextReadsBackToTheSameSettings) {
    TConnectionSettings settings;
    settings.Provider = TOLEDBProvider::prNativeClient;
    settings.NativeClientVersion = TNativeClientVersion::nc2012;
    settings.Server = "db,1433";
    settings.Database = "R;MS";
    settings.Username = "o'k \"x\"";
    settings.Password = " spaced ";
    settings.ConnectionTimeout = 30;
    settings.Encrypt = true;
    EXPECT_EQ(ParseOleDbConnectString(ComposeOleDbConnectString(settings)), settings);
}

// A driver name with a trailing blank, with braces or with ";" must come back unchanged. Only
// Driver is compared, and all other settings stay at their defaults.
TEST(ConnectionStringMapping, ComposedDriverKeepsItsBracesAndBlanks) {
    for (const QString& driver : {QStringLiteral("ODBC "), QStringLiteral("{x}"),
                                  QStringLiteral("a;b"), QStringLiteral("FreeTDS")}) {
        TConnectionSettings settings;
        settings.Driver = driver;
        EXPECT_EQ(ParseOleDbConnectString(ComposeOleDbConnectString(settings)).Driver, driver);
    }
}

// One refusal case: Message is the whole expected error text, compared exactly.
struct TBadCase {
    const char* Name;
    QString OleDb;
    QString Message;
};

class ConnectionStringRefusal : public testing::TestWithParam<TBadCase> {};

// Every input with a password uses Secret-7, so the second check shows the message never echoes
// it. FAIL returns from the test if the text is accepted.
TEST_P(ConnectionStringRefusal, NamesTheFaultAndNeverThePassword) {
    try {
        OdbcConnectString(ParseOleDbConnectString(GetParam().OleDb));
        FAIL() << "accepted";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), GetParam().Message);
        EXPECT_FALSE(error.Message().contains("Secret-7")) << error.Message().toStdString();
    }
}

// Items are counted from 1. In ItemWithoutEquals the stray "Secret-7" is item 3 and is named only
// by its position. In BadPort, 70000 lies above 65535.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionStringRefusal,
    testing::Values(
        TBadCase{"NoServer", "Initial Catalog=RMS;Password=Secret-7",
                 "No server is named: the connection string has no Data Source"},
        TBadCase{"EmptyText", "", "No server is named: the connection string has no Data Source"},
        TBadCase{"UnknownProvider", "Provider=Jet.OLEDB.4.0;Data Source=db;Password=Secret-7",
                 "Unknown provider 'Jet.OLEDB.4.0' in the connection string; a SQL Server provider "
                 "is one of SQLOLEDB, SQLNCLI, SQLNCLI10, SQLNCLI11 and MSOLEDBSQL"},
        TBadCase{"CompactProvider", "Provider=MICROSOFT.SQLSERVER.MOBILE.OLEDB.3.0;Data Source=x",
                 "The provider MICROSOFT.SQLSERVER.MOBILE.OLEDB.3.0 opens SQL Server Compact "
                 "database files, which cannot be opened here; name a SQL Server provider such as "
                 "SQLOLEDB"},
        // A password with an unquoted ";" leaves its tail as an item of its own.
        TBadCase{"ItemWithoutEquals", "Data Source=db;Password=x;Secret-7;User ID=u",
                 "Item 3 of the connection string is not of the form name=value"},
        TBadCase{"UnclosedQuote", "Data Source=db;Password='Secret-7",
                 "A quote in the connection string is not closed"},
        TBadCase{"TextAfterQuote", "Data Source='db' x;Password=Secret-7",
                 "Item 1 of the connection string is not of the form name=value"},
        TBadCase{"BadTimeout", "Data Source=db;Connect Timeout=soon",
                 "Connect Timeout = 'soon' in the connection string is not a number of seconds"},
        TBadCase{"BadSecurity", "Data Source=db;Integrated Security=perhaps",
                 "Integrated Security = 'perhaps' in the connection string is neither SSPI, True "
                 "nor False"},
        TBadCase{"SemicolonAndBrace", "Data Source=db;Password=\"a;Secret-7}\"",
                 "The Password in the connection string holds both \";\" and \"}\" (or begins "
                 "with \"{\" and holds \"}\"), which the ODBC driver cannot take"},
        TBadCase{"BadPort", "Data Source=db,70000;Password=Secret-7",
                 "The port in the data source 'db,70000' is not a number from 1 to 65535"},
        TBadCase{"NoHost", "Data Source=\\INST", "The data source '\\INST' names no server"},
        // The driver takes the text up to its first NUL: the rest, the
        // password with it, would be lost.
        TBadCase{"NulInValue",
                 QStringLiteral("Data Source=db;Initial Catalog=R\0MS;Password=Secret-7"),
                 "The Initial Catalog in the connection string holds a NUL character, which the "
                 "ODBC driver cannot take"}),
    [](const testing::TestParamInfo<TBadCase>& I) { return I.param.Name; });

} // namespace
