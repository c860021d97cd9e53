/*
 * Checks the real source tree and a small built tree against the layer table through
 * IncludeFaults. The table lists each library layer with its folders or files and the layers it
 * may use. A file belongs to the layer with the longest path that holds it, so the two date_codec
 * files form format_core inside the format folder, and the two record_schema files form
 * records_schema inside records. The first test reports each fault of the real code as its own
 * failure, the second fixes the exact text of each kind of fault, and the third checks the table
 * itself.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "include_layers.h"

namespace fs = std::filesystem;

namespace {

// The layers of the code, one per library, and what each one depends on. A file may include the
// headers of every layer it reaches through this table, and no others.
const std::vector<Layer> kLayers = {
    {"format_core", {"src/platform/format/date_codec.h", "src/platform/format/date_codec.cpp"}, {}},
    {"format", {"src/platform/format"}, {"format_core", kQtLayer}},
    {"rest_protocol", {"src/platform/rest/protocol"}, {}},
    {"rest", {"src/platform/rest"}, {"rest_protocol", "format_core", kQtLayer}},
    {"xls", {"src/platform/xls"}, {}},
    {"widgets", {"src/platform/widgets"}, {"format", kQtWidgetsLayer}},
    {"grid", {"src/platform/grid"}, {"rest", "format", kQtWidgetsLayer}},
    {"records_schema", {"src/records/record_schema.h", "src/records/record_schema.cpp"}, {"rest_protocol"}},
    {"records", {"src/records"}, {"records_schema", "rest", "format"}},
    {"utility", {"src/utility"}, {"widgets", kQtWidgetsLayer}},
    {"reports", {"src/reports"}, {"records", "xls"}},
    {"ui", {"src/ui"}, {"reports", "records", "utility", "grid"}},
    {"startup", {"src/app"}, {"ui"}},
    {"register-server", {"server"}, {"rest_protocol", "records_schema", "format_core"}},
};

// Creates the file's folders first, since std::ofstream does not create them. The temporary stream
// is closed at the end of the statement, so the file is complete before IncludeFaults reads it.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// ORVISTA_SOURCE_DIR and QT_WIDGETS_HEADERS are macros defined outside this file. The first gives
// the tree's root, the second the folder whose headers count as Qt Widgets.
TEST(Layering, EveryIncludeOfTheCodeFollowsTheTable) {
  const std::vector<std::string> faults =
      IncludeFaults(ORVISTA_SOURCE_DIR, {"src", "server"}, {kLayers, QT_WIDGETS_HEADERS});
  // Each fault becomes a separate failure, so one run lists all of them instead of stopping at the
  // first.
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// A small tree with one fault of each kind, and includes that are allowed.
TEST(Layering, FaultsNameTheFileAndTheEdge) {
  const fs::path root = fs::path(testing::TempDir()) / "layering_tree";
  // Clears what an earlier run left, since any extra file there would add faults and break the
  // exact comparison below.
  fs::remove_all(root);
  Write(root / "src/records/record_types.h", "#include <QString>\n#include <vector>\n");
  // The second include is allowed because records depends on rest. The third is indented and has
  // spaces around '#', yet must still be read as an include; its header is in ui, which records
  // does not reach.
  Write(root / "src/records/connection.cpp",
        "#include \"records/record_types.h\"\n#include \"platform/rest/rest_client.h\"\n"
        "  #  include \"ui/main_window/main_window.h\"\n#include \"records/missing.h\"\n");
  // rest_client.h is in rest, which depends on format_core, so including date_codec.h is allowed.
  Write(root / "src/platform/rest/rest_client.h", "#include \"platform/format/date_codec.h\"\n");
  // date_codec.h belongs to format_core, which depends on no layer, so even a Qt header is a fault
  // there.
  Write(root / "src/platform/format/date_codec.h", "#include <QDate>\n");
  // Both includes are allowed: ui reaches Qt Widgets through grid and reaches records directly.
  Write(root / "src/ui/main_window/main_window.h", "#include <QWidget>\n#include \"records/record_types.h\"\n");
  // reports reaches Qt through records and rest, so QtCore/QString passes, but no path from
  // reports leads to Qt Widgets.
  Write(root / "src/reports/work_report.cpp", "#include <QtWidgets/QLabel>\n#include <QtCore/QString>\n");
  Write(root / "src/stray/stray.cpp", "\n");
  // store.h is found beside the file, and date_codec.h is allowed through format_core.
  // record_types.h is in records, which register-server does not list.
  Write(root / "server/store.cpp",
        "#include \"store.h\"\n#include \"records/record_types.h\"\n#include \"platform/format/date_codec.h\"\n");
  Write(root / "server/store.h", "#include <string>\n");

  const std::vector<std::string> faults = IncludeFaults(root, {"src", "server"}, {kLayers, QT_WIDGETS_HEADERS});
  // The faults are in path order ("server" before "src"), so the comparison also fixes the order
  // of the list. Allowed includes leave no line here.
  const std::vector<std::string> expected = {
      "server/store.cpp:2 includes \"records/record_types.h\": register-server -> records is not allowed",
      "src/platform/format/date_codec.h:1 includes <QDate>: format_core -> Qt is not allowed",
      "src/records/connection.cpp:3 includes \"ui/main_window/main_window.h\": records -> ui is not allowed",
      "src/records/connection.cpp:4 includes \"records/missing.h\", found neither beside it nor under src/",
      "src/reports/work_report.cpp:1 includes <QtWidgets/QLabel>: reports -> Qt Widgets is not allowed",
      "src/stray/stray.cpp belongs to no layer",
  };
  EXPECT_EQ(faults, expected);
  fs::remove_all(root);
}

// The tree holds only an empty src folder, so the only fault left is the table naming rest, a
// layer it does not define.
TEST(Layering, TheTableNamesOnlyItsLayers) {
  const std::vector<Layer> layers = {{"records", {"src/records"}, {"rest"}}};
  const fs::path root = fs::path(testing::TempDir()) / "layering_empty";
  fs::create_directories(root / "src");
  EXPECT_EQ(IncludeFaults(root, {"src"}, {layers, QT_WIDGETS_HEADERS}),
            std::vector<std::string>{"the table: records depends on rest, which is no layer"});
  fs::remove_all(root);
}

}  // namespace
