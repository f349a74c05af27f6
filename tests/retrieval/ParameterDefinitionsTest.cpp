// The parameter table and the stored description must name the same
// components and parameters: a description that has drifted from the table
// is refused, naming what differs.
#include "retrieval/ParameterDefinitions.h"
#include "retrieval/RecordRetrieval.h"
#include "tests/support/QtPrinters.h"

#include "platform/components/Component.h"
#include "platform/components/StoredDescription.h"

#include <gtest/gtest.h>

namespace {

// Applies the table to the retrieval's description with AFrom replaced by
// ATo; the message of the error, or "" when none.
QString ApplyTo(const QString& AFrom = {}, const QString& ATo = {}) {
    RegisterRetrievalClasses();
    // Read into a bare component, without the site: no settings file is
    // read and no connection opens.
    QString description = RecordRetrievalDescription();
    for (const char* siteLine : {"  object BxConfigInfo: TBxConfigInfo\n  end\n",
                                 "    BxConfigInfo = BxConfigInfo\n", "    Connected = True\n"}) {
        EXPECT_TRUE(description.contains(QLatin1StringView(siteLine))) << siteLine;
        description.remove(QLatin1StringView(siteLine));
    }
    description.replace(QStringLiteral("object RecordRetrieval: TRecordRetrieval"),
                        QStringLiteral("object RecordRetrieval: TComponent"));
    if (!AFrom.isEmpty()) {
        EXPECT_TRUE(description.contains(AFrom)) << AFrom.toStdString();
        description.replace(AFrom, ATo);
    }
    TComponent root(nullptr);
    try {
        ReadComponentInto(description, root);
        ApplyParameterDefinitions(root);
    } catch (const Exception& error) {
        return error.Message();
    }
    return {};
}

TEST(ParameterDefinitions, FitTheStoredDescription) {
    EXPECT_EQ(ApplyTo(), "");
}

TEST(ParameterDefinitions, ADescriptionThatDriftedFromTheTableIsRefused) {
    const struct {
        const char* Name;
        QString From;
        QString To;
        QString Message;
    } cases[] = {
        {"component renamed", "object spGAArrest:", "object spGAArrests:",
         "The stored description of spGAArrest is out of date: it holds no query or stored "
         "procedure of that name"},
        {"parameter renamed", ":ReportingDate, :TestBit)", ":ReportingDate, :TestFlag)",
         "The stored description of qryAdmin is out of date: parameter 3 is TestFlag, TestBit is "
         "declared"},
        {"parameter dropped", "( :ReportingDate, :TestBit)", "( :ReportingDate)",
         "The stored description of qryZero is out of date: its statement has 1 parameters, 2 are "
         "declared"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyTo(c.From, c.To), c.Message) << c.Name;
}

} // namespace
