#pragma once

#include <QString>

// ADescription, the retrieval's stored description without the components
// of the segment types, with one component for each row of the segment
// table added at the end of its root, in the table's order: a query with its
// SQL text, or a stored procedure with its name and call text, each on the
// connection dbOffense that ADescription holds.
QString WithSegmentComponents(const QString& ADescription);
