/*
 * Checks the state changes of TMSQuery's editing calls. TRecordingQuery overrides each Internal
 * step to log its name and the state it started in, then runs the inherited step. Its empty
 * ApplyRecordUpdate keeps posts and deletes on the local data. The DataSetState fixture opens the
 * query on the shared site's officers, ordered by key, and each test compares the logged steps
 * with the expected order. A final test uses a plain TMSQuery to show that posting without a key
 * field raises and leaves the edit open.
 */
#include "platform/data/DatabaseError.h"
#include "platform/data/MSQuery.h"
#include "tests/platform/data/SiteTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Records each editing step with the state it ran in, as the suite's query
// overrides them; posting and deleting write nothing to the server.
class TRecordingQuery : public TMSQuery {
public:
    using TMSQuery::TMSQuery;
    // One entry per step in call order, formatted as "step in state". Tests may clear it to start
    // afresh.
    QStringList Steps;

protected:
    void InternalEdit() override {
        Record("edit", [&] { TMSQuery::InternalEdit(); });
    }
    void InternalInsert() override {
        Record("insert", [&] { TMSQuery::InternalInsert(); });
    }
    void InternalPost() override {
        Record("post", [&] { TMSQuery::InternalPost(); });
    }
    void InternalCancel() override {
        Record("cancel", [&] { TMSQuery::InternalCancel(); });
    }
    void InternalDelete() override {
        Record("delete", [&] { TMSQuery::InternalDelete(); });
    }
    void InternalClose() override {
        Record("close", [&] { TMSQuery::InternalClose(); });
    }
    // Left empty, so a post or delete changes only the dataset's own records. That is why
    // RecordCount reflects the local deletes.
    void ApplyRecordUpdate(TUpdateKind) override {}

private:
    void Record(const char* AStep, const std::function<void()>& AInherited) {
        // Indexed by the integer value of State(). Only the four states 0 to 3 are named, in this
        // order, so only steps taken in those states may reach Record.
        static const char* const states[] = {"inactive", "browse", "edit", "insert"};
        // The state is read before the inherited step runs, so the entry shows the state the step
        // started in.
        Steps.append(QStringLiteral("%1 in %2").arg(AStep, states[int(State())]));
        AInherited();
    }
};

class DataSetState : public testing::Test {
protected:
    // Members are built in declaration order, so FConnection exists before the query is bound to
    // it. The query is destroyed first. FQuery gets no owner.
    DataSetState() : FConnection(SiteConnection(GeneralSite())), FQuery(nullptr) {
        FQuery.SetConnection(FConnection.get());
        FQuery.SetSQL("SELECT UniqueKey, Name FROM dbo.Officer ORDER BY UniqueKey");
        FQuery.Open();
    }

    std::unique_ptr<TMSConnection> FConnection;
    TRecordingQuery FQuery;
};

TEST_F(DataSetState, EditAndPostRunTheirStepsAroundTheStateChange) {
    FQuery.Next();
    FQuery.Edit();
    EXPECT_EQ(FQuery.State(), TDataSetState::dsEdit);
    // Edit while already in dsEdit logs nothing.
    FQuery.Edit(); // already editing: no second step
    FQuery.FieldByName(u"Name").SetAsString("Björn Ødegård-Lund");
    EXPECT_EQ(FQuery.FieldByName(u"Name").AsString(), "Björn Ødegård-Lund");
    FQuery.Post();
    EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(FQuery.Steps, QStringList({"edit in browse", "post in edit"}));
    EXPECT_EQ(FQuery.FieldByName(u"Name").AsString(), "Björn Ødegård-Lund");
    // Still five records: Post changed the record in place.
    EXPECT_EQ(FQuery.RecordCount(), 5);
}

TEST_F(DataSetState, CancelDropsTheChange) {
    FQuery.Edit();
    FQuery.FieldByName(u"Name").SetAsString("changed");
    FQuery.Cancel();
    EXPECT_EQ(FQuery.Steps, QStringList({"edit in browse", "cancel in edit"}));
    // Cancel brings back the first record's original name.
    EXPECT_EQ(FQuery.FieldByName(u"Name").AsString(), "Ada Lindqvist");
}

TEST_F(DataSetState, InsertThenDeleteCancelsAndDeleteRemovesTheRecord) {
    // Delete during an insert only cancels the insert, logged as "cancel in insert". The second
    // Delete removes the first record: the count goes from 5 to 4 and the cursor lands on key 2.
    FQuery.Insert();
    FQuery.Delete();
    FQuery.Delete();
    EXPECT_EQ(FQuery.Steps,
              QStringList({"insert in browse", "cancel in insert", "delete in browse"}));
    EXPECT_EQ(FQuery.RecordCount(), 4);
    EXPECT_EQ(FQuery.FieldByName(u"UniqueKey").AsInteger(), 2);
}

TEST_F(DataSetState, CloseRunsItsStepEvenWhileEditing) {
    FQuery.Edit();
    // Close while editing runs InternalClose with no post or cancel step before it.
    FQuery.Close();
    EXPECT_EQ(FQuery.Steps, QStringList({"edit in browse", "close in edit"}));
    EXPECT_EQ(FQuery.State(), TDataSetState::dsInactive);
}

TEST_F(DataSetState, EditingAnEmptyDatasetInsertsAndDeletingOneFails) {
    FQuery.Close();
    FQuery.SetSQL("SELECT UniqueKey FROM dbo.Officer WHERE UniqueKey < 0");
    FQuery.Open();
    FQuery.Steps.clear();
    // On an empty dataset Delete fails before any step runs, and Edit turns into Insert.
    EXPECT_EQ(DatabaseErrorOf([&] { FQuery.Delete(); }),
              "Cannot perform this operation on an empty dataset");
    FQuery.Edit();
    EXPECT_EQ(FQuery.State(), TDataSetState::dsInsert);
    EXPECT_EQ(FQuery.Steps, QStringList({"insert in browse"}));
}

TEST_F(DataSetState, ARefusedChangeLeavesTheStateAsItWas) {
    FQuery.SetReadOnly(true);
    // Neither refusal runs a step, and the state stays dsBrowse. Setting a field outside edit or
    // insert fails as well.
    EXPECT_EQ(DatabaseErrorOf([&] { FQuery.Edit(); }), "Cannot modify a read-only dataset");
    EXPECT_EQ(FQuery.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(DatabaseErrorOf([&] { FQuery.FieldByName(u"Name").SetAsString("x"); }),
              "Dataset not in edit or insert mode");
    EXPECT_TRUE(FQuery.Steps.isEmpty());
}

TEST(DataSetWithoutKeyFields, PostingRaisesAndKeepsTheEdit) {
    auto connection = SiteConnection(GeneralSite());
    TMSQuery query(nullptr);
    query.SetName("qryOfficer");
    query.SetConnection(connection.get());
    query.SetSQL("SELECT Name FROM dbo.Officer");
    query.Open();
    query.Edit();
    query.Fields(0).SetAsString("changed");
    // The message names the query (qryOfficer) and the table. UpdateTableName takes "Officer" from
    // "dbo.Officer". With UniqueKey not selected and no KeyFields set, Post raises and leaves the
    // state in dsEdit.
    EXPECT_EQ(DatabaseErrorOf([&] { query.Post(); }),
              "qryOfficer cannot write changes to Officer: the key field 'UniqueKey' is not among "
              "its fields (KeyFields names none)");
    EXPECT_EQ(query.State(), TDataSetState::dsEdit);
    EXPECT_EQ(query.UpdateTableName(), "Officer");
}

} // namespace
