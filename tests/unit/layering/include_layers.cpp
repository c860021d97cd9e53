/*
 * Checks a source tree against a table of layers. Each .h and .cpp file under the given folders
 * belongs to the layer whose path is the longest prefix of the file's root-relative name. Every
 * include it makes must land in its own layer or one reached through DependsOn, followed
 * transitively. Quoted includes resolve beside the file and then under src/, while angle includes
 * count as Qt Widgets, other Qt or free. Problems come back as text lines, in sorted file order.
 */
#include "include_layers.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

struct Include {
  int Line = 0;
  bool Quoted = false;
  std::string Path;
};

std::vector<Include> ReadIncludes(const fs::path& file) {
  // Group 1 is the opening delimiter, so a quote marks a quoted include; group 2 is the path up to
  // the closing delimiter. The ^ anchor skips includes after code or after "//" on the same line.
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::ifstream in(file);
  std::vector<Include> includes;
  std::string line;
  // Lines are numbered from 1 for the messages.
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch match;
    if (std::regex_search(line, match, kInclude)) includes.push_back({number, match[1] == "\"", match[2]});
  }
  return includes;
}

// Matches the whole name or a folder prefix ending at '/', so "src/ui" holds "src/ui/x.h" but not
// "src/uikit/x.h".
bool Holds(const std::string& path, const std::string& file) {
  return file == path || (file.size() > path.size() && file.starts_with(path) && file[path.size()] == '/');
}

// The layers by path, and the layers each one reaches through the table.
class LayerMap {
 public:
  // Records each path with its layer and reports DependsOn targets that are neither a layer nor
  // one of the two Qt layers. It then fills each layer's transitive reach; faults go into the
  // caller's list.
  LayerMap(const IncludeRules& rules, std::vector<std::string>& faults) {
    std::map<std::string, std::vector<std::string>> dependsOn;
    for (const Layer& layer : rules.Layers) {
      for (const std::string& path : layer.Paths) paths_.emplace_back(path, layer.Name);
      dependsOn[layer.Name] = layer.DependsOn;
    }
    for (const auto& [name, targets] : dependsOn) {
      for (const std::string& target : targets) {
        // The Qt layers have no table entry, so Reach stops at them.
        if (!dependsOn.contains(target) && target != kQtLayer && target != kQtWidgetsLayer) {
          faults.push_back("the table: " + name + " depends on " + target + ", which is no layer");
        }
      }
    }
    // reach_[...] creates an entry even for layers with no dependencies.
    for (const auto& entry : dependsOn) Reach(entry.first, dependsOn, reach_[entry.first]);
  }

  std::optional<std::string> LayerOf(const std::string& file) const {
    const std::pair<std::string, std::string>* best = nullptr;
    for (const auto& entry : paths_) {
      // The longest holding path wins, so with layers at "src/a" and "src/a/b" a file under
      // "src/a/b" belongs to the second; on equal lengths the first listed is kept.
      if (Holds(entry.first, file) && (!best || entry.first.size() > best->first.size())) best = &entry;
    }
    if (!best) return std::nullopt;
    return best->second;
  }

  bool Reaches(const std::string& from, const std::string& to) const {
    const auto found = reach_.find(from);
    // A layer always reaches itself, even when it has no reach entry.
    return from == to || (found != reach_.end() && found->second.contains(to));
  }

 private:
  // Depth-first over DependsOn; insert().second is false for a layer already reached, so each is
  // expanded once and a cycle such as A -> B -> A ends.
  static void Reach(const std::string& from, const std::map<std::string, std::vector<std::string>>& dependsOn,
                    std::set<std::string>& reached) {
    const auto found = dependsOn.find(from);
    if (found == dependsOn.end()) return;
    for (const std::string& target : found->second) {
      if (reached.insert(target).second) Reach(target, dependsOn, reached);
    }
  }

  std::vector<std::pair<std::string, std::string>> paths_;
  std::map<std::string, std::set<std::string>> reach_;
};

// The layer of a header in angle brackets: Qt Widgets, another Qt module, or nothing (free).
std::optional<std::string> AngleLayer(const std::string& header, const fs::path& qtWidgetsHeaders) {
  // With a module folder: "QtWidgets/QLabel" is Qt Widgets, "QtCore/QString" is Qt, and
  // "gtest/gtest.h" is free.
  const auto slash = header.find('/');
  if (slash != std::string::npos) {
    const std::string module = header.substr(0, slash);
    if (module == "QtWidgets") return kQtWidgetsLayer;
    if (module.starts_with("Qt")) return kQtLayer;
    return std::nullopt;
  }
  // A bare Qt class header is 'Q', a capital letter and no dot, like "QString"; anything else is
  // free.
  const bool qtClass = header.size() > 1 && header[0] == 'Q' &&
                       std::isupper(static_cast<unsigned char>(header[1])) && header.find('.') == std::string::npos;
  if (!qtClass) return std::nullopt;
  // Which Qt layer such a header belongs to is decided by whether a file of that name exists in
  // the Qt Widgets header folder.
  if (fs::exists(qtWidgetsHeaders / header)) return kQtWidgetsLayer;
  return kQtLayer;
}

}  // namespace

std::vector<std::string> IncludeFaults(const fs::path& root, const std::vector<std::string>& folders,
                                       const IncludeRules& rules) {
  std::vector<std::string> faults;
  const LayerMap layers(rules, faults);
  std::vector<fs::path> files;
  for (const std::string& folder : folders) {
    // A folder missing under root makes recursive_directory_iterator throw filesystem_error.
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string extension = entry.path().extension().string();
      if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) files.push_back(entry.path());
    }
  }
  // Sorting makes the fault order independent of the directory iteration order.
  std::sort(files.begin(), files.end());

  for (const fs::path& file : files) {
    // Root-relative with forward slashes, the form layer paths are matched against.
    const std::string name = file.lexically_relative(root).generic_string();
    const std::optional<std::string> from = layers.LayerOf(name);
    // A file of no layer is reported once and its includes are not checked.
    if (!from) {
      faults.push_back(name + " belongs to no layer");
      continue;
    }
    for (const Include& include : ReadIncludes(file)) {
      const std::string where = name + ":" + std::to_string(include.Line) + " includes " +
                                (include.Quoted ? "\"" + include.Path + "\"" : "<" + include.Path + ">");
      std::optional<std::string> to;
      if (include.Quoted) {
        // The header beside the including file wins; root/src is tried only when it does not
        // exist.
        fs::path header = file.parent_path() / include.Path;
        if (!fs::exists(header)) header = root / "src" / include.Path;
        if (!fs::exists(header)) {
          faults.push_back(where + ", found neither beside it nor under src/");
          continue;
        }
        // lexically_normal folds "../" steps, so "../x.h" gets a plain name before the layer
        // lookup.
        const std::string headerName = header.lexically_normal().lexically_relative(root).generic_string();
        to = layers.LayerOf(headerName);
        if (!to) {
          faults.push_back(where + ", a header of no layer");
          continue;
        }
      } else {
        to = AngleLayer(include.Path, rules.QtWidgetsHeaders);
        // Angle includes outside Qt are not checked.
        if (!to) continue;
      }
      // The include is allowed only if the file's layer is that layer or reaches it through
      // DependsOn.
      if (!layers.Reaches(*from, *to)) faults.push_back(where + ": " + *from + " -> " + *to + " is not allowed");
    }
  }
  return faults;
}
