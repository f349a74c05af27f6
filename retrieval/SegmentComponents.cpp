/*
 * Builds one stored-description block per segment-type row and splices them all into the
 * retrieval's description, just before the root's closing end.
 */
#include "retrieval/SegmentComponents.h"

#include "retrieval/SegmentTypeTable.h"

#include "dbaccess/BxMSAccess.h"
#include "platform/components/StoredDescriptionSyntax.h"
#include "platform/data/MSStoredProc.h"

namespace {

QString Assignment(const char* AProperty, const TStoredValue& AValue) {
    return QStringLiteral("    %1 = %2\n")
        .arg(QLatin1StringView(AProperty), FormatStoredValue(AValue));
}

QString TextAssignment(const char* AProperty, const char* AText) {
    return Assignment(AProperty, TStoredValue::Text(QString::fromLatin1(AText)));
}

QString ComponentOf(const TSegmentTypeRow& AType) {
    const TClassInfo& classInfo =
        AType.IsStoredProc() ? TMSStoredProc::StaticClassInfo() : TBxMSQuery::StaticClassInfo();
    // Children of the root are indented two spaces and their properties four, so the Admin row
    // opens with "  object qryAdmin: " and the query class's name.
    QString text = QStringLiteral("  object %1: %2\n")
                       .arg(QLatin1StringView(AType.Component), classInfo.ClassName);
    text += Assignment("Connection", TStoredValue::Identifier(QStringLiteral("dbOffense")));
    if (AType.IsStoredProc())
        text += TextAssignment("StoredProcName", AType.StoredProcName);
    text += TextAssignment("SQL", AType.Statement);
    return text + QStringLiteral("  end\n");
}

} // namespace

QString WithSegmentComponents(const QString& ADescription) {
    QString components;
    for (const TSegmentTypeRow& type : SegmentTypeTable())
        components += ComponentOf(type);
    // The root's own "end" starts the description's last line.
    const qsizetype rootEnd = ADescription.lastIndexOf(QStringLiteral("\nend")) + 1;
    return QString(ADescription).insert(rootEnd, components);
}
