/*
 * Checks how ApplyConnectionStringOverlay merges an overlay string into a base connection string,
 * and how SplitDelimited and JoinDelimited cut and rebuild semicolon-separated text. Each table
 * row is run through the free function and compared with its expected result. One extra check
 * confirms that the static member on TBrixholtIni gives the same joined result.
 */
#include "config/ConnectionStringOverlay.h"
#include "config/BrixholtIni.h"
#include "tests/config/FakeMachine.h"

namespace {

TEST(ConnectionStringOverlay, OverlayItemsReplaceAddOrRemoveTheBaseStringsItemsByName) {
    struct TCase {
        const char* Original;
        const char* Overlay;
        const char* Result;
    };
    // Names match in any letter case, and the overlay's spelling replaces the base's. A leading
    // blank makes a different name, so " Initial Catalog" is appended instead. An empty value
    // removes the item. An empty base counts as one empty item, so appending gives ";Application
    // Name=Breakout". A trailing ";" in the base is dropped, while ";;" inside it is kept.
    const TCase cases[] = {
        {"Data Source=S1;Initial Catalog=RMS", "", "Data Source=S1;Initial Catalog=RMS"},
        {"Data Source=S1;Initial Catalog=RMS;", "", "Data Source=S1;Initial Catalog=RMS"},
        {"", "", ""},
        {"Data Source=S1;Initial Catalog=RMS", "initial catalog=Archive",
         "Data Source=S1;initial catalog=Archive"},
        {"Data Source=S1;Initial Catalog=RMS", "Application Name=Breakout",
         "Data Source=S1;Initial Catalog=RMS;Application Name=Breakout"},
        {"Data Source=S1;Initial Catalog=RMS", "Initial Catalog=", "Data Source=S1"},
        {"Data Source=S1;Initial Catalog=RMS", "Workstation ID",
         "Data Source=S1;Initial Catalog=RMS"},
        {"Data Source=S1;Initial Catalog=RMS", " Initial Catalog=Archive",
         "Data Source=S1;Initial Catalog=RMS; Initial Catalog=Archive"},
        {"", "Application Name=Breakout", ";Application Name=Breakout"},
        {"Data Source=S1;;Initial Catalog=RMS", "Packet Size=8192",
         "Data Source=S1;;Initial Catalog=RMS;Packet Size=8192"},
        {"Data Source=S1", "Packet Size=4096;packet size=8192", "Data Source=S1;packet size=4096"},
        {"Data Source=S1;Extended Properties=a=b", "Extended Properties=c=d",
         "Data Source=S1;Extended Properties=c=d"},
        {"Initial Catalog=RMS;initial catalog=Old", "Initial Catalog=Archive",
         "Initial Catalog=Archive;initial catalog=Old"},
        {"Initial Catalog=RMS;initial catalog=Old", "INITIAL CATALOG=", "initial catalog=Old"},
        {"Data Source=S1;Initial Catalog=RMS", "Initial Catalog=;Initial Catalog=Archive",
         "Data Source=S1"},
        {"Data Source=S1;Initial Catalog=RMS",
         "Initial Catalog=Archive;Initial Catalog=", "Data Source=S1;Initial Catalog=Archive"},
        // An overlay item without "=" removes an item with an empty name.
        {"=orphan;Data Source=S1", "Workstation ID", "Data Source=S1"},
        // Items without "=" in the base string are never matched.
        {"Trusted;Data Source=S1", "Trusted=yes", "Trusted;Data Source=S1;Trusted=yes"},
        // Each mention with an empty value removes one more item of that name.
        {"A=1;a=2;A=3", "A=;a=", "A=3"},
    };
    // Both inputs go into the failure message, so a failing row can be told apart from the others.
    for (const TCase& c : cases)
        EXPECT_EQ(ApplyConnectionStringOverlay(Q(c.Original), Q(c.Overlay)), Q(c.Result))
            << "'" << c.Original << "' + '" << c.Overlay << "'";
    // The TBrixholtIni member appends a new name exactly as the free function does.
    EXPECT_EQ(TBrixholtIni::ApplyConnectionStringOverlay(Q("A=1"), Q("B=2")), Q("A=1;B=2"));
}

TEST(SplitDelimited, EmptyItemsExceptAfterAFinalSeparator) {
    // Only a final separator adds no item; every other separator does. So ";" gives one empty
    // item, "a;;" gives "a" and one empty item, and "" gives one empty item, not an empty list.
    const std::pair<const char*, QStringList> cases[] = {
        {"", {Q("")}},
        {"a", {Q("a")}},
        {"a;", {Q("a")}},
        {";", {Q("")}},
        {";a", {Q(""), Q("a")}},
        {"a;;b", {Q("a"), Q(""), Q("b")}},
        {"a;;", {Q("a"), Q("")}},
    };
    for (const auto& [text, items] : cases) {
        EXPECT_EQ(SplitDelimited(Q(text), u';'), items) << text;
        // Joining gives back the text only when it has no trailing separator, because "a;" splits
        // like "a" and would rejoin as "a".
        if (!Q(text).endsWith(u';')) {
            EXPECT_EQ(JoinDelimited(items, u';'), Q(text)) << text;
        }
    }
    // Joining no items gives an empty string, although splitting an empty string gives one empty
    // item.
    EXPECT_EQ(JoinDelimited({}, u';'), QString());
}

} // namespace
